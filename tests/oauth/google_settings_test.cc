// Endpoint settings: Google's addresses unless the environment points elsewhere.
#include "oauth/google_settings.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace vindle {
namespace {

// Each variable overrides only its own endpoint, and an empty value counts as unset. The variables
// are removed at the end, so later code in the process sees the defaults.
TEST(GoogleSettings, EnvironmentOverridesEachEndpointAlone) {
  ::unsetenv("VINDLE_GOOGLE_TOKEN_URL");
  ::unsetenv("VINDLE_GOOGLE_AUTH_URL");
  ::setenv("VINDLE_GOOGLE_REVOKE_URL", "", 1);
  // Token and auth are unset here, so both fall back to Google's addresses.
  GoogleEndpoints endpoints = google_endpoints();
  EXPECT_EQ(endpoints.token_url, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(endpoints.revoke_url, "https://oauth2.googleapis.com/revoke") << "empty means unset";
  EXPECT_EQ(endpoints.auth_url, "https://accounts.google.com/o/oauth2/v2/auth");

  ::setenv("VINDLE_GOOGLE_TOKEN_URL", "http://127.0.0.1:9/token", 1);
  endpoints = google_endpoints();
  EXPECT_EQ(endpoints.token_url, "http://127.0.0.1:9/token");
  EXPECT_EQ(endpoints.revoke_url, "https://oauth2.googleapis.com/revoke");
  ::unsetenv("VINDLE_GOOGLE_TOKEN_URL");
  ::unsetenv("VINDLE_GOOGLE_REVOKE_URL");
}

}  // namespace
}  // namespace vindle
