// In-memory credential store for tests. One mutex guards the secrets, the faults and the log.
#include "platform/sim/credential_store_sim.h"

#include <map>
#include <mutex>
#include <utility>

namespace vindle::platform {
namespace {

// Every operation takes the mutex, then calls fault() to log and possibly fail before touching the
// map, so a failed call still shows in calls() and never changes the secrets.
class MemoryCredentialStore final : public SimCredentialStore {
 public:
  Result<std::string> read_secret(const SecretAddress& address) override {
    std::lock_guard lock(mutex_);
    if (auto error = fault("read", address, fail_read_))
      return Result<std::string>::failure(*error);
    const auto found = secrets_.find(key(address));
    // An address never written, or already deleted, reads as a failure.
    if (found == secrets_.end())
      return Result<std::string>::failure("No hay ninguna credencial guardada.");
    return found->second;
  }

  Status write_secret(const SecretAddress& address, std::string_view secret) override {
    std::lock_guard lock(mutex_);
    if (auto error = fault("write", address, fail_write_)) return Status::failure(*error);
    // Writing an existing address replaces its secret.
    secrets_[key(address)] = std::string(secret);
    return ok_status();
  }

  Status delete_secret(const SecretAddress& address) override {
    std::lock_guard lock(mutex_);
    if (auto error = fault("delete", address, fail_delete_)) return Status::failure(*error);
    // Deleting an absent address succeeds.
    secrets_.erase(key(address));
    return ok_status();
  }

  void set_unavailable(std::optional<std::string> error) override {
    std::lock_guard lock(mutex_);
    unavailable_ = std::move(error);
  }
  // Each kind has a single slot, so arming it again before the call replaces the earlier text
  // instead of queuing a second failure.
  void fail_next_read(std::string error) override { arm(fail_read_, std::move(error)); }
  void fail_next_write(std::string error) override { arm(fail_write_, std::move(error)); }
  void fail_next_delete(std::string error) override { arm(fail_delete_, std::move(error)); }

  std::vector<std::string> calls() const override {
    std::lock_guard lock(mutex_);
    return calls_;
  }

 private:
  // Only service and user form the key.
  static std::pair<std::string, std::string> key(const SecretAddress& address) {
    return {address.service, address.user};
  }

  void arm(std::optional<std::string>& slot, std::string error) {
    std::lock_guard lock(mutex_);
    slot = std::move(error);
  }

  // Logs the call and answers the error it must fail with, if any. Called with the mutex held.
  std::optional<std::string> fault(const char* kind, const SecretAddress& address,
                                   std::optional<std::string>& once) {
    calls_.push_back(std::string(kind) + " " + address.service + " " + address.user);
    // The store-wide error wins and leaves any armed one-shot failure in place for a call made
    // after the store is available again.
    if (unavailable_) return unavailable_;
    // exchange reads and clears the slot in one step, so an armed failure fires only once.
    return std::exchange(once, std::nullopt);
  }

  // Mutable so the const calls() can lock it.
  mutable std::mutex mutex_;
  std::map<std::pair<std::string, std::string>, std::string> secrets_;
  std::optional<std::string> unavailable_;
  std::optional<std::string> fail_read_;
  std::optional<std::string> fail_write_;
  std::optional<std::string> fail_delete_;
  std::vector<std::string> calls_;
};

}  // namespace

std::unique_ptr<SimCredentialStore> make_sim_credential_store() {
  return std::make_unique<MemoryCredentialStore>();
}

}  // namespace vindle::platform
