// The framework's "updater" service: the operations updater.check, updater.download,
// updater.install and updater.download_and_install of docs/page-host.md, over the manifest format
// of docs/update-manifest.md.
//
// check fetches the endpoint's manifest and answers null or {version, date, body}; the offer is
// remembered. download fetches the offered package (progress goes to the calling view as
// "updater:progress" {chunkLength, contentLength}) and verifies its minisign signature over every
// byte; only a verified package is kept. install replaces the program's executable with the kept
// package (updater_install.h); the page then restarts the program through process.restart.
// download_and_install does both in one go. Without an endpoint or a public key every operation
// fails with a text that starts with "UPDATER_NOT_CONFIGURED".
//
// Thread rules: operations arrive and answer on the main thread; one operation runs at a time, on
// a thread the service owns. The App's shutdown (or destroying the service) cancels a transfer in
// flight and joins that thread; answers and events it had posted are then dropped.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "framework/service.h"
#include "framework/updater_install.h"

namespace vindle {

struct UpdaterConfig {
  std::string endpoint;       // https://HOST/updates/latest.json; empty: no updates
  std::string public_key;     // minisign public key (updater_signature.h); empty: no updates
  std::string extra_ca_file;  // PEM authorities trusted beside the system's; empty: none
};

inline constexpr std::size_t kMaxManifestBytes = 256 * 1024;
inline constexpr std::size_t kMaxPackageBytes = 200 * 1024 * 1024;
// updater.check without a "timeoutMs".
inline constexpr std::chrono::milliseconds kDefaultCheckTimeout = std::chrono::seconds(20);
inline constexpr std::chrono::milliseconds kMaxCheckTimeout = std::chrono::minutes(5);
inline constexpr std::chrono::milliseconds kPackageTimeLimit = std::chrono::minutes(15);
// A package transfer slower than this for kStallTime fails.
inline constexpr long kStallBytesPerSecond = 1024;
inline constexpr std::chrono::seconds kStallTime = std::chrono::seconds(60);
// Progress events are coalesced to at most one per interval.
inline constexpr std::chrono::milliseconds kProgressInterval = std::chrono::milliseconds(50);

struct UpdaterLimits {
  std::size_t max_manifest_bytes = kMaxManifestBytes;
  std::size_t max_package_bytes = kMaxPackageBytes;
  std::chrono::milliseconds package_time_limit = kPackageTimeLimit;
  long stall_bytes_per_second = kStallBytesPerSecond;
  std::chrono::seconds stall_time = kStallTime;
};

struct UpdaterOptions {
  UpdaterLimits limits;
  // The file that install replaces; empty: the running program (/proc/self/exe, read at init).
  std::string executable;
  // The file steps of install; null: the real file system. Must outlive the service.
  InstallFiles* files = nullptr;
};

// The start of every error text of an updater without endpoint or key.
inline constexpr std::string_view kUpdaterNotConfigured = "UPDATER_NOT_CONFIGURED";

std::unique_ptr<UpdaterService> make_updater_service(UpdaterConfig config,
                                                     UpdaterOptions options = {});

}  // namespace vindle
