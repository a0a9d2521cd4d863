// The start-at-login service behind the framework operations autostart.is_enabled, .enable and
// .disable: an XDG autostart desktop entry, "vindle.desktop" in $XDG_CONFIG_HOME/autostart/
// (~/.config/autostart/ when the variable is unset or not absolute), whose Exec line runs the
// program's own executable with the one argument "--autostart".
//
// The entry is written atomically (temporary file, fsync, rename), so a session that starts while
// it is being written sees the old entry or the new one. Main thread only; no state of its own
// beyond the file.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

inline constexpr char kAutostartArgument[] = "--autostart";

// One argument of an Exec line, quoted by the desktop-entry rules: wrapped in double quotes when
// it holds a reserved character, with ", `, $ and \ escaped inside the quotes, and every % doubled.
// The result still has to be written as a string value (see desktop_entry_text).
std::string quote_exec_argument(std::string_view argument);

// The whole entry that starts `program` with "--autostart". Fails for a path that an Exec line
// cannot carry: not absolute, not UTF-8, holding "=" or a control character other than tab,
// newline or carriage return.
Result<std::string> desktop_entry_text(std::string_view program);

// Where the entry lives for the current user, from the environment.
std::string autostart_entry_path();

class Autostart final {
 public:
  // `entry_path`: the desktop file; `program`: the executable the entry starts.
  Autostart(std::string entry_path, std::string program);

  // The entry for the current user starting the running executable.
  static Result<Autostart> for_current_user();

  // True when the entry exists and the desktop has not been told to skip it (Hidden=true or
  // X-GNOME-Autostart-enabled=false).
  Result<bool> is_enabled() const;
  // Writes the entry, creating the directory (mode 0700) when missing; replaces an older one.
  Status enable() const;
  // Removes the entry; without one there is nothing to do.
  Status disable() const;

 private:
  std::string entry_path_;
  std::string program_;
};

class AutostartService;

// The framework's "autostart" service. `entry` gives the entry to act on at each call (the
// current user's for the running executable by default), so a change of the environment is seen.
std::unique_ptr<AutostartService> make_autostart_service(
    std::function<Result<Autostart>()> entry = &Autostart::for_current_user);

}  // namespace vindle
