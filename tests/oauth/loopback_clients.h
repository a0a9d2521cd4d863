// Test helper: clients of a loopback listener on 127.0.0.1, as a browser and as a crowd of
// silent connections would be.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vindle::testing {

using namespace std::chrono_literals;

inline int connect_to(std::uint16_t port) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  // A listener whose queue is full would otherwise leave the connection trying for minutes.
  const timeval patience{.tv_sec = 5, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

inline std::string read_all(int fd) {
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, n);
  return answer;
}

// Sends raw bytes as one request, ends the sending side (so a request without the end of its head
// is answered as it stands) and answers everything the listener wrote before closing.
inline std::string round_trip(std::uint16_t port, std::string_view request) {
  const int fd = connect_to(port);
  if (fd < 0) return "<refused>";
  // A listener that serves one client at a time would leave this one waiting far longer.
  const timeval patience{.tv_sec = 5, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  ::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  ::shutdown(fd, SHUT_WR);
  std::string answer = read_all(fd);
  ::close(fd);
  return answer;
}

inline std::string get(std::uint16_t port, std::string_view target) {
  return round_trip(port, "GET " + std::string(target) +
                              " HTTP/1.1\r\nHost: 127.0.0.1\r\nUser-Agent: test\r\n\r\n");
}

inline std::string page_answer(std::string_view page) {
  return "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: " +
         std::to_string(page.size()) + "\r\nConnection: close\r\n\r\n" + std::string(page);
}

// Opens `count` connections that never send anything, a wave at a time, each wave waited for
// until the listener's queue has taken it (2 s at most); answers those established.
inline std::vector<int> open_silent(std::uint16_t port, int count) {
  std::vector<int> silent;
  while (static_cast<int>(silent.size()) < count) {
    std::vector<pollfd> wave;
    for (int i = 0; i < 64 && static_cast<int>(silent.size() + wave.size()) < count; ++i) {
      const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      address.sin_port = htons(port);
      (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
      wave.push_back({fd, POLLOUT, 0});
    }
    const auto until = std::chrono::steady_clock::now() + 2s;
    bool all_in = true;
    for (pollfd& p : wave) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (::poll(&p, 1, static_cast<int>(std::max<long long>(left.count(), 0))) == 1) {
        silent.push_back(p.fd);
      } else {
        ::close(p.fd);
        all_in = false;
      }
    }
    // A listener that stops accepting leaves the kernel's queue full: nothing more gets through.
    if (!all_in) break;
  }
  return silent;
}

}  // namespace vindle::testing
