// The GTK backend's launcher: GIO's default handler for an address's scheme. Needs no display.
#include <glib.h>
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

namespace fs = std::filesystem;

// A default handler of our own for https, declared the way desktops do (mimeapps.list), so the
// address reaches it as one argument and no browser starts.
TEST(GioLauncher, HandsTheAddressToTheDefaultHandlerAsOneArgument) {
  std::string pattern = (fs::temp_directory_path() / "vindle-opener-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  fs::path out = root / "opened.txt";
  fs::create_directories(root / "data/applications");
  fs::create_directories(root / "config");
  fs::path handler = root / "handler.sh";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out.string() << ".tmp'\n"
                         << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
  fs::permissions(handler, fs::perms::owner_all);
  std::ofstream(root / "data/applications/vindle-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test\nExec=" << handler.string()
      << " %u\nMimeType=x-scheme-handler/https;\n";
  std::ofstream(root / "config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/https=vindle-test-browser.desktop\n";
  setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
  // GLib reads these once per process; ctest gives every test a process of its own.
  if (g_get_user_config_dir() != (root / "config").string() ||
      g_get_user_data_dir() != (root / "data").string()) {
    fs::remove_all(root);
    GTEST_SKIP() << "GLib's user directories were read earlier in this process";
  }
  // GIO starts the handler detached; adopt it so that it can be reaped here.
  ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);

  const std::string url = "https://example.com/a b?x=$(id)&y=`id`;z";
  Status opened = make_gio_launcher()->open(url);
  ASSERT_TRUE(opened.ok()) << opened.error();

  for (int i = 0; i < 500 && !fs::exists(out); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), url + "\n");
  fs::remove_all(root);
}

}  // namespace
}  // namespace vindle::platform
