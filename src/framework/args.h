// Reading the arguments of a framework operation. A missing or mistyped argument is an error that
// names the operation and the argument, so a page learns what it sent wrong.
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/invocation.h"

namespace vindle {

Result<std::string> string_arg(const Invocation& invocation, std::string_view key);
Result<bool> bool_arg(const Invocation& invocation, std::string_view key);
// The argument's value; JSON null when it is absent.
nlohmann::ordered_json value_arg(const Invocation& invocation, std::string_view key);

// Serialises an answer for the page: never throws (invalid UTF-8 is replaced).
std::string to_json_text(const nlohmann::ordered_json& value, int indent = -1);

}  // namespace vindle
