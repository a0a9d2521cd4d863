// The global-shortcut service behind the framework operations shortcut.register, .unregister,
// .unregister_all and .is_registered.
//
// Pages name combinations as accelerators ("CommandOrControl+Alt+T", "CommandOrControl+Backslash"):
// modifiers first, then one key, joined by "+", names matched without regard to case. The service
// translates them into the hot-key seam's syntax, holds each one for the view that registered it
// and delivers every press to that view as the event "shortcut:pressed" with the payload
// {accelerator, state: "Pressed"}, the accelerator spelled as the page registered it. Two
// spellings of one combination are the same shortcut. The program registers none of its own.
//
// Main thread only, like the hot keys below it.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"
#include "platform/hotkeys.h"

namespace vindle {

inline constexpr char kShortcutPressedEvent[] = "shortcut:pressed";

// The hot-key combination of `accelerator` ("CommandOrControl+Alt+T" -> "<Ctrl><Alt>t"), or the
// Spanish error a page can show when the text names no single key with its modifiers.
Result<std::string> accelerator_to_keystring(std::string_view accelerator);

class ShortcutRegistry final {
 public:
  // Delivers one event to the one view labelled `label`.
  using EmitTo = std::function<void(const std::string& label, const std::string& event,
                                    const nlohmann::ordered_json& payload)>;

  ShortcutRegistry(platform::Hotkeys& hotkeys, EmitTo emit_to);
  ~ShortcutRegistry();
  ShortcutRegistry(const ShortcutRegistry&) = delete;
  ShortcutRegistry& operator=(const ShortcutRegistry&) = delete;

  // Holds `accelerator` for the view `label`. Fails, holding nothing new, when the accelerator is
  // not valid, when the program already holds it, or when another program does.
  Status register_shortcut(const std::string& label, const std::string& accelerator);

  // Releases `accelerator`; one that is not held is already released. Fails only when the text is
  // not a valid accelerator.
  Status unregister(const std::string& accelerator);

  // Releases every shortcut of the program, whichever view registered it.
  void unregister_all();

  Result<bool> is_registered(const std::string& accelerator) const;

 private:
  struct Held {
    std::string label;
    std::string accelerator;
  };

  platform::Hotkeys& hotkeys_;
  EmitTo emit_to_;
  std::map<std::string, Held> held_;  // by hot-key combination
};

class ShortcutService;

// The framework's "shortcut" service over the platform's hot keys; presses reach the registering
// view through the application's events (and a debug line, "shortcut pressed: ACCELERATOR ->
// LABEL"). A combination grabbed is logged as "shortcut held: ACCELERATOR -> LABEL".
std::unique_ptr<ShortcutService> make_shortcut_service();

}  // namespace vindle
