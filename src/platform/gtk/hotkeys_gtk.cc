// The X11 hot keys: keybinder grabs each combination on the root window of the default display
// and calls back on the main thread when it is pressed. keybinder reports presses only, so the
// shortcut service never sees a release on this desktop.
#include <keybinder.h>

#include <map>
#include <memory>
#include <string>

#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

class GtkHotkeys final : public Hotkeys {
 public:
  ~GtkHotkeys() override {
    for (auto& [keystring, binding] : bound_) keybinder_unbind(keystring.c_str(), &on_key);
  }

  Status bind(const std::string& keystring, PressHandler on_press) override {
    // keybinder needs the display, which the toolkit opens after this object may have been made.
    if (!initialised_) {
      keybinder_init();
      initialised_ = true;
    }
    if (!keybinder_supported()) {
      return Status::failure("este escritorio no permite atajos globales");
    }
    if (bound_.count(keystring) != 0) return Status::failure("el programa ya lo tiene registrado");
    auto binding = std::make_unique<Binding>(Binding{std::move(on_press)});
    // keybinder answers false both for a combination it cannot parse and for one whose grab the
    // X server refused; callers hand over only parsed combinations, so it is the grab.
    if (!keybinder_bind(keystring.c_str(), &on_key, binding.get())) {
      return Status::failure("otro programa ya lo usa");
    }
    bound_.emplace(keystring, std::move(binding));
    return ok_status();
  }

  void unbind(const std::string& keystring) override {
    auto it = bound_.find(keystring);
    if (it == bound_.end()) return;
    keybinder_unbind(keystring.c_str(), &on_key);
    bound_.erase(it);
  }

 private:
  struct Binding {
    PressHandler on_press;
  };

  static void on_key(const char* /*keystring*/, void* data) {
    // A copy, so that a handler which unbinds its own combination does not outlive itself.
    PressHandler handler = static_cast<Binding*>(data)->on_press;
    handler();
  }

  bool initialised_ = false;
  std::map<std::string, std::unique_ptr<Binding>> bound_;
};

}  // namespace

std::unique_ptr<Hotkeys> make_gtk_hotkeys() { return std::make_unique<GtkHotkeys>(); }

}  // namespace vindle::platform
