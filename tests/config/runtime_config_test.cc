// The run-time configuration: the build's defaults, each replaced by its variable when that is set
// and not empty, and what the pages receive of it.
#include "config/runtime_config.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

// Adapts a map to the EnvironmentLookup signature: a name not in the map reads as nullptr, as an
// unset variable would. The lambda holds the map by reference, so the map must outlive the lookup.
EnvironmentLookup lookup_in(const std::map<std::string, std::string>& environment) {
  return [&environment](const char* name) -> const char* {
    const auto it = environment.find(name);
    return it == environment.end() ? nullptr : it->second.c_str();
  };
}

// Reads a configuration from the given map through the lookup instead of the process environment.
RuntimeConfig read(const std::map<std::string, std::string>& environment) {
  return read_runtime_config(lookup_in(environment));
}

// Every setting, in the order of the variables.
std::vector<std::string> settings(const RuntimeConfig& c) {
  // The order matches the variables array in EachVariableReplacesItsSettingAlone, so index i there
  // names the setting at index i here.
  return {c.google_client_id,   c.google_client_secret, c.google.token_url,  c.google.revoke_url,
          c.google.auth_url,    c.google.drive_url,     c.google.upload_url, c.updater_endpoint,
          c.updater_public_key, c.extra_ca_file};
}

TEST(RuntimeConfig, WithoutVariablesTheBuildDefaultsHold) {
  const RuntimeConfig config = read({});
  // The Google endpoints default to the public services even when nothing is set; only the CA file
  // path defaults to empty.
  EXPECT_EQ(config.google.token_url, "https://oauth2.googleapis.com/token");
  EXPECT_EQ(config.google.revoke_url, "https://oauth2.googleapis.com/revoke");
  EXPECT_EQ(config.google.auth_url, "https://accounts.google.com/o/oauth2/v2/auth");
  EXPECT_EQ(config.google.drive_url, "https://www.googleapis.com/drive/v3");
  EXPECT_EQ(config.google.upload_url, "https://www.googleapis.com/upload/drive/v3");
  EXPECT_EQ(config.extra_ca_file, "");
  // The client and the updater are the build's own settings, empty unless the build sets them.
  EXPECT_EQ(settings(config), settings(build_default_config()));
}

TEST(RuntimeConfig, EachVariableReplacesItsSettingAlone) {
  const char* const variables[] = {"VINDLE_GOOGLE_CLIENT_ID",  "VINDLE_GOOGLE_CLIENT_SECRET",
                                   "VINDLE_GOOGLE_TOKEN_URL",  "VINDLE_GOOGLE_REVOKE_URL",
                                   "VINDLE_GOOGLE_AUTH_URL",   "VINDLE_GOOGLE_DRIVE_URL",
                                   "VINDLE_GOOGLE_UPLOAD_URL", "VINDLE_UPDATER_ENDPOINT",
                                   "VINDLE_UPDATER_PUBKEY",    "VINDLE_EXTRA_CA_FILE"};
  // What an empty environment yields is the baseline each variable's run is compared against.
  const std::vector<std::string> defaults = settings(read({}));
  for (size_t i = 0; i < std::size(variables); ++i) {
    SCOPED_TRACE(variables[i]);
    std::vector<std::string> expected = defaults;
    const RuntimeConfig built = build_default_config();
    // An updater variable changes nothing when the build compiled in an endpoint or a key; then
    // the expected row stays the defaults.
    const bool pinned_updater = std::string_view(variables[i]).starts_with("VINDLE_UPDATER_") &&
                                !(built.updater_endpoint.empty() && built.updater_public_key.empty());
    // One value serves every variable, so for i = 5 only the drive URL slot differs from the
    // defaults.
    if (!pinned_updater) expected[i] = "http://127.0.0.1:9/x";
    // Setting one variable must change its own slot alone and leave the other nine as they were.
    EXPECT_EQ(settings(read({{variables[i], "http://127.0.0.1:9/x"}})), expected);
    // An empty variable is no variable.
    EXPECT_EQ(settings(read({{variables[i], ""}})), defaults);
  }
}

