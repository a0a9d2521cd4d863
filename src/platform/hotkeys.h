// Hotkeys: system-wide key combinations, held for the program while it runs.
//
// Combinations are given in the toolkit's accelerator syntax ("<Ctrl><Alt>t", "<Ctrl>backslash");
// the framework's shortcut service translates the pages' accelerators into it. A combination is
// held by one program at a time: binding one that another program holds fails and leaves nothing
// bound. Every method and every press callback runs on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "base/result.h"

namespace vindle::platform {

class Hotkeys {
 public:
  // Called on the main thread each time the bound combination is pressed.
  using PressHandler = std::function<void()>;

  virtual ~Hotkeys() = default;

  // Grabs `keystring` system-wide. Fails when the combination cannot be parsed, when another
  // program holds it, or when this desktop offers no global keys; nothing is bound then. Binding
  // a combination this object already holds is the caller's error and fails as well.
  virtual Status bind(const std::string& keystring, PressHandler on_press) = 0;

  // Releases `keystring`; releasing one that is not bound does nothing.
  virtual void unbind(const std::string& keystring) = 0;
};

}  // namespace vindle::platform
