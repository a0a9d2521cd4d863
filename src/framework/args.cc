/*
 * Reads typed arguments out of an invocation's JSON object and turns answers into JSON text.
 * string_arg and bool_arg fail with one shared message when the key is absent or holds another
 * JSON type. value_arg never fails and gives null for an absent key.
 */
#include "framework/args.h"

#include "framework/json_text.h"

namespace vindle {
namespace {

// Builds the error text; for cmd "open" and key "path" it reads: invalid args for open: "path"
// must be a string.
std::string missing(const Invocation& invocation, std::string_view key, std::string_view type) {
  return "invalid args for " + invocation.cmd + ": \"" + std::string(key) + "\" must be " +
         std::string(type);
}

}  // namespace

Result<std::string> string_arg(const Invocation& invocation, std::string_view key) {
  const auto it = invocation.args.find(key);
  if (it == invocation.args.end() || !it->is_string()) {
    return Result<std::string>::failure(missing(invocation, key, "a string"));
  }
  return it->get<std::string>();
}

Result<bool> bool_arg(const Invocation& invocation, std::string_view key) {
  const auto it = invocation.args.find(key);
  if (it == invocation.args.end() || !it->is_boolean()) {
    return Result<bool>::failure(missing(invocation, key, "a boolean"));
  }
  return it->get<bool>();
}

nlohmann::ordered_json value_arg(const Invocation& invocation, std::string_view key) {
  const auto it = invocation.args.find(key);
  return it == invocation.args.end() ? nlohmann::ordered_json() : *it;
}

std::string to_json_text(const nlohmann::ordered_json& value, int indent) {
  // A string answer may be a whole document as text: it takes the fast way.
  if (value.is_string()) return json_string_literal(value.get_ref<const std::string&>());
  // The replace handler puts U+FFFD where a string holds invalid UTF-8, so dump cannot throw on
  // it.
  return value.dump(indent, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace vindle
