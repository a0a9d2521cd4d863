// Launcher: hands an address to the desktop's default handler for its scheme (the browser for web
// addresses, the mail program for mailto:). Which addresses may leave the program is decided
// above the seam (framework/opener.h); the launcher passes the address on as one argument, never
// through a shell.
//
// Thread rules: main thread.
#pragma once

#include <string>

#include "base/result.h"

namespace vindle::platform {

class Launcher {
 public:
  virtual ~Launcher() = default;

  // Fails with a text that says why the desktop could not open the address.
  virtual Status open(const std::string& uri) = 0;
};

}  // namespace vindle::platform
