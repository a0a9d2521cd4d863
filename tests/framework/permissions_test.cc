// The program's permission table as one table: window label × operation -> granted or refused.
#include "framework/permissions.h"

#include <gtest/gtest.h>

#include <string>

namespace vindle {
namespace {

// Every listed window label; `TableDataIsNormalised` expects `labels()` to return this same set,
// sorted.
constexpr const char* kWindows[] = {"main", "quick", "popup", "island", "toasts"};

// One expected verdict for an operation, checked on each window in `kWindows`.
struct Row {
  const char* operation;
  bool granted;
};

// The same for every window: the grants do not differ by label.
constexpr Row kTable[] = {
    // every operation the page host offers
    {"event.emit", true},
    {"event.emit_to", true},
    {"store.load", true},
    {"store.get", true},
    {"store.set", true},
    {"store.get_text", true},
    {"store.set_text", true},
    {"store.has", true},
    {"store.delete", true},
    {"store.clear", true},
    {"store.reset", true},
    {"store.reload", true},
    {"store.save", true},
    {"store.copy_aside", true},
    {"store.keep_file", true},
    {"store.keys", true},
    {"store.values", true},
    {"store.entries", true},
    {"store.length", true},
    {"window.set_always_on_top", true},
    {"window.show", true},
    {"window.hide", true},
    {"window.set_focus", true},
    {"window.is_visible", true},
    {"window.is_focused", true},
    {"window.scale_factor", true},
    {"window.start_dragging", true},
    {"window.toggle_maximize", true},
    {"window.outer_position", true},
    {"opener.open_url", true},
    {"opener.reveal_item_in_dir", true},
    {"autostart.is_enabled", true},
    {"autostart.enable", true},
    {"autostart.disable", true},
    {"shortcut.register", true},
    {"shortcut.unregister", true},
    {"shortcut.unregister_all", true},
    {"shortcut.is_registered", true},
    {"updater.check", true},
    {"updater.download", true},
    {"updater.install", true},
    {"updater.download_and_install", true},
    {"process.restart", true},
    {"app.version", true},
    {"app.name", true},
    {"app.identifier", true},
    // no page can end the process or reshape a window through the framework
    {"process.exit", false},
    {"window.set_size", false},
    {"window.set_position", false},
    {"window.close", false},
    {"window.destroy", false},
    {"window.minimize", false},
    {"window.maximize", false},
    {"window.unminimize", false},
    {"window.set_decorations", false},
    {"window.set_title", false},
    {"window.set_fullscreen", false},
    {"window.set_ignore_cursor_events", false},
    {"opener.open_path", false},
    {"shortcut.register_all", false},
    {"app.exit", false},
    {"app.hide", false},
    {"app.show", false},
    {"app.set_theme", false},
    // names the table has never heard of are refused, whatever they look like
    {"store.drop_everything", false},
    {"fs.read_file", false},
    {"WINDOW.SHOW", false},
    {"window.show ", false},
    {"window.show.now", false},
    {".", false},
    {"window.", false},
    {".show", false},
};

// `allows` and `check` must give the same verdict for every pair. With five labels and the rows of
// `kTable`, this covers each window against each operation, including near-miss spellings such as
// "WINDOW.SHOW" and "window.show " that must match no grant.
TEST(PermissionsTest, EveryWindowTimesEveryOperation) {
  const CommandPermissionTable table = make_command_permission_table();
  for (const char* window : kWindows) {
    for (const Row& row : kTable) {
      EXPECT_EQ(table.allows(window, row.operation), row.granted)
          << window << " × " << row.operation;
      EXPECT_EQ(table.check(window, row.operation).ok(), row.granted)
          << window << " × " << row.operation;
    }
  }
}

// A name with no framework family before its dot is not looked up in the table. It is allowed even
// on an empty or unknown window label, and even when no such command exists.
TEST(PermissionsTest, ProgramCommandsAreNeverChecked) {
  const CommandPermissionTable table = make_command_permission_table();
  for (const char* window : {"main", "island", "toasts", "", "unknown"}) {
    for (const char* command : {"quit_app", "set_panel_layout", "show_popup", "no_such_command"}) {
      EXPECT_TRUE(table.allows(window, command)) << window << " × " << command;
    }
  }
}

// Labels are matched exactly: "Main" and "main " get nothing, even for operations granted to
// "main".
TEST(PermissionsTest, UnlistedWindowsGetNoFrameworkOperation) {
  const CommandPermissionTable table = make_command_permission_table();
  for (const char* window : {"", "Main", "settings", "main "}) {
    for (const char* operation : {"store.set", "window.show", "app.version"}) {
      EXPECT_FALSE(table.allows(window, operation)) << window << " × " << operation;
    }
  }
}

// The refusal names the operation first and the window label in quotes, so a caller can log it as
// it stands.
TEST(PermissionsTest, RefusalNamesTheOperationAndTheWindow) {
  const Status refused = make_command_permission_table().check("popup", "process.exit");
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error(), "process.exit not allowed on window \"popup\"");
}

// The constructor sorts both lists and drops repeats: {"b","a","b"} becomes {"a","b"} and
// {"x.y","a.b","x.y"} becomes {"a.b","x.y"}. A label outside the list is refused an operation it
// would otherwise hold.
TEST(PermissionsTest, TableDataIsNormalised) {
  const CommandPermissionTable table({"b", "a", "b"}, {"x.y", "a.b", "x.y"});
  EXPECT_EQ(table.labels(), (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(table.granted_operations(), (std::vector<std::string>{"a.b", "x.y"}));
  EXPECT_TRUE(table.allows("b", "x.y"));
  EXPECT_FALSE(table.allows("c", "x.y"));
  EXPECT_EQ(make_command_permission_table().labels(),
            (std::vector<std::string>{"island", "main", "popup", "quick", "toasts"}));
}

TEST(PermissionsTest, OpenerTakesOnlyWebMailAndPhoneAddresses) {
  const std::pair<const char*, bool> cases[] = {
      {"https://example.com/a?b=c", true},
      {"http://example.com", true},
      {"HTTPS://EXAMPLE.COM", true},
      {"mailto:ana@example.com", true},
      {"tel:+5491100000000", true},
      {"file:///etc/passwd", false},
      {"/etc/passwd", false},
      {"javascript:alert(1)", false},
      {"data:text/html,hi", false},
      {"vindle://localhost/index.html", false},
      {"ftp://example.com", false},
      {"https:example.com", false},
      {" https://example.com", false},
      {"", false},
      {"smb://host/share", false},
  };
  for (const auto& [url, allowed] : cases) EXPECT_EQ(opener_url_allowed(url), allowed) << url;
}

// A name counts as a framework operation when its part before the dot is one of the families
// shown. The part after the dot need not be a known operation, so "shortcut.nonsense" still goes
// to the table and is refused there. "stores.set", a bare "store" and ".store" do not count, and
// neither does a name with no dot.
TEST(PermissionsTest, FrameworkOperationsAreTheNamesOfItsFamilies) {
  for (const char* name : {"store.set", "window.close", "process.exit", "shortcut.nonsense",
                           "app.version", "event.emit", "updater.check", "opener.open_url",
                           "autostart.enable"}) {
    EXPECT_TRUE(is_framework_operation(name)) << name;
  }
  for (const char* name : {"quit_app", "", ".", "quit_app.x", "x.y.z", "stores.set", "store",
                           "plugin:store|set", ".store"}) {
    EXPECT_FALSE(is_framework_operation(name)) << name;
  }
}

}  // namespace
}  // namespace vindle
