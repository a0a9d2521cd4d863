// The simulated credential store: secrets in memory, a log of calls, and faults that tests switch
// on (a locked store, or the next call of one kind failing with a given text). Thread-safe.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/credential_store.h"

namespace vindle::platform {

class SimCredentialStore : public CredentialStore {
 public:
  // Every call fails with this text while it is set (a locked or absent keyring).
  virtual void set_unavailable(std::optional<std::string> error) = 0;
  // The next call of that kind fails with this text, once.
  virtual void fail_next_read(std::string error) = 0;
  virtual void fail_next_write(std::string error) = 0;
  virtual void fail_next_delete(std::string error) = 0;
  // "read SERVICE USER", "write SERVICE USER", "delete SERVICE USER": one line per call, in order
  // (the secret itself is never logged).
  virtual std::vector<std::string> calls() const = 0;
};

std::unique_ptr<SimCredentialStore> make_sim_credential_store();

}  // namespace vindle::platform
