// HTTPS downloads for the updater through libcurl: https only (redirects too, at most five),
// certificates checked against the system store plus an optional extra file of trusted
// authorities, a size cap, an overall time limit and a stall limit. A transfer can be cancelled
// from another thread at any moment; it then ends promptly with an error.
//
// Thread rules: fetch_https() blocks its calling thread (never the main thread); cancel() may be
// called from any thread, also while no transfer runs.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "base/result.h"

namespace vindle {

struct TransferLimits {
  std::size_t max_bytes = 0;
  std::chrono::milliseconds time_limit{0};  // the whole transfer, connection included
  std::chrono::milliseconds connect_limit = std::chrono::seconds(20);
  // Slower than `stall_bytes_per_second` for `stall_time` ends the transfer.
  long stall_bytes_per_second = 1024;
  std::chrono::seconds stall_time{60};
};

// Stops transfers for good: once cancelled, the transfer in progress ends and every later one
// fails at once.
class TransferCancel final {
 public:
  void cancel();
  bool cancelled() const { return cancelled_.load(); }

 private:
  friend class TransferWatch;
  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  void* waiting_ = nullptr;  // the running transfer's multi handle, woken by cancel()
};

struct FetchRequest {
  std::string url;
  std::string extra_ca_file;  // empty: the system store only
  TransferLimits limits;
  // Called on the fetching thread: once with chunk 0 when the body starts (with the announced
  // total length, or nothing when the server did not say), then once per received chunk.
  std::function<void(std::size_t chunk, std::optional<std::uint64_t> total)> progress;
};

// The whole body of a 200 answer, or an error text led by its code (updater_failure.h) and then
// a Spanish sentence with the transport's detail.
Result<std::string> fetch_https(const FetchRequest& request, TransferCancel& cancel);

}  // namespace vindle
