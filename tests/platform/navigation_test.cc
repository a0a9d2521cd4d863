#include "platform/navigation.h"

#include <gtest/gtest.h>

namespace vindle::platform {
namespace {

constexpr auto kAllow = NavigationDecision::kAllow;
constexpr auto kDownload = NavigationDecision::kDownload;
constexpr auto kOpen = NavigationDecision::kOpenExternal;
constexpr auto kBlock = NavigationDecision::kBlock;

TEST(NavigationTest, DecidesByAddressAndByWhoStartedIt) {
  struct Case {
    const char* url;
    bool click;       // a person clicked a link
    bool new_window;  // target "_blank", window.open()
    NavigationDecision want;
  };
  const Case cases[] = {
      // Our pages load in the view, whoever asks; never in a new window.
      {"vindle://localhost/index.html", false, false, kAllow},
      {"vindle://localhost/index.html?w=quick", true, false, kAllow},
      {"VINDLE://LOCALHOST/", false, false, kAllow},
      {"vindle://localhost", false, false, kAllow},
      {"vindle://localhost/index.html", true, true, kBlock},
      {"vindle://localhost.evil/x", true, false, kBlock},
      {"vindle://localhost:81/x", true, false, kBlock},
      {"vindle://other/x", true, false, kBlock},
      // A person's click on a web, mail or phone link goes to the opener, in place or not.
      {"https://accounts.google.com/o/oauth2", true, false, kOpen},
      {"HTTP://example.com", true, true, kOpen},
      {"mailto:ana@example.com", true, false, kOpen},
      {"tel:+5491100000000", true, true, kOpen},
      // A frame's own load, a script's navigation, a form: cancelled without a word.
      {"http://127.0.0.1:8080/", false, false, kBlock},
      {"https://example.com/", false, true, kBlock},
      {"mailto:ana@example.com", false, false, kBlock},
      // Never openable, clicked or not.
      {"file:///etc/passwd", true, false, kBlock},
      {"javascript:alert(1)", true, false, kBlock},
      {"about:blank", false, false, kBlock},
      {"", true, false, kBlock},
      // Blobs our pages made are their downloads; anyone else's are not ours to save.
      {"blob:vindle://localhost/4f1c-77aa", true, false, kDownload},
      {"blob:vindle://localhost/4f1c-77aa", false, true, kDownload},
      {"BLOB:VINDLE://LOCALHOST/x", false, false, kDownload},
      {"blob:https://example.com/4f1c", true, false, kBlock},
      {"blob:vindle://localhost.evil/4f1c", true, false, kBlock},
      {"blob:null/4f1c", false, false, kBlock},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(
        decide_navigation({.url = c.url, .user_link_click = c.click, .new_window = c.new_window}),
        c.want)
        << c.url << " click=" << c.click << " new_window=" << c.new_window;
  }
}

}  // namespace
}  // namespace vindle::platform
