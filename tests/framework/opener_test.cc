#include "framework/opener.h"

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
#include <vector>

#include "framework/service_sim_app.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

TEST(CheckOpenableUrl, OpensOnlyWebMailAndTelephoneAddresses) {
  const char* allowed[] = {
      "https://example.com/", "http://127.0.0.1:8080/a?b=c#d",
      "HTTPS://EXAMPLE.COM",  "mailto:ana@example.com?subject=Hola%20che",
      "tel:+541112345678",    "https://example.com/a b",
  };
  for (const char* url : allowed) EXPECT_TRUE(check_openable_url(url).ok()) << url;

  const char* refused[] = {
      "",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "vindle://localhost/index.html",
      "ftp://example.com/",
      "data:text/html,hola",
      "smb://server/share",
      "x-scheme-handler:foo",
      "/usr/bin/xterm",
      "https:",
      "https:/example.com",
      "https:///etc/passwd",
      "mailto:",
      "tel:",
      ":https://example.com",
      "https://example.com/\nrm -rf /",
      "https://exam\tple.com/",
      "https\x7f://example.com/",
  };
  for (const char* url : refused) {
    Status checked = check_openable_url(url);
    ASSERT_FALSE(checked.ok()) << url;
    EXPECT_EQ(checked.error().rfind("No se puede abrir esta dirección", 0), 0u);
  }
}

TEST(Opener, HandsOnlyAllowedAddressesToTheLauncher) {
  std::vector<std::string> launched;
  Opener opener([&](const std::string& url) {
    launched.push_back(url);
    return ok_status();
  });
  EXPECT_TRUE(opener.open_url("https://example.com/").ok());
  EXPECT_FALSE(opener.open_url("file:///etc/passwd").ok());
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/"});

  Opener failing(
      [](const std::string&) { return Status::failure("No se pudo abrir: sin navegador"); });
  Status opened = failing.open_url("mailto:ana@example.com");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "No se pudo abrir: sin navegador");
}

// Through the bridge and through the views' navigation policy, which takes the links that leave
// our pages (target "_blank", Ctrl or Shift held, or none of these).
class OpenerPagesTest : public testing::SimApp {
 protected:
  void SetUp() override {
    AppBuilder builder;
    builder.service(make_url_opener_service([this](const std::string& url) {
      launched_.push_back(url);
      return ok_status();
    }));
    start(std::move(builder));
  }
  std::vector<std::string> launched_;
};

TEST_F(OpenerPagesTest, PagesAndLinksReachTheDesktopOnlyWithAllowedAddresses) {
  EXPECT_TRUE(invoke("main", "opener.open_url", {{"url", "https://example.com/"}}).ok());
  EXPECT_EQ(invoke("main", "opener.open_url", {{"url", "file:///etc/passwd"}})
                .error()
                .rfind("No se puede abrir esta dirección", 0),
            0u);
  sim_->page_navigate("main", "mailto:ana@example.com");
  sim_->page_navigate("main", "javascript:alert(1)");
  EXPECT_EQ(launched_,
            (std::vector<std::string>{"https://example.com/", "mailto:ana@example.com"}));
}

// The GIO launcher with a default handler of our own for https, declared the way desktops do
// (mimeapps.list), so the address reaches it as one argument and no browser starts.
TEST(Opener, GioLauncherHandsTheAddressToTheDefaultHandlerAsOneArgument) {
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
  Status opened = make_gio_url_launcher()(url);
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
}  // namespace vindle
