// Benchmark: the browser's redirect to the sign-in listener while a crowd of silent clients holds
// it, against the same redirect to a quiet listener, in one run. For each round LISTENERS fresh
// listeners (attempts given up without closing them, and the waiting one last) share the
// program's connection budget, and each gets CROWD connections that never send a byte (any a
// listener closes is opened again at once, from another thread, for as long as the round lasts);
// then the redirect is sent to the last and the time to its whole answer is measured.
//
//   bench_listener_flood [CROWD] [ROUNDS] [LISTENERS]      defaults 500, 10 and 1
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "framework/connection_crowd.h"
#include "oauth/listener.h"

namespace {

using Clock = std::chrono::steady_clock;

int start_connect(std::uint16_t port, bool blocking) {
  const int fd = ::socket(AF_INET, SOCK_STREAM | (blocking ? 0 : SOCK_NONBLOCK), 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const timeval patience{.tv_sec = 120, .tv_usec = 0};
  ::setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &patience, sizeof patience);
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  (void)::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  return fd;
}

// Keeps `count` silent connections to `port` open until `stop`; counts those it opened.
void hold_crowd(std::uint16_t port, int count, const std::atomic<bool>& stop, std::atomic<int>& open,
                std::atomic<long>& opened) {
  std::vector<pollfd> crowd;
  while (!stop) {
    while (static_cast<int>(crowd.size()) < count) {
      crowd.push_back({start_connect(port, false), POLLIN, 0});
      ++opened;
    }
    open = static_cast<int>(crowd.size());
    ::poll(crowd.data(), crowd.size(), 20);
    // Readable or failed: the listener closed it (or answered it after its timeout).
    std::erase_if(crowd, [](const pollfd& p) {
      if (p.revents == 0) return false;
      ::close(p.fd);
      return true;
    });
  }
  for (const pollfd& p : crowd) ::close(p.fd);
}

// Milliseconds from connecting to the end of the listener's answer to a redirect.
double redirect_ms(std::uint16_t port) {
  const Clock::time_point start = Clock::now();
  const int fd = start_connect(port, true);
  const std::string request = "GET /?code=c&state=s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  (void)!::send(fd, request.data(), request.size(), MSG_NOSIGNAL);
  std::string answer;
  char buffer[4096];
  ssize_t n;
  while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (answer.rfind("HTTP/1.1 200 OK", 0) != 0) {
    std::fprintf(stderr, "bench_listener_flood: the redirect was not answered with the page\n");
    std::exit(1);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double one_round(int crowd_size, int listener_count, long& opened_total) {
  vindle::SignInListeners listeners(std::make_shared<vindle::ConnectionBudget>());
  std::vector<std::uint16_t> ports;
  for (int i = 0; i < listener_count; ++i) {
    const std::string state = i + 1 == listener_count ? "s" : "given-up-" + std::to_string(i);
    ports.push_back(listeners.listen(state, [](const std::string&, const std::string&) {}).value());
  }
  std::atomic<bool> stop{false};
  std::vector<std::atomic<int>> open(ports.size());
  std::atomic<long> opened{0};
  std::vector<std::thread> crowds;
  if (crowd_size > 0) {
    for (std::size_t i = 0; i < ports.size(); ++i) {
      crowds.emplace_back(hold_crowd, ports[i], crowd_size, std::cref(stop), std::ref(open[i]),
                          std::ref(opened));
    }
    const Clock::time_point until = Clock::now() + std::chrono::seconds(5);
    for (const std::atomic<int>& held : open) {
      while (held < crowd_size && Clock::now() < until) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  const double ms = redirect_ms(ports.back());
  stop = true;
  for (std::thread& crowd : crowds) crowd.join();
  opened_total += opened;
  return ms;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int crowd = argc > 1 ? std::atoi(argv[1]) : 500;
  const int rounds = argc > 2 ? std::atoi(argv[2]) : 10;
  const int listener_count = std::max(argc > 3 ? std::atoi(argv[3]) : 1, 1);
  std::vector<double> quiet, crowded;
  long opened = 0, unused = 0;
  for (int r = 0; r < rounds; ++r) {
    quiet.push_back(one_round(0, 1, unused));
    crowded.push_back(one_round(crowd, listener_count, opened));
  }
  const double worst = *std::max_element(crowded.begin(), crowded.end());
  std::printf("sign-in listener, redirect answered (median of %d rounds):\n", rounds);
  std::printf("  quiet listener:                    %8.2f ms\n", median(quiet));
  std::printf("  %d silent connections held on each of %d listeners: %8.2f ms (worst %.2f ms; %ld "
              "connections opened)\n",
              crowd, listener_count, median(crowded), worst, opened);
  std::printf("  ratio crowded / quiet: %.1fx\n", median(crowded) / std::max(median(quiet), 0.001));
  return 0;
}
