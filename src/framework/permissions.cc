// The program's grants as data, and the lookups over them.
#include "framework/permissions.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <iterator>
#include <utility>

namespace vindle {
namespace {

constexpr std::string_view kLabels[] = {"island", "main", "popup", "quick", "toasts"};

// Every framework operation a page may call. The same set for every window; anything missing is
// refused. Names follow the page host's operation names.
constexpr std::string_view kGranted[] = {
    // settings store: all fourteen, the two that carry values as JSON text, and keeping a copy
    "store.load",
    "store.get_store",
    "store.set",
    "store.get",
    "store.set_text",
    "store.get_text",
    "store.has",
    "store.delete",
    "store.clear",
    "store.reset",
    "store.keys",
    "store.values",
    "store.entries",
    "store.length",
    "store.reload",
    "store.save",
    "store.copy_aside",
    "store.keep_file",
    // updater
    "updater.check",
    "updater.download",
    "updater.install",
    "updater.download_and_install",
    // URL opener (the URL itself is checked by opener_url_allowed); never a file path
    "opener.open_url",
    "opener.reveal_item_in_dir",
    // start at login
    "autostart.enable",
    "autostart.disable",
    "autostart.is_enabled",
    // global shortcuts, one at a time
    "shortcut.register",
    "shortcut.unregister",
    "shortcut.unregister_all",
    "shortcut.is_registered",
    // process: restart only, never exit
    "process.restart",
    // window: read-only queries, the maximise toggle and five setters
    "window.title",
    "window.theme",
    "window.scale_factor",
    "window.inner_position",
    "window.outer_position",
    "window.inner_size",
    "window.outer_size",
    "window.current_monitor",
    "window.primary_monitor",
    "window.available_monitors",
    "window.cursor_position",
    "window.is_visible",
    "window.is_focused",
    "window.is_maximized",
    "window.is_minimized",
    "window.is_fullscreen",
    "window.is_decorated",
    "window.is_resizable",
    "window.is_closable",
    "window.is_always_on_top",
    "window.get_all_windows",
    "window.toggle_maximize",
    "window.show",
    "window.hide",
    "window.set_focus",
    "window.set_always_on_top",
    "window.start_dragging",
    // events
    "event.emit",
    "event.emit_to",
    "event.listen",
    "event.unlisten",
    // application facts
    "app.version",
    "app.name",
    "app.identifier",
    "app.framework_version",
};

std::vector<std::string> sorted_strings(std::vector<std::string> values) {
  std::sort(values.begin(), values.end());
  values.erase(std::unique(values.begin(), values.end()), values.end());
  return values;
}

bool contains(const std::vector<std::string>& sorted, std::string_view value) {
  return std::binary_search(sorted.begin(), sorted.end(), value,
                            [](std::string_view a, std::string_view b) { return a < b; });
}

bool starts_with_ignoring_case(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

CommandPermissionTable::CommandPermissionTable(std::vector<std::string> labels,
                                               std::vector<std::string> granted)
    : labels_(sorted_strings(std::move(labels))), granted_(sorted_strings(std::move(granted))) {}

bool CommandPermissionTable::allows(std::string_view label, std::string_view command) const {
  // Stricter than routing: any dotted name is held to the grants, known family or not.
  if (command.find('.') == std::string_view::npos) return true;
  return contains(labels_, label) && contains(granted_, command);
}

Status CommandPermissionTable::check(std::string_view label, std::string_view command) const {
  if (allows(label, command)) return ok_status();
  return Status::failure(std::string(command) + " not allowed on window \"" + std::string(label) +
                         "\"");
}

CommandPermissionTable make_command_permission_table() {
  return CommandPermissionTable(std::vector<std::string>(std::begin(kLabels), std::end(kLabels)),
                                std::vector<std::string>(std::begin(kGranted), std::end(kGranted)));
}

bool is_framework_operation(std::string_view command) {
  // The framework's own families and those of its services; a dot alone makes no operation.
  constexpr std::array<std::string_view, 9> kFamilies = {
      "app", "autostart", "event", "opener", "process", "shortcut", "store", "updater", "window"};
  const std::size_t dot = command.find('.');
  if (dot == std::string_view::npos) return false;
  return std::find(kFamilies.begin(), kFamilies.end(), command.substr(0, dot)) != kFamilies.end();
}

bool opener_url_allowed(std::string_view url) {
  constexpr std::array<std::string_view, 4> kPrefixes = {"mailto:", "tel:", "http://", "https://"};
  return std::any_of(kPrefixes.begin(), kPrefixes.end(), [url](std::string_view prefix) {
    return starts_with_ignoring_case(url, prefix);
  });
}

}  // namespace vindle
