// The pages' content security policy: the program's own scripts (and those whose hashes the table
// carries), the configured Drive endpoints' origins and nothing that a note could use to run or
// load something else.
#include "config/content_policy.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vindle {
namespace {

std::string policy(const GoogleEndpoints& google, std::vector<std::string_view> hashes = {}) {
  const EmbeddedAssetTable table{{}, hashes, {}};
  RuntimeConfig config = build_default_config();
  config.google = google;
  return content_security_policy(AssetProvider(table), config);
}

GoogleEndpoints endpoints(std::string drive, std::string upload) {
  GoogleEndpoints google = build_default_config().google;
  google.drive_url = std::move(drive);
  google.upload_url = std::move(upload);
  return google;
}

TEST(ContentPolicyTest, TheProgramsOwnDefaultsGrantGoogleOnceAndNothingElse) {
  EXPECT_EQ(policy(build_default_config().google, {"'sha256-AAAA'", "'sha256-BBBB'"}),
            "default-src 'self'; script-src 'self' 'sha256-AAAA' 'sha256-BBBB'; "
            "style-src 'self' 'unsafe-inline'; img-src 'self' https: data:; "
            "font-src 'self' data:; connect-src 'self' https://www.googleapis.com; "
            "object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'");
}

TEST(ContentPolicyTest, ConnectionsGoOnlyToTheConfiguredEndpointsOrigins) {
  struct Row {
    std::string drive, upload, connect;
  };
  const std::vector<Row> rows = {
      {"http://127.0.0.1:4100/drive/v3", "http://127.0.0.1:4100/upload/drive/v3",
       "connect-src 'self' http://127.0.0.1:4100;"},
      {"http://127.0.0.1:4100/drive/v3", "http://localhost:4200?x",
       "connect-src 'self' http://127.0.0.1:4100 http://localhost:4200;"},
      // What is no http(s) origin, or would add a source or a directive of its own, grants nothing.
      {"ftp://example.test/drive", "https://", "connect-src 'self';"},
      {"https://a.test *;script-src *", "https://b.test 'unsafe-eval'", "connect-src 'self';"},
  };
  for (const Row& row : rows) {
    const std::string text = policy(endpoints(row.drive, row.upload));
    EXPECT_NE(text.find(row.connect), std::string::npos) << text;
    EXPECT_NE(text.find("script-src 'self';"), std::string::npos) << text;
  }
}

}  // namespace
}  // namespace vindle
