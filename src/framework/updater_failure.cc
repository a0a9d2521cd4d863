/*
 * Formats updater errors as a code from kUpdaterFailureCodes, a colon and a message; with_step
 * inserts a step's words after such a code.
 */
#include "framework/updater_failure.h"

#include <cstddef>

namespace vindle {

std::string_view updater_failure_code(UpdaterFailure failure) {
  return kUpdaterFailureCodes[static_cast<std::size_t>(failure)];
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
  // Without an UPDATER_ code and ': ', the step goes in front; otherwise "UPDATER_A: lost" with
  // step "saving: " becomes "UPDATER_A: saving: lost".
  if (!coded.starts_with("UPDATER_") || !coded.substr(end).starts_with(": ")) {
    return std::string(step) + std::string(coded);
  }
  return std::string(coded.substr(0, end + 2)) + std::string(step) +
         std::string(coded.substr(end + 2));
}

}  // namespace vindle