TEST(RuntimeConfig, AnUpdaterCompiledInIgnoresTheVariables) {
  const std::map<std::string, std::string> environment = {
      {"VINDLE_UPDATER_ENDPOINT", "https://127.0.0.1:9/updates/latest.json"},
      {"VINDLE_UPDATER_PUBKEY", "Rk9SR0VE"},
      {"VINDLE_GOOGLE_CLIENT_ID", "id.apps"}};
  struct Row {
    std::string endpoint, key;
  };
  // A compiled key, a compiled endpoint, or both: the build's pair stands.
  for (const Row& compiled : {Row{"https://example.org/updates/latest.json", "UlBL"},
                              Row{"", "UlBL"}, Row{"https://example.org/updates/latest.json", ""}}) {
    // Labels any failure with the compiled pair in force for that row.
    SCOPED_TRACE(compiled.endpoint + " " + compiled.key);
    RuntimeConfig defaults = build_default_config();
    defaults.updater_endpoint = compiled.endpoint;
    defaults.updater_public_key = compiled.key;
    // apply_environment takes the defaults as an argument, so each row can pose as a build with
    // its own compiled pair.
    const RuntimeConfig config = apply_environment(defaults, lookup_in(environment));
    EXPECT_EQ(config.updater_endpoint, compiled.endpoint);
    // Each row keeps its compiled pair exactly, the empty half too: with an endpoint but no key,
    // the key stays empty and the key variable is not read into it.
    EXPECT_EQ(config.updater_public_key, compiled.key);
    // Other settings still follow their variables.
    EXPECT_EQ(config.google_client_id, "id.apps");
  }
  // A build with neither takes both from the environment.
  RuntimeConfig defaults = build_default_config();
  defaults.updater_endpoint.clear();
  defaults.updater_public_key.clear();
  // Only when both compiled values are empty do both updater variables apply.
  const RuntimeConfig config = apply_environment(defaults, lookup_in(environment));
  EXPECT_EQ(config.updater_endpoint, "https://127.0.0.1:9/updates/latest.json");
  EXPECT_EQ(config.updater_public_key, "Rk9SR0VE");
}

TEST(RuntimeConfig, PagesGetTheClientTheEndpointsAndWhetherUpdatesAreConfigured) {
  RuntimeConfig config = read({{"VINDLE_GOOGLE_CLIENT_ID", "id.apps"},
                               {"VINDLE_GOOGLE_CLIENT_SECRET", "s3cr3t"},
                               {"VINDLE_GOOGLE_DRIVE_URL", "http://127.0.0.1:9/drive/v3"},
                               {"VINDLE_EXTRA_CA_FILE", "/tmp/ca.pem"}});
  // The endpoint is set without a key to show that half a pair reads as not configured.
  config.updater_endpoint = "http://127.0.0.1:9/updates/latest.json";
  config.updater_public_key.clear();
  // The page receives the client id and secret, the auth, drive and upload URLs and the updater
  // flag; the token and revoke URLs, the updater values and the CA file path are left out.
  EXPECT_EQ(page_config(config),
            json({{"googleClientId", "id.apps"},
                  {"googleClientSecret", "s3cr3t"},
                  {"googleAuthUrl", "https://accounts.google.com/o/oauth2/v2/auth"},
                  {"googleDriveUrl", "http://127.0.0.1:9/drive/v3"},
                  {"googleUploadUrl", "https://www.googleapis.com/upload/drive/v3"},
                  {"updaterConfigured", false}}));
  // Configured only with both the endpoint and the key.
  config.updater_public_key = "RWQ=";
  // With both halves present updater_configured() is true and the page's flag follows it.
  EXPECT_TRUE(config.updater_configured());
  EXPECT_EQ(page_config(config)["updaterConfigured"], true);
  // Clearing the endpoint while the key stays set turns the flag off again, so either empty half
  // is enough.
  config.updater_endpoint.clear();
  EXPECT_EQ(page_config(config)["updaterConfigured"], false);
}

}  // namespace
}  // namespace vindle
