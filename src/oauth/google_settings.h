// Where the program reaches Google, and the OAuth client it was built with.
//
// The three endpoint addresses default to Google's own and can be pointed elsewhere (tests use a
// fake server on 127.0.0.1) through the environment variables VINDLE_GOOGLE_TOKEN_URL,
// VINDLE_GOOGLE_REVOKE_URL and VINDLE_GOOGLE_AUTH_URL. The client id and secret are fixed when
// the program is built (CMake cache variables VINDLE_GOOGLE_CLIENT_ID and
// VINDLE_GOOGLE_CLIENT_SECRET, empty by default: the program then offers local-only use).
// Everything here is read-only after start-up and safe to call from any thread.
#pragma once

#include <string>
#include <string_view>

namespace vindle {

struct GoogleEndpoints {
  std::string token_url;   // OAuth 2.0 token endpoint (POST, form body)
  std::string revoke_url;  // OAuth 2.0 revocation endpoint (POST, form body)
  std::string auth_url;    // authorisation page opened in the system browser
};

inline constexpr std::string_view kGoogleTokenUrl = "https://oauth2.googleapis.com/token";
inline constexpr std::string_view kGoogleRevokeUrl = "https://oauth2.googleapis.com/revoke";
inline constexpr std::string_view kGoogleAuthUrl = "https://accounts.google.com/o/oauth2/v2/auth";

// Google's addresses, each replaced by its environment variable when that is set and not empty.
// Read afresh on every call so that tests can point a running process elsewhere.
GoogleEndpoints google_endpoints();

// The build-time OAuth client; empty texts when the build did not set them.
std::string_view google_client_id();
std::string_view google_client_secret();

}  // namespace vindle
