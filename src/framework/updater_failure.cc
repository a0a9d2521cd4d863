#include "framework/updater_failure.h"

namespace vindle {

std::string_view updater_failure_code(UpdaterFailure failure) {
  switch (failure) {
    case UpdaterFailure::kNotConfigured:
      return "UPDATER_NOT_CONFIGURED";
    case UpdaterFailure::kBadConfiguration:
      return "UPDATER_BAD_CONFIGURATION";
    case UpdaterFailure::kBusy:
      return "UPDATER_BUSY";
    case UpdaterFailure::kBadRequest:
      return "UPDATER_BAD_REQUEST";
    case UpdaterFailure::kNoOffer:
      return "UPDATER_NO_OFFER";
    case UpdaterFailure::kNothingDownloaded:
      return "UPDATER_NOTHING_DOWNLOADED";
    case UpdaterFailure::kOffline:
      return "UPDATER_OFFLINE";
    case UpdaterFailure::kTimedOut:
      return "UPDATER_TIMED_OUT";
    case UpdaterFailure::kUntrustedServer:
      return "UPDATER_UNTRUSTED_SERVER";
    case UpdaterFailure::kNotHttps:
      return "UPDATER_NOT_HTTPS";
    case UpdaterFailure::kHttpStatus:
      return "UPDATER_HTTP_STATUS";
    case UpdaterFailure::kTooLarge:
      return "UPDATER_TOO_LARGE";
    case UpdaterFailure::kCertificateFile:
      return "UPDATER_CERTIFICATE_FILE";
    case UpdaterFailure::kCancelled:
      return "UPDATER_CANCELLED";
    case UpdaterFailure::kBadManifest:
      return "UPDATER_BAD_MANIFEST";
    case UpdaterFailure::kBadSignature:
      return "UPDATER_BAD_SIGNATURE";
    case UpdaterFailure::kNotReplaceable:
      return "UPDATER_NOT_REPLACEABLE";
    case UpdaterFailure::kInstallFailed:
      return "UPDATER_INSTALL_FAILED";
  }
  return "UPDATER_BAD_REQUEST";
}

std::string coded_failure(UpdaterFailure failure, std::string_view text) {
  std::string out(updater_failure_code(failure));
  out += ": ";
  out += text;
  return out;
}

std::string with_step(std::string_view step, std::string_view coded) {
  const auto is_code_char = [](char c) { return (c >= 'A' && c <= 'Z') || c == '_'; };
  std::size_t end = 0;
  while (end < coded.size() && is_code_char(coded[end])) ++end;
  if (!coded.starts_with("UPDATER_") || !coded.substr(end).starts_with(": ")) {
    return std::string(step) + std::string(coded);
  }
  return std::string(coded.substr(0, end + 2)) + std::string(step) +
         std::string(coded.substr(end + 2));
}

}  // namespace vindle
