// The seam to the system's credential store: one secret per (service, user) address.
//
// Contract for every backend:
// - Each call blocks its caller for at most the store's time limit (chosen by the factory). A
//   store that cannot answer in time (a locked keyring waiting on a password prompt, a keyring
//   daemon that hangs) fails with a clear error text instead of blocking.
// - read_secret() fails when no secret is stored at the address, and when the store is absent,
//   locked or refuses access; the error text says which.
// - write_secret() replaces any secret stored at the address.
// - delete_secret() of an address holding nothing succeeds.
// - Calls may come from any thread, several at once.
// - Error texts never contain the secret.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle::platform {

struct SecretAddress {
  std::string service;
  std::string user;
};

class CredentialStore {
 public:
  virtual ~CredentialStore() = default;

  [[nodiscard]] virtual Result<std::string> read_secret(const SecretAddress& address) = 0;
  [[nodiscard]] virtual Status write_secret(const SecretAddress& address,
                                            std::string_view secret) = 0;
  [[nodiscard]] virtual Status delete_secret(const SecretAddress& address) = 0;
};

// How long a call may wait on the store before it fails (backends take it at construction).
inline constexpr std::chrono::milliseconds kCredentialTimeout = std::chrono::seconds(5);

}  // namespace vindle::platform
