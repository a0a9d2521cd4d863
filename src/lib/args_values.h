// Decoding of single JSON values into the argument types of the program's commands, and the
// decoder's messages when a value does not fit.
//
// The messages are the decoding part of an argument error text (the router adds the command and
// argument names around them) and are English, like every decoder message. Pure functions; any
// thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

// The decoder's names of the two numeric argument types, as messages say "expected ..." of them.
struct NumericTypeNames {
  std::string_view number;  // 64-bit floating point
  std::string_view index;   // unsigned machine-word integer
};
inline constexpr NumericTypeNames kNumericTypeNames{"f64", "usize"};

// How a message tells a value that was found: "null", "boolean `true`", "integer `-1`",
// "floating point `1.5`" (shortest form that reads back the same), "string \"a\\\"b\"",
// "sequence", "map".
std::string describe_found(const nlohmann::ordered_json& value);

// "invalid type: FOUND, expected EXPECTED".
std::string invalid_type(const nlohmann::ordered_json& found, std::string_view expected);

// Each accepts exactly the JSON its type allows; the error is the decoding message.
Result<bool> decode_boolean(const nlohmann::ordered_json& value);
Result<double> decode_number(const nlohmann::ordered_json& value);        // any JSON number
Result<std::uint64_t> decode_index(const nlohmann::ordered_json& value);  // a JSON integer >= 0
Result<std::string> decode_text(const nlohmann::ordered_json& value);

}  // namespace vindle
