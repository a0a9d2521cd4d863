// Endpoint settings read from the environment, client settings compiled in.
#include "oauth/google_settings.h"

#include <cstdlib>

#ifndef VINDLE_GOOGLE_CLIENT_ID
// Without the build-time definitions, the client id and secret are empty texts.
#define VINDLE_GOOGLE_CLIENT_ID ""
#endif
#ifndef VINDLE_GOOGLE_CLIENT_SECRET
#define VINDLE_GOOGLE_CLIENT_SECRET ""
#endif

namespace vindle {
namespace {

std::string setting(const char* variable, std::string_view fallback) {
  const char* value = std::getenv(variable);
  // Unset and empty both fall back, so VINDLE_GOOGLE_TOKEN_URL= keeps Google's address.
  if (value == nullptr || *value == '\0') return std::string(fallback);
  // The variable's text is copied into the result rather than kept as a pointer into the
  // environment.
  return value;
}

}  // namespace

GoogleEndpoints google_endpoints() {
  return GoogleEndpoints{
      .token_url = setting("VINDLE_GOOGLE_TOKEN_URL", kGoogleTokenUrl),
      .revoke_url = setting("VINDLE_GOOGLE_REVOKE_URL", kGoogleRevokeUrl),
      .auth_url = setting("VINDLE_GOOGLE_AUTH_URL", kGoogleAuthUrl),
  };
}

std::string_view google_client_id() { return VINDLE_GOOGLE_CLIENT_ID; }
std::string_view google_client_secret() { return VINDLE_GOOGLE_CLIENT_SECRET; }

}  // namespace vindle
