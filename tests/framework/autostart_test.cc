/*
 * Tests the desktop-entry file that makes a session start the program at login: how it is written,
 * read back and removed. The quoting of an Exec argument and the escaping of the whole line are
 * checked as plain text. The entry's location is checked against XDG_CONFIG_HOME and HOME, and the
 * enable, query and disable cycle runs on files under a fresh temporary directory for each test.
 * One test hands the written entry to GLib's launcher and checks the arguments a shell script
 * receives. The last test drives the same operations through the page-facing service by name.
 */
#include "framework/autostart.h"

#include <gio/gdesktopappinfo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "framework/saved_env.h"
#include "framework/service_sim_app.h"
#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

// A file that cannot be opened reads as an empty string, so a content check on a missing entry
// fails instead of throwing.
std::string read_file(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

using testing::SavedEnv;

class AutostartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place inside pattern's buffer, so the created directory's path
    // is read back from pattern; TearDown removes it with everything inside.
    std::string pattern = (fs::temp_directory_path() / "vindle-autostart-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    root_ = pattern;
  }
  void TearDown() override { fs::remove_all(root_); }

  fs::path root_;
};

TEST(QuoteExecArgument, QuotesByTheDesktopEntryRules) {
  struct Row {
    const char* argument;
    const char* quoted;
  };
  const Row rows[] = {
      {"/usr/bin/vindle", "/usr/bin/vindle"},
      {"--autostart", "--autostart"},
      {"/opt/Mis programas/vindle", "\"/opt/Mis programas/vindle\""},
      {"/opt/it's/vindle", "\"/opt/it's/vindle\""},
      {"/opt/say \"hi\"/vindle", "\"/opt/say \\\"hi\\\"/vindle\""},
      {"/opt/a\\b/vindle", "\"/opt/a\\\\b/vindle\""},
      {"/opt/$HOME/`id`/vindle", "\"/opt/\\$HOME/\\`id\\`/vindle\""},
      // % is doubled whether or not the argument needs quotes.
      {"/opt/100%/vindle", "/opt/100%%/vindle"},
      {"/opt/50% off/%u", "\"/opt/50%% off/%%u\""},
      {"/opt/a;b|c&d>e<f~g*h?i#j(k)", "\"/opt/a;b|c&d>e<f~g*h?i#j(k)\""},
      {"", "\"\""},
  };
  // An argument with no special character passes unchanged; a space, quote, backslash, dollar,
  // backtick or shell metacharacter wraps it in double quotes, with ", \, $ and `
  // backslash-escaped inside; % is doubled in every case; the empty argument becomes two quotes.
  for (const Row& row : rows) EXPECT_EQ(quote_exec_argument(row.argument), row.quoted);
}

TEST(DesktopEntryText, EscapesTheQuotedLineAsAStringValue) {
  Result<std::string> text = desktop_entry_text("/opt/a\\b c/vindle");
  ASSERT_TRUE(text.ok()) << text.error();
  // Quoting gives "/opt/a\\b c/vindle"; the string-value escape doubles each backslash again.
  EXPECT_NE(text.value().find("\nExec=\"/opt/a\\\\\\\\b c/vindle\" --autostart\n"),
            std::string::npos)
      << text.value();
  // rfind starting at position 0 only matches at the very start, so the entry must begin with the
  // group header.
  EXPECT_EQ(text.value().rfind("[Desktop Entry]\n", 0), 0u);
  EXPECT_NE(text.value().find("\nType=Application\n"), std::string::npos);
}

