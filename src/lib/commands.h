// What the bodies of the program's own commands reach, and the shape of their answers.
//
// A body runs on the main thread, answers one JSON value or fails with one error text (the
// program's own Spanish sentence, or the platform's text passed on unchanged), and leaves done
// whatever it did before a failure.
#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string_view>

#include "base/fatal.h"
#include "base/result.h"
#include "layout/placements.h"
#include "platform/platform.h"

namespace vindle {

struct CommandContext {
  platform::Platform& platform;
  // The managed states; null when not registered.
  std::shared_ptr<Placements> placements;
  AppBarState* app_bar = nullptr;
  PopupSticky* popup_sticky = nullptr;
  // Sends an event with its JSON payload to the page of every window.
  std::function<void(std::string_view event, const nlohmann::ordered_json& payload)> emit_to_all;
  // Writes one line (with its line feed) to standard error.
  std::function<void(std::string_view line)> diagnostic;
  // Ends the program with the code, in order: the pages save first (App::quit).
  std::function<void(int code)> quit;

  // The popup's sticky flag, a state that must be registered.
  PopupSticky& sticky() const {
    if (popup_sticky == nullptr) fatal("state PopupSticky used before it was registered");
    return *popup_sticky;
  }
};

// The JSON value a command answers; object keys keep the order the body wrote them in.
using Answer = Result<nlohmann::ordered_json>;

inline Answer null_answer() { return nlohmann::ordered_json(); }

}  // namespace vindle
