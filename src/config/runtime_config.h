// The settings the program reads once at start-up: the Google OAuth client, Google's endpoints, the
// updater's manifest address and public key, and an extra certificate file for TLS.
//
// Each setting has a default fixed by the build and may be replaced at run time by its
// environment variable (an unset or empty variable keeps the default), so one build serves
// production, tests and development:
// - VINDLE_GOOGLE_CLIENT_ID, VINDLE_GOOGLE_CLIENT_SECRET: the CMake cache settings (empty);
// - VINDLE_GOOGLE_TOKEN_URL, _REVOKE_URL, _AUTH_URL, _DRIVE_URL, _UPLOAD_URL: Google's own;
// - VINDLE_UPDATER_ENDPOINT, VINDLE_UPDATER_PUBKEY: the CMake cache settings (empty); a build
//   that compiles either in keeps both as compiled, whatever the environment says;
// - VINDLE_EXTRA_CA_FILE: none.
//
// An empty client means local-only use; an empty updater endpoint or key means the updater is not
// configured. Both are valid builds. The value is read once by start-up and is immutable after
// that; pages get the part they need as `__VINDLE_HOST__.config` (docs/page-host.md). Pure
// functions and plain values: safe on any thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vindle {

struct GoogleEndpoints {
  std::string token_url;   // OAuth 2.0 token endpoint (POST, form body)
  std::string revoke_url;  // OAuth 2.0 revocation endpoint (POST, form body)
  std::string auth_url;    // authorisation page opened in the system browser
  std::string drive_url;   // Drive API v3 base (search, download)
  std::string upload_url;  // Drive upload API v3 base (create, update)
};

inline constexpr std::string_view kGoogleTokenUrl = "https://oauth2.googleapis.com/token";
inline constexpr std::string_view kGoogleRevokeUrl = "https://oauth2.googleapis.com/revoke";
inline constexpr std::string_view kGoogleAuthUrl = "https://accounts.google.com/o/oauth2/v2/auth";
inline constexpr std::string_view kGoogleDriveUrl = "https://www.googleapis.com/drive/v3";
inline constexpr std::string_view kGoogleUploadUrl = "https://www.googleapis.com/upload/drive/v3";

struct RuntimeConfig {
  std::string google_client_id;
  std::string google_client_secret;
  GoogleEndpoints google;
  std::string updater_endpoint;    // the update manifest's address
  std::string updater_public_key;  // Base64 of the minisign public-key file
  // A PEM file of certificate authorities trusted by the program's own HTTPS requests in
  // addition to the system's store; empty: the system's store alone.
  std::string extra_ca_file;

  bool updater_configured() const {
    return !updater_endpoint.empty() && !updater_public_key.empty();
  }
};

// The value of one environment variable, or nullptr when it is unset.
using EnvironmentLookup = std::function<const char*(const char* name)>;

// The process environment.
const char* process_environment(const char* name);

// The build's defaults, no variable consulted.
RuntimeConfig build_default_config();

// The build's defaults, each replaced by its variable when that is set and not empty.
RuntimeConfig read_runtime_config(const EnvironmentLookup& lookup = process_environment);

// `defaults` with the variables applied by the rule above; read_runtime_config() passes the
// build's own defaults.
RuntimeConfig apply_environment(RuntimeConfig defaults, const EnvironmentLookup& lookup);

// What every page receives as `__VINDLE_HOST__.config`: googleClientId, googleClientSecret,
// googleAuthUrl, googleDriveUrl, googleUploadUrl (strings) and updaterConfigured (boolean).
nlohmann::ordered_json page_config(const RuntimeConfig& config);

}  // namespace vindle
