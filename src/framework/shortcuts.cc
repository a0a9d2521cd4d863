// Accelerator translation and the shortcut service's bookkeeping. The tables below are the whole
// vocabulary a page may use; anything else is refused with a message the page can show.
#include "framework/shortcuts.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <utility>
#include <vector>

#include "base/fatal.h"
#include "base/log.h"
#include "framework/app.h"
#include "framework/service.h"

namespace vindle {
namespace {

// A key's page spelling paired with its X keysym.
struct Name {
  std::string_view page;
  std::string_view keysym;
};

// Modifier names, in the order they are written out. A modifier has several spellings.
struct Modifier {
  std::string_view keystring;
  // Modifiers with fewer than six spellings leave the rest as empty string_views, which is why
  // modifier_index refuses an empty name.
  std::array<std::string_view, 6> names;
};

// The order of this array fixes the output order (Ctrl, Alt, Shift, Super), whatever order the
// page wrote them in.
constexpr std::array<Modifier, 4> kModifiers{{
    {"<Ctrl>",
     {"commandorcontrol", "cmdorctrl", "cmdorcontrol", "commandorctrl", "control", "ctrl"}},
    {"<Alt>", {"alt", "option"}},
    {"<Shift>", {"shift"}},
    {"<Super>", {"super", "meta", "command", "cmd"}},
}};

// Keys other than letters, digits and F1..F24, by their page names (lower case) and X keysyms.
constexpr Name kKeys[] = {
    {"backslash", "backslash"},
    {"\\", "backslash"},
    {"space", "space"},
    {"tab", "Tab"},
    {"enter", "Return"},
    {"return", "Return"},
    {"escape", "Escape"},
    {"esc", "Escape"},
    {"backspace", "BackSpace"},
    {"delete", "Delete"},
    {"del", "Delete"},
    {"insert", "Insert"},
    {"home", "Home"},
    {"end", "End"},
    {"pageup", "Page_Up"},
    {"pagedown", "Page_Down"},
    {"up", "Up"},
    {"arrowup", "Up"},
    {"down", "Down"},
    {"arrowdown", "Down"},
    {"left", "Left"},
    {"arrowleft", "Left"},
    {"right", "Right"},
    {"arrowright", "Right"},
    {"plus", "plus"},
    {"minus", "minus"},
    {"-", "minus"},
    {"equal", "equal"},
    {"=", "equal"},
    {"comma", "comma"},
    {",", "comma"},
    {"period", "period"},
    {".", "period"},
    {"slash", "slash"},
    {"/", "slash"},
    {"semicolon", "semicolon"},
    {";", "semicolon"},
    {"quote", "apostrophe"},
    {"'", "apostrophe"},
    {"backquote", "grave"},
    {"`", "grave"},
    {"bracketleft", "bracketleft"},
    {"[", "bracketleft"},
    {"bracketright", "bracketright"},
    {"]", "bracketright"},
    {"printscreen", "Print"},
    {"numlock", "Num_Lock"},
};

std::string lower(std::string_view text) {
  std::string out(text);
  // Casting to unsigned char keeps tolower within its defined input range for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// Returns the modifier's index in kModifiers, or -1 for a name that is no modifier.
int modifier_index(const std::string& name) {
  for (size_t i = 0; i < kModifiers.size(); ++i) {
    const auto& names = kModifiers[i].names;
    if (std::find(names.begin(), names.end(), name) != names.end() && !name.empty()) {
      return static_cast<int>(i);
    }
  }
  return -1;
}

// The keysym of a non-modifier key name (already lower case), or empty.
std::string keysym_of(const std::string& name) {
  // A single letter or digit is its own keysym, already lower case.
  if (name.size() == 1 && (std::isalnum(static_cast<unsigned char>(name[0])) != 0)) return name;
  // Accepts "f1" to "f24". Example: "f12" gives "F12", "f25" fails the range check, and "f0" or
  // "f05" fail the leading-zero check. At most two digits reach stoi.
  if (name.size() >= 2 && name.size() <= 3 && name[0] == 'f' &&
      std::all_of(name.begin() + 1, name.end(), [](char c) { return std::isdigit(c) != 0; })) {
    int n = std::stoi(name.substr(1));
    if (n >= 1 && n <= 24 && name[1] != '0') return "F" + std::to_string(n);
  }
  for (const Name& key : kKeys) {
    if (key.page == name) return std::string(key.keysym);
  }
  return {};
}

// The registry is built in init() over the platform's hot keys; registry() stops the program if it
// is used before that.
class GlobalShortcuts final : public ShortcutService {
 public:
  Status init(App& app) override {
    registry_.emplace(
        app.platform().hotkeys(),
        [&app](const std::string& label, const std::string& event, const nlohmann::ordered_json& payload) {
          log_debug("shortcut pressed: " + payload.value("accelerator", "") + " -> " + label);
          app.emit_to(label, event, payload);
        });
    return ok_status();
  }

  // The hot keys stay with the platform: their handlers, which reach the App, go now.
  void shutdown(App&) override {
    if (registry_) registry_->unregister_all();
  }

  Status register_shortcut(App&, std::string_view label, std::string_view accelerator) override {
    Status held = registry().register_shortcut(std::string(label), std::string(accelerator));
    // Logged once the combination is grabbed, so that a test presses it only when it can act; the
    // request's own line comes before the grab.
    if (held.ok()) log_debug("shortcut held: " + std::string(accelerator) + " -> " + std::string(label));
    return held;
  }
  Status unregister_shortcut(std::string_view accelerator) override {
    return registry().unregister(std::string(accelerator));
  }
  Status unregister_all() override {
    registry().unregister_all();
    return ok_status();
  }
  Result<bool> is_registered(std::string_view accelerator) override {
    return registry().is_registered(std::string(accelerator));
  }

 private:
  ShortcutRegistry& registry() {
    // Using the service before init() is fatal rather than an error answer.
    if (!registry_) fatal("the shortcut service was used before it was initialised");
    return *registry_;
  }

  std::optional<ShortcutRegistry> registry_;
};

// Always returns at least one part. Example: "Ctrl+Alt+T" gives ["Ctrl", "Alt", "T"], while
// "Ctrl++" gives ["Ctrl", "", ""], so the plus key must be written "plus".
std::vector<std::string_view> split_plus(std::string_view text) {
  std::vector<std::string_view> parts;
  size_t start = 0;
  while (true) {
    size_t plus = text.find('+', start);
    parts.push_back(text.substr(start, plus - start));
    if (plus == std::string_view::npos) break;
    start = plus + 1;
  }
  return parts;
}

}  // namespace

// Every part but the last must be a distinct modifier, and the last must be a key. Example:
// "CmdOrCtrl+Shift+F5" sets held[0] and held[2] and gives "<Ctrl><Shift>F5"; "Ctrl+Control+T"
// fails, because both spellings map to index 0. A lone key such as "T" passes and gives "t".
Result<std::string> accelerator_to_keystring(std::string_view accelerator) {
  auto invalid = [&] {
    return Result<std::string>::failure("Atajo no válido: \"" + std::string(accelerator) + "\"");
  };
  std::vector<std::string_view> parts = split_plus(accelerator);
  std::array<bool, kModifiers.size()> held{};
  for (size_t i = 0; i + 1 < parts.size(); ++i) {
    int index = modifier_index(lower(parts[i]));
    if (index < 0 || held[index]) return invalid();
    held[index] = true;
  }
  std::string keysym = keysym_of(lower(parts.back()));
  if (keysym.empty()) return invalid();
  std::string keystring;
  for (size_t i = 0; i < kModifiers.size(); ++i) {
    if (held[i]) keystring += kModifiers[i].keystring;
  }
  return keystring + keysym;
}

ShortcutRegistry::ShortcutRegistry(platform::Hotkeys& hotkeys, EmitTo emit_to)
    : hotkeys_(hotkeys), emit_to_(std::move(emit_to)) {}

ShortcutRegistry::~ShortcutRegistry() { unregister_all(); }

Status ShortcutRegistry::register_shortcut(const std::string& label,
                                           const std::string& accelerator) {
  // Duplicates are found by keystring, so "Ctrl+T" and "control+t" count as one shortcut.
  Result<std::string> keystring = accelerator_to_keystring(accelerator);
  if (!keystring) return Status::failure(keystring.error());
  const std::string& key = keystring.value();
  if (held_.count(key) != 0) {
    return Status::failure("El atajo " + accelerator + " ya está registrado");
  }
  // The press handler looks the shortcut up when it fires, so it always reports the view and the
  // spelling of the registration that is current then.
  Status bound = hotkeys_.bind(key, [this, key] {
    auto it = held_.find(key);
    if (it == held_.end()) return;
    emit_to_(it->second.label, kShortcutPressedEvent,
             {{"accelerator", it->second.accelerator}, {"state", "Pressed"}});
  });
  // A failed bind leaves held_ unchanged. The handler captures this, and the destructor's
  // unregister_all() unbinds it before the registry goes away.
  if (!bound) {
    return Status::failure("No se pudo registrar el atajo " + accelerator + ": " + bound.error());
  }
  held_.emplace(key, Held{label, accelerator});
  return ok_status();
}

Status ShortcutRegistry::unregister(const std::string& accelerator) {
  Result<std::string> keystring = accelerator_to_keystring(accelerator);
  if (!keystring) return Status::failure(keystring.error());
  // The combination is unbound only if it was held; one that was not held still answers ok.
  if (held_.erase(keystring.value()) != 0) hotkeys_.unbind(keystring.value());
  return ok_status();
}

void ShortcutRegistry::unregister_all() {
  for (const auto& [key, held] : held_) hotkeys_.unbind(key);
  held_.clear();
}

Result<bool> ShortcutRegistry::is_registered(const std::string& accelerator) const {
  Result<std::string> keystring = accelerator_to_keystring(accelerator);
  if (!keystring) return Result<bool>::failure(keystring.error());
  // An invalid accelerator is a failure, not false.
  return held_.count(keystring.value()) != 0;
}

std::unique_ptr<ShortcutService> make_shortcut_service() {
  return std::make_unique<GlobalShortcuts>();
}

}  // namespace vindle
