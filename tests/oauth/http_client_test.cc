// The HTTP client against the fake Google server: a stop cuts a request off (before it is sent,
// or while the server holds it), and a file of extra certificate authorities is trusted beside
// the system's store.
#include "oauth/http_client.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <stop_token>
#include <string>
#include <thread>

#include "framework/test_dirs.h"
#include "oauth/fake_google.h"

namespace vindle {
namespace {

using namespace std::chrono_literals;

TEST(HttpClient, AStopRequestedBeforehandSendsNothing) {
  testing::FakeGoogle fake;
  ASSERT_TRUE(fake.running());
  std::stop_source stop;
  stop.request_stop();
  Result<HttpResponse> answer =
      post_form(fake.url("/token"), {{"grant_type", "refresh_token"}}, {.stop = stop.get_token()});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), kRequestCancelled);
  EXPECT_TRUE(fake.requests_to("/token").empty());
}

// The server never answers and the time limit is far away: only the stop can end the request,
// and the answer says that it did (a time-out would say so instead).
TEST(HttpClient, AStopCutsOffARequestTheServerHolds) {
  testing::FakeGoogle fake;
  ASSERT_TRUE(fake.running());
  fake.control({{"token", "hang"}});
  std::stop_source stop;
  std::thread quitter([&] {
    fake.requests_to("/token", 1);
    stop.request_stop();
  });
  Result<HttpResponse> answer = post_form(fake.url("/token"), {{"grant_type", "refresh_token"}},
                                          {.timeout = 10min, .stop = stop.get_token()});
  quitter.join();
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), kRequestCancelled);
}

// A certificate authority of the test's own, and a certificate for 127.0.0.1 that it signed.
class TestAuthority {
 public:
  explicit TestAuthority(const std::filesystem::path& dir) : dir_(dir) {
    const std::string d = dir.string();
    const std::string script =
        "set -e; cd '" + d +
        "'; "
        "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
        "  -subj '/CN=Vindle Test CA' -keyout ca.key -out ca.pem 2>/dev/null; "
        "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes "
        "  -subj '/CN=127.0.0.1' -keyout server.key -out server.csr 2>/dev/null; "
        "printf 'subjectAltName=IP:127.0.0.1\\n' > server.ext; "
        "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 "
        "  -extfile server.ext -out server.pem 2>/dev/null";
    made_ = std::system(script.c_str()) == 0;
  }
  bool made() const { return made_; }
  testing::FakeGoogle::Tls tls() const {
    return {(dir_ / "server.pem").string(), (dir_ / "server.key").string(),
            (dir_ / "ca.pem").string()};
  }

 private:
  std::filesystem::path dir_;
  bool made_ = false;
};

TEST(HttpClient, TrustsTheExtraAuthoritiesBesideTheSystemStore) {
  testing::TempDir temp;
  TestAuthority authority(temp.path());
  ASSERT_TRUE(authority.made()) << "openssl could not make the test certificates";
  testing::FakeGoogle fake(authority.tls());
  ASSERT_TRUE(fake.running());
  const std::string url = fake.url("/revoke");
  ASSERT_EQ(url.rfind("https://", 0), 0u);

  // The system's store alone does not know the test's authority.
  Result<HttpResponse> refused = post_form(url, {{"token", "t"}});
  ASSERT_FALSE(refused.ok());
  EXPECT_TRUE(fake.requests_to("/revoke").empty());

  Result<HttpResponse> answer =
      post_form(url, {{"token", "t"}}, {.extra_ca_file = authority.tls().ca_file});
  ASSERT_TRUE(answer.ok()) << answer.error();
  EXPECT_EQ(answer.value().status, 200);
  EXPECT_EQ(fake.requests_to("/revoke", 1).size(), 1u);

  // A file that cannot be read fails the request; it does not fall back to trusting less.
  Result<HttpResponse> missing =
      post_form(url, {{"token", "t"}}, {.extra_ca_file = (temp.path() / "none.pem").string()});
  EXPECT_FALSE(missing.ok());
}

}  // namespace
}  // namespace vindle
