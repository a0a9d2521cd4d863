/*
 * Tests the check that decides which addresses may leave the program for the desktop, at three
 * levels: `check_openable_url` on its own, an `Opener` that calls a launcher only after that check
 * passes, and a simulated app in which both the bridge command `opener.open_url` and a link
 * clicked in a page go through the same check. Each refusal starts with the same Spanish message.
 */
#include "framework/opener.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/service_sim_app.h"

namespace vindle {
namespace {

TEST(CheckOpenableUrl, OpensOnlyWebMailAndTelephoneAddresses) {
  // Only http, https, mailto and tel are allowed, and the scheme's letter case does not matter. A
  // space inside the path is accepted here, while a newline or tab is not.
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

// The launcher records what reaches it, so the refused file address must be absent from
// `launched`. This shows the check runs before the launcher is called.
TEST(Opener, HandsOnlyAllowedAddressesToTheLauncher) {
  std::vector<std::string> launched;
  Opener opener([&](const std::string& url) {
    launched.push_back(url);
    return ok_status();
  });
  EXPECT_TRUE(opener.open_url("https://example.com/").ok());
  EXPECT_FALSE(opener.open_url("file:///etc/passwd").ok());
  EXPECT_EQ(launched, std::vector<std::string>{"https://example.com/"});

  // A launcher that fails on an allowed address hands back its own status, and `open_url` returns
  // that text unchanged.
  Opener failing(
      [](const std::string&) { return Status::failure("No se pudo abrir: sin navegador"); });
  Status opened = failing.open_url("mailto:ana@example.com");
  ASSERT_FALSE(opened.ok());
  EXPECT_EQ(opened.error(), "No se pudo abrir: sin navegador");
}

// Through the bridge and through the views' navigation policy, which takes the links a person
// clicks out of our pages (target "_blank", Ctrl or Shift held, or none of these), to the
// platform's launcher.
class OpenerPagesTest : public testing::SimApp {
 protected:
  void SetUp() override {
    AppBuilder builder;
    builder.service(make_url_opener_service());
    start(std::move(builder));
  }
};

TEST_F(OpenerPagesTest, PagesAndLinksReachTheDesktopOnlyWithAllowedAddresses) {
  EXPECT_TRUE(invoke("main", "opener.open_url", {{"url", "https://example.com/"}}).ok());
  EXPECT_EQ(invoke("main", "opener.open_url", {{"url", "file:///etc/passwd"}})
                .error()
                .rfind("No se puede abrir esta dirección", 0),
            0u);
  // The clicked javascript link must not reach the launcher. `launched()` ends with just the
  // bridge's address and the mailto link, in the order they were given.
  sim_->page_navigate("main", {.url = "mailto:ana@example.com", .user_link_click = true});
  sim_->page_navigate("main", {.url = "javascript:alert(1)", .user_link_click = true});
  EXPECT_EQ(sim_->launched(),
            (std::vector<std::string>{"https://example.com/", "mailto:ana@example.com"}));
}

}  // namespace
}  // namespace vindle
