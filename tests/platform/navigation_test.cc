#include "platform/navigation.h"

#include <gtest/gtest.h>

namespace vindle::platform {
namespace {

TEST(NavigationTest, DecidesByScheme) {
  struct Case {
    const char* url;
    NavigationDecision want;
  };
  const Case cases[] = {
      {"vindle://localhost/index.html", NavigationDecision::kAllow},
      {"vindle://localhost/index.html?w=quick", NavigationDecision::kAllow},
      {"VINDLE://LOCALHOST/", NavigationDecision::kAllow},
      {"vindle://localhost", NavigationDecision::kAllow},
      {"vindle://localhost.evil/x", NavigationDecision::kBlock},
      {"vindle://localhost:81/x", NavigationDecision::kBlock},
      {"vindle://other/x", NavigationDecision::kBlock},
      {"https://accounts.google.com/o/oauth2", NavigationDecision::kOpenExternal},
      {"HTTP://example.com", NavigationDecision::kOpenExternal},
      {"mailto:ana@example.com", NavigationDecision::kOpenExternal},
      {"tel:+5491100000000", NavigationDecision::kOpenExternal},
      {"file:///etc/passwd", NavigationDecision::kBlock},
      {"javascript:alert(1)", NavigationDecision::kBlock},
      {"about:blank", NavigationDecision::kBlock},
      {"", NavigationDecision::kBlock},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(decide_navigation(c.url), c.want) << c.url;
  }
}

}  // namespace
}  // namespace vindle::platform
