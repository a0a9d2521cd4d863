// One call from a page: the calling window, the command name and its JSON arguments, and the
// reply that settles the page's promise.
//
// A Reply must be called exactly once, on the main thread, with the JSON answer or the error text
// that reaches the page unchanged. It may be called after the handler returned (asynchronous
// commands post their answer back to the main thread).
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "base/result.h"

namespace vindle {

struct Invocation {
  std::string label;  // the calling window
  std::string cmd;
  nlohmann::ordered_json args = nlohmann::ordered_json::object();
};

using Reply = std::function<void(Result<nlohmann::ordered_json>)>;

}  // namespace vindle
