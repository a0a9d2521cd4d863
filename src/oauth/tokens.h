// `Tokens`: the token set of Google's token endpoint, decoded strictly, and what the pages get of
// it (never the refresh token). Pure functions; safe on any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

struct Tokens {
  std::string access_token;
  std::uint64_t expires_in = 0;
  std::optional<std::string> id_token;
  std::optional<std::string> refresh_token;
};

// Decodes a JSON object holding the four fields. Other keys are ignored; a missing required key,
// a repeated key or a value of the wrong type fails with a short message. Messages never quote
// a string value from the body, since the body carries credentials.
Result<Tokens> parse_tokens(std::string_view body);

// {"access_token", "expires_in"[, "id_token"]}: the answer the pages receive.
nlohmann::ordered_json tokens_to_json(const Tokens& tokens);

}  // namespace vindle
