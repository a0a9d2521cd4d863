// Why an updater operation failed, as a code the pages can act on. Every failure text of the
// updater starts with its code and ": " ("UPDATER_HTTP_STATUS: no se pudo descargar la
// actualización: el servidor respondió 404"); the rest is the sentence for the log. The pages
// choose what to tell the user from the code alone (web/src/data/updateFailure.ts, which is
// checked against kUpdaterFailures), so a new cause cannot reach them as somebody else's.
// Thread rules: none (pure).
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

namespace vindle {

enum class UpdaterFailure {
  kNotConfigured,      // no endpoint or no key
  kBadConfiguration,   // an endpoint that is not https://…/updates/latest.json, or a bad key
  kBusy,               // another operation runs
  kBadRequest,         // an operation or argument the updater does not know
  kNoOffer,            // download before a check offered something
  kNothingDownloaded,  // install before a verified download
  kOffline,            // the transfer failed: no connection, no such host, reset…
  kTimedOut,           // the server took longer than the time limit
  kUntrustedServer,    // the server's certificate is not trusted
  kNotHttps,           // an address, or a redirect, that is not https
  kHttpStatus,         // the server answered something else than 200 (a 404…)
  kTooLarge,           // the file is larger than the cap
  kCertificateFile,    // the extra certificate file cannot be read
  kCancelled,          // the transfer was cancelled (the program is quitting)
  kBadManifest,        // the manifest cannot be read
  kBadSignature,       // the package or what its signature names is not what was offered
  kNotReplaceable,     // the program's file cannot be replaced
  kInstallFailed,      // writing the new program failed
};

inline constexpr std::array kUpdaterFailures = {
    UpdaterFailure::kNotConfigured,
    UpdaterFailure::kBadConfiguration,
    UpdaterFailure::kBusy,
    UpdaterFailure::kBadRequest,
    UpdaterFailure::kNoOffer,
    UpdaterFailure::kNothingDownloaded,
    UpdaterFailure::kOffline,
    UpdaterFailure::kTimedOut,
    UpdaterFailure::kUntrustedServer,
    UpdaterFailure::kNotHttps,
    UpdaterFailure::kHttpStatus,
    UpdaterFailure::kTooLarge,
    UpdaterFailure::kCertificateFile,
    UpdaterFailure::kCancelled,
    UpdaterFailure::kBadManifest,
    UpdaterFailure::kBadSignature,
    UpdaterFailure::kNotReplaceable,
    UpdaterFailure::kInstallFailed,
};
// Every cause once, in the enum's order: a cause added to the enum must be added here (last).
static_assert(static_cast<std::size_t>(kUpdaterFailures.back()) + 1 == kUpdaterFailures.size());

// "UPDATER_NOT_CONFIGURED" and so on: the code as the pages see it.
std::string_view updater_failure_code(UpdaterFailure failure);

// `text` led by the code of `failure`: "CODE: text".
std::string coded_failure(UpdaterFailure failure, std::string_view text);

// `coded` (a text from coded_failure) with `step` put between its code and its sentence:
// "CODE: step" + the sentence. A text without a code is led by `step` alone.
std::string with_step(std::string_view step, std::string_view coded);

}  // namespace vindle
