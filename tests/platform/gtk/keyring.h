// Test helper for the real keyring: whether this process runs inside a D-Bus session (the test
// command provides one with an unlocked gnome-keyring), and an address no other test process uses.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "platform/credential_store.h"

namespace vindle::testing {

inline bool has_session_bus() {
  const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  return address != nullptr && *address != '\0';
}

inline constexpr const char* kNoSessionBus =
    "no D-Bus session bus: run inside scripts/with-session.sh for the real keyring";

// Tests run in parallel against one keyring, so each process works on its own service name.
inline platform::SecretAddress private_address(const std::string& test) {
  return {"app.vindle.test." + test + "." + std::to_string(::getpid()), "google-refresh-token"};
}

}  // namespace vindle::testing
