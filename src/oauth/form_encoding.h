// Text helpers for the sign-in wire formats: lossy UTF-8 decoding, splitting at Unicode white
// space, and application/x-www-form-urlencoded in both directions (the byte rules browsers use:
// "+" for a space, upper-case percent escapes, letters, digits and "*-._" left as they are).
// Pure functions; safe on any thread.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vindle {

using FormPairs = std::vector<std::pair<std::string, std::string>>;

// The bytes as UTF-8, each invalid sequence replaced by U+FFFD.
std::string utf8_lossy(std::string_view bytes);

// The text split at Unicode white space, empty pieces dropped. The input must be valid UTF-8.
std::vector<std::string> split_at_white_space(std::string_view text);

// One form-encoded component decoded: "+" becomes a space, percent escapes become bytes (a "%"
// not followed by two hex digits stays as it is), invalid UTF-8 is replaced.
std::string form_decode(std::string_view component);

// The value of the first pair of a form-encoded query whose decoded key equals `name`; empty
// pieces are skipped and a piece without "=" is a key with an empty value.
std::optional<std::string> query_param(std::string_view query, std::string_view name);

// The pairs serialised in the given order as "k=v&k=v".
std::string form_encode(const FormPairs& pairs);

}  // namespace vindle
