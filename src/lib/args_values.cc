/*
 * Builds the decoders' messages from describe_found, which names a value's JSON type and shows
 * scalar values, and keeps each decoder to the JSON kinds its type allows.
 */
#include "lib/args_values.h"

#include <charconv>

namespace vindle {
namespace {

std::string shortest_decimal(double value) {
  char buffer[64];
  // Without a precision, std::to_chars writes the shortest text that reads back as the same
  // double; a failed conversion is shown as NaN.
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  if (ec != std::errc()) return "NaN";
  return std::string(buffer, end);
}

std::string quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    // Only double quotes and backslashes are escaped: a"b becomes "a\"b" with surrounding quotes.
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  out += '"';
  return out;
}

}  // namespace

std::string describe_found(const nlohmann::ordered_json& value) {
  using Type = nlohmann::ordered_json::value_t;
  switch (value.type()) {
    case Type::null:
      return "null";
    case Type::boolean:
      return value.get<bool>() ? "boolean `true`" : "boolean `false`";
    case Type::number_integer:
      return "integer `" + std::to_string(value.get<std::int64_t>()) + "`";
    case Type::number_unsigned:
      return "integer `" + std::to_string(value.get<std::uint64_t>()) + "`";
    case Type::number_float:
      return "floating point `" + shortest_decimal(value.get<double>()) + "`";
    case Type::string:
      return "string " + quoted(value.get_ref<const std::string&>());
    case Type::array:
      return "sequence";
    case Type::object:
      return "map";
    // Binary and discarded values leave the switch and read as "bytes".
    case Type::binary:
    case Type::discarded:
      break;
  }
  return "bytes";
}

std::string invalid_type(const nlohmann::ordered_json& found, std::string_view expected) {
  return "invalid type: " + describe_found(found) + ", expected " + std::string(expected);
}

Result<bool> decode_boolean(const nlohmann::ordered_json& value) {
  if (value.is_boolean()) return value.get<bool>();
  return Error{invalid_type(value, "a boolean")};
}

Result<double> decode_number(const nlohmann::ordered_json& value) {
  // Integers are accepted as well and converted to double.
  if (value.is_number()) return value.get<double>();
  return Error{invalid_type(value, kNumericTypeNames.number)};
}

Result<std::uint64_t> decode_index(const nlohmann::ordered_json& value) {
  if (value.is_number_unsigned()) return value.get<std::uint64_t>();
  // A negative signed integer is an invalid value rather than an invalid type: -1 gives "invalid
  // value: integer `-1`, expected usize". A float such as 1.0 reaches the last line and fails as
  // an invalid type.
  if (value.is_number_integer() && value.get<std::int64_t>() < 0) {
    return Error{"invalid value: " + describe_found(value) + ", expected " +
                 std::string(kNumericTypeNames.index)};
  }
  if (value.is_number_integer()) return static_cast<std::uint64_t>(value.get<std::int64_t>());
  return Error{invalid_type(value, kNumericTypeNames.index)};
}

Result<std::string> decode_text(const nlohmann::ordered_json& value) {
  if (value.is_string()) return value.get<std::string>();
  return Error{invalid_type(value, "a string")};
}

}  // namespace vindle