TEST(DesktopEntryText, RefusesPathsAnExecLineCannotCarry) {
  const std::string rows[] = {
      "vindle",
      "./vindle",
      "",
      "/opt/a=b/vindle",
      std::string("/opt/\x01/vindle"),
      "/opt/\xff\xfe/vindle",
      "/opt/\xc3/vindle",
  };
  // Each row must fail: names without a leading slash, the empty path, a path with "=", a control
  // character, and bytes that do not form valid UTF-8; every error starts with the same fixed
  // prefix.
  for (const std::string& program : rows) {
    Result<std::string> text = desktop_entry_text(program);
    ASSERT_FALSE(text.ok()) << program;
    EXPECT_EQ(text.error().rfind("La ruta del programa no sirve para el inicio automático: ", 0),
              0u);
  }
  // Non-ASCII UTF-8 and spaces are accepted; they are quoted, not refused.
  EXPECT_TRUE(desktop_entry_text("/opt/Programas/Viñedo ✓/vindle").ok());
}

TEST_F(AutostartTest, EntryPathFollowsXdgConfigHome) {
  SavedEnv config("XDG_CONFIG_HOME"), home("HOME");
  setenv("XDG_CONFIG_HOME", (root_ / "config/").c_str(), 1);
  // The value's trailing slash must not leave a doubled separator in the result.
  EXPECT_EQ(autostart_entry_path(), (root_ / "config/autostart/vindle.desktop").string());
  // A relative value is not a base directory by the XDG rules; the home directory's is used.
  setenv("XDG_CONFIG_HOME", "relative/config", 1);
  setenv("HOME", root_.c_str(), 1);
  EXPECT_EQ(autostart_entry_path(), (root_ / ".config/autostart/vindle.desktop").string());
  unsetenv("XDG_CONFIG_HOME");
  // With the variable unset, the home directory's .config is used as well.
  EXPECT_EQ(autostart_entry_path(), (root_ / ".config/autostart/vindle.desktop").string());
}

TEST_F(AutostartTest, EnableDisableAndQuery) {
  fs::path entry = root_ / "config/autostart/vindle.desktop";
  Autostart autostart(entry.string(), "/usr/bin/vindle");

  EXPECT_FALSE(autostart.is_enabled().value());
  ASSERT_TRUE(autostart.enable().ok());
  EXPECT_TRUE(autostart.is_enabled().value());
  // The missing parent directories are created with owner-only permissions, checked on the topmost
  // one created.
  EXPECT_EQ((fs::status(root_ / "config").permissions() & fs::perms::all), fs::perms::owner_all);
  EXPECT_NE(read_file(entry).find("\nExec=/usr/bin/vindle --autostart\n"), std::string::npos);

  // Enabling again replaces the entry and leaves no temporary file beside it.
  ASSERT_TRUE(autostart.enable().ok());
  std::vector<fs::path> files;
  for (const auto& file : fs::directory_iterator(entry.parent_path())) files.push_back(file);
  EXPECT_EQ(files, std::vector<fs::path>{entry});

  ASSERT_TRUE(autostart.disable().ok());
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_FALSE(autostart.is_enabled().value());
  // Disabling when no entry exists still succeeds.
  EXPECT_TRUE(autostart.disable().ok());
}

TEST_F(AutostartTest, AnEntryTheDesktopWasToldToSkipIsNotEnabled) {
  fs::path entry = root_ / "vindle.desktop";
  Autostart autostart(entry.string(), "/usr/bin/vindle");
  // is_enabled reads the file: an entry that exists but carries either key in its [Desktop Entry]
  // group counts as off.
  for (const char* line : {"Hidden=true", "X-GNOME-Autostart-enabled=false"}) {
    std::ofstream(entry) << "[Desktop Entry]\nType=Application\nExec=/usr/bin/vindle\n"
                         << line << "\n";
    EXPECT_FALSE(autostart.is_enabled().value()) << line;
  }
  // The same keys in another group are not the entry's.
  std::ofstream(entry)
      << "[Desktop Entry]\nExec=/usr/bin/vindle\n[Desktop Action x]\nHidden=true\n";
  EXPECT_TRUE(autostart.is_enabled().value());
}

