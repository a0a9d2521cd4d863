/*
 * Drains a non-blocking socket into the caller's string, stopping when it would block, the peer
 * closes or fails, or the string reaches a byte limit.
 */
#include "framework/socket_reading.h"

#include <errno.h>
#include <sys/socket.h>

#include <algorithm>

namespace vindle {

SocketRead read_available(int fd, std::string& into, std::size_t limit) {
  char buffer[4096];
  while (into.size() < limit) {
    // Asks for no more than the room left, so `into` never passes `limit`: with a limit of 10 and
    // 7 bytes held, at most 3 are read.
    const ssize_t n = ::recv(fd, buffer, std::min(sizeof buffer, limit - into.size()), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return SocketRead::kMore;
    if (n <= 0) return SocketRead::kEnded;
    into.append(buffer, static_cast<std::size_t>(n));
  }
  return SocketRead::kFull;
}

}  // namespace vindle
