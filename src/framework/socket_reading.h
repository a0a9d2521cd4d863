// Reading what a non-blocking socket holds, for the local servers that serve many connections
// from one loop (the single-instance socket, the sign-in listener).
//
// Thread rules: any thread; one caller per descriptor.
#pragma once

#include <cstddef>
#include <string>

namespace vindle {

enum class SocketRead {
  kMore,   // everything there was has been read; more may come
  kEnded,  // the other end closed its side, or the connection failed
  kFull,   // `into` reached `limit` bytes; the rest was left unread
};

// Appends what `fd` holds now to `into`, until it would block, the other end is done, or `into`
// holds `limit` bytes.
SocketRead read_available(int fd, std::string& into, std::size_t limit);

}  // namespace vindle
