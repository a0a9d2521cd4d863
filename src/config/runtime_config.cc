// The build's defaults (compile definitions set by CMake) and their environment overrides.
#include "config/runtime_config.h"

#include <array>
#include <cstdlib>

#ifndef VINDLE_GOOGLE_CLIENT_ID
// With no definition from the build, each value falls back to an empty string, leaving that field
// empty in build_default_config.
#define VINDLE_GOOGLE_CLIENT_ID ""
#endif
#ifndef VINDLE_GOOGLE_CLIENT_SECRET
#define VINDLE_GOOGLE_CLIENT_SECRET ""
#endif
#ifndef VINDLE_UPDATER_ENDPOINT
#define VINDLE_UPDATER_ENDPOINT ""
#endif
#ifndef VINDLE_UPDATER_PUBKEY
#define VINDLE_UPDATER_PUBKEY ""
#endif

namespace vindle {
namespace {

// Ties an environment variable's name to the RuntimeConfig field it overrides, reached through a
// function that returns a reference into the config it is given.
struct Variable {
  const char* name;
  std::string& (*field)(RuntimeConfig&);
  // The updater's trust anchor: once the build compiled one in, nothing at run time replaces it.
  bool updater = false;
};

// apply_environment checks the entries in this order; the declared size must match the number of
// entries.
constexpr std::array<Variable, 10> kVariables = {{
    {"VINDLE_GOOGLE_CLIENT_ID",
     [](RuntimeConfig& c) -> std::string& { return c.google_client_id; }},
    {"VINDLE_GOOGLE_CLIENT_SECRET",
     [](RuntimeConfig& c) -> std::string& { return c.google_client_secret; }},
    {"VINDLE_GOOGLE_TOKEN_URL",
     [](RuntimeConfig& c) -> std::string& { return c.google.token_url; }},
    {"VINDLE_GOOGLE_REVOKE_URL",
     [](RuntimeConfig& c) -> std::string& { return c.google.revoke_url; }},
    {"VINDLE_GOOGLE_AUTH_URL", [](RuntimeConfig& c) -> std::string& { return c.google.auth_url; }},
    {"VINDLE_GOOGLE_DRIVE_URL",
     [](RuntimeConfig& c) -> std::string& { return c.google.drive_url; }},
    {"VINDLE_GOOGLE_UPLOAD_URL",
     [](RuntimeConfig& c) -> std::string& { return c.google.upload_url; }},
    {"VINDLE_UPDATER_ENDPOINT",
     [](RuntimeConfig& c) -> std::string& { return c.updater_endpoint; }, true},
    {"VINDLE_UPDATER_PUBKEY",
     [](RuntimeConfig& c) -> std::string& { return c.updater_public_key; }, true},
    {"VINDLE_EXTRA_CA_FILE", [](RuntimeConfig& c) -> std::string& { return c.extra_ca_file; }},
}};

}  // namespace

// Returns null for an unset variable, which apply_environment treats the same as an empty one.
const char* process_environment(const char* name) { return std::getenv(name); }

RuntimeConfig build_default_config() {
  return RuntimeConfig{
      .google_client_id = VINDLE_GOOGLE_CLIENT_ID,
      .google_client_secret = VINDLE_GOOGLE_CLIENT_SECRET,
      .google = {.token_url = std::string(kGoogleTokenUrl),
                 .revoke_url = std::string(kGoogleRevokeUrl),
                 .auth_url = std::string(kGoogleAuthUrl),
                 .drive_url = std::string(kGoogleDriveUrl),
                 .upload_url = std::string(kGoogleUploadUrl)},
      .updater_endpoint = VINDLE_UPDATER_ENDPOINT,
      .updater_public_key = VINDLE_UPDATER_PUBKEY,
      .extra_ca_file = {},
  };
}

// Starts from the compiled defaults, then lets the lookup override them.
RuntimeConfig read_runtime_config(const EnvironmentLookup& lookup) {
  return apply_environment(build_default_config(), lookup);
}

RuntimeConfig apply_environment(RuntimeConfig config, const EnvironmentLookup& lookup) {
  // A compiled endpoint or key pins both: a variable could otherwise point a release at another
  // server signed with another key.
  const bool updater_pinned =
      !config.updater_endpoint.empty() || !config.updater_public_key.empty();
  for (const Variable& variable : kVariables) {
    // If either compiled updater value is non-empty, both updater variables are skipped. For
    // example, with a compiled endpoint and no compiled key, VINDLE_UPDATER_PUBKEY is still
    // ignored and the key stays empty.
    if (variable.updater && updater_pinned) continue;
    const char* value = lookup(variable.name);
    // An empty value never clears a default; only a non-empty one replaces it.
    if (value != nullptr && *value != '\0') variable.field(config) = value;
  }
  return config;
}

// The page receives the Google client values and addresses, but for the updater only the result of
// updater_configured(), never its endpoint or key.
nlohmann::ordered_json page_config(const RuntimeConfig& config) {
  return {
      {"googleClientId", config.google_client_id},
      {"googleClientSecret", config.google_client_secret},
      {"googleAuthUrl", config.google.auth_url},
      {"googleDriveUrl", config.google.drive_url},
      {"googleUploadUrl", config.google.upload_url},
      {"updaterConfigured", config.updater_configured()},
  };
}

}  // namespace vindle