TEST_F(AutostartTest, ErrorsComeBackAndLoseNothing) {
  // The autostart directory's place is taken by a file.
  std::ofstream(root_ / "autostart") << "not a directory";
  Autostart autostart((root_ / "autostart/vindle.desktop").string(), "/usr/bin/vindle");
  Status enabled = autostart.enable();
  ASSERT_FALSE(enabled.ok());
  EXPECT_EQ(enabled.error().rfind("No se pudo activar el inicio automático: ", 0), 0u);
  // A failed enable leaves the file that blocks the directory as it was.
  EXPECT_EQ(read_file(root_ / "autostart"), "not a directory");

  Autostart bad_program((root_ / "vindle.desktop").string(), "/opt/a=b/vindle");
  // A program path the Exec line cannot carry fails before anything is written, so no entry
  // appears.
  EXPECT_FALSE(bad_program.enable().ok());
  EXPECT_FALSE(fs::exists(root_ / "vindle.desktop"));
}

// The entry is read back by GLib's desktop-entry launcher, the one desktop sessions use to run
// autostart entries: a program at an awkward path must start with exactly "--autostart". (GLib
// looks for the program before it collapses "%%", so a path with % is left to the quoting table.)
TEST_F(AutostartTest, ADesktopStartsTheProgramAtAnAwkwardPathWithTheOneArgument) {
  // The directory name gathers the characters the quoting table treats specially, except %, which
  // the comment above leaves to that table.
  fs::path dir = root_ / "Mis programas \"raros\" $HOME `id` a\\b it's; (x) & <y> | ~z #1 *?";
  fs::create_directories(dir);
  fs::path program = dir / "vindle app";
  fs::path out = root_ / "args.txt";
  // The script writes $0 and each argument on its own line, so the expected text proves both the
  // exact program path and that "--autostart" was the only argument.
  std::ofstream(program) << "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" << out.string() << "'\n";
  fs::permissions(program, fs::perms::owner_all);

  fs::path entry = root_ / "autostart/vindle.desktop";
  ASSERT_TRUE(Autostart(entry.string(), program.string()).enable().ok());

  GDesktopAppInfo* info = g_desktop_app_info_new_from_filename(entry.c_str());
  ASSERT_NE(info, nullptr) << read_file(entry);
  GPid pid = 0;
  GError* error = nullptr;
  // G_SPAWN_DO_NOT_REAP_CHILD keeps the child for waitpid below; the callback stores its pid
  // through the user-data pointer.
  gboolean launched = g_desktop_app_info_launch_uris_as_manager(
      info, nullptr, nullptr, G_SPAWN_DO_NOT_REAP_CHILD, nullptr, nullptr,
      [](GDesktopAppInfo*, GPid child, gpointer data) { *static_cast<GPid*>(data) = child; }, &pid,
      &error);
  g_object_unref(info);
  ASSERT_TRUE(launched) << error->message;
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

  EXPECT_EQ(read_file(out), program.string() + "\n--autostart\n");
}

class AutostartPagesTest : public testing::SimApp {};

TEST_F(AutostartPagesTest, PagesQueryEnableAndDisable) {
  ::vindle::testing::TempDir dir;
  const std::string entry = (dir.path() / "autostart/vindle.desktop").string();
  AppBuilder builder;
  // The service is given a factory that builds an Autostart on the temporary entry path, so the
  // page calls below touch only that directory.
  builder.service(make_autostart_service([entry] { return Autostart(entry, "/usr/bin/vindle"); }));
  start(std::move(builder));

  EXPECT_EQ(invoke("main", "autostart.is_enabled").value(), false);
  EXPECT_TRUE(invoke("main", "autostart.enable").ok());
  EXPECT_EQ(invoke("main", "autostart.is_enabled").value(), true);
  EXPECT_TRUE(fs::exists(entry));
  EXPECT_TRUE(invoke("main", "autostart.disable").ok());
  EXPECT_EQ(invoke("main", "autostart.is_enabled").value(), false);
}

}  // namespace
}  // namespace vindle
