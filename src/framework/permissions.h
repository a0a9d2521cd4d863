// The command permission table: which framework operations each window's page may call.
//
// A command name with a dot ("store.set", "window.show") is checked here against the calling
// window's label; a name without a dot is one of the program's own commands and is never checked
// (every window may call all of them). Anything not granted is
// refused, including operations the table has never heard of and labels it does not list.
//
// The table is immutable once built; its methods are const and safe from any thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vindle {

class CommandPermissionTable final {
 public:
  // Grants every operation of `granted` to every window of `labels`.
  CommandPermissionTable(std::vector<std::string> labels, std::vector<std::string> granted);

  // True when the window `label` may call `command`: always for the program's own commands,
  // otherwise only for a granted framework operation of a listed label.
  bool allows(std::string_view label, std::string_view command) const;

  // The same decision as a Status whose error text is the refusal that goes back to the page.
  Status check(std::string_view label, std::string_view command) const;

  const std::vector<std::string>& labels() const { return labels_; }
  const std::vector<std::string>& granted_operations() const { return granted_; }

 private:
  std::vector<std::string> labels_;   // sorted
  std::vector<std::string> granted_;  // sorted
};

// The program's table: the five windows "island", "main", "popup", "quick" and "toasts", each
// granted the same framework operations (settings store, updater, opener, start at login, global
// shortcuts, process restart, events, application facts and the window queries plus show, hide,
// set focus, set always on top and start dragging). Refused among others: process.exit, every
// other window setter, opening a file path, registering several shortcuts at once.
CommandPermissionTable make_command_permission_table();

// True for names the framework handles itself: a family of the framework or of one of its services
// (app, autostart, event, opener, process, shortcut, store, updater, window), a dot, an operation.
bool is_framework_operation(std::string_view command);

// The URLs that "opener.open_url" may hand to the system: those beginning with "mailto:", "tel:",
// "http://" or "https://" (scheme compared case-insensitively). Everything else, "file:" and
// "javascript:" included, is refused.
bool opener_url_allowed(std::string_view url);

}  // namespace vindle
