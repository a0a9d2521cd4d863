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

#include "base/child_environment.h"
#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

namespace fs = std::filesystem;

// A default handler of our own for https, declared the way desktops do (mimeapps.list), so the
// address reaches it as one argument and no browser starts. It gets the environment the program
// was started with: not the renderer variable the program set for itself, the user's value of a
// variable the program changed.
TEST(GioLauncher, HandsTheAddressToTheDefaultHandlerInTheStartingEnvironment) {
  std::string pattern = (fs::temp_directory_path() / "vindle-opener-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  fs::path root = pattern;
  fs::path out = root / "opened.txt";
  fs::create_directories(root / "data/applications");
  fs::create_directories(root / "config");
  fs::path handler = root / "handler.sh";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << out.string() << ".tmp'\n"
                         << "env > '" << out.string() << ".env'\n"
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

  ::unsetenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  ::setenv("VINDLE_TEST_USERS_OWN", "user", 1);
  set_own_variable("WEBKIT_DISABLE_DMABUF_RENDERER", "1");
  set_own_variable("VINDLE_TEST_USERS_OWN", "program");

  const std::string url = "https://example.com/a b?x=$(id)&y=`id`;z";
  Status opened = make_gio_launcher()->open(url);
  ASSERT_TRUE(opened.ok()) << opened.error();

  // A deadline for the handler's file only: a busy machine may take long to start it.
  const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(2);
  while (!fs::exists(out) && std::chrono::steady_clock::now() < until) {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  std::ifstream in(out);
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_EQ(text.str(), url + "\n");
  std::ifstream env_in(out.string() + ".env");
  std::stringstream env;
  env << env_in.rdbuf();
  EXPECT_EQ(env.str().find("WEBKIT_DISABLE_DMABUF_RENDERER="), std::string::npos) << env.str();
  EXPECT_NE(("\n" + env.str()).find("\nVINDLE_TEST_USERS_OWN=user\n"), std::string::npos) << env.str();
  fs::remove_all(root);
}

}  // namespace
}  // namespace vindle::platform
