// Token requests against the fake Google server on 127.0.0.1, with the simulated credential
// store: the exact form bodies, every error text, and what happens to the stored refresh token.
#include "oauth/token_requests.h"

#include <gtest/gtest.h>

#include <thread>

#include "oauth/commands.h"
#include "oauth/fake_google.h"
#include "platform/sim/credential_store_sim.h"

namespace vindle {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

// Each field holds characters that form encoding must escape: "/", "+" and a space in the code,
// "~" in the verifier, and "/", "+", "=" in the secret.
const ExchangeRequest kExchange{
    .code = "4/0Ab+x y",
    .verifier = "v3rifier-_.~",
    .redirect_uri = "http://127.0.0.1:5555",
    .client_id = "123456789012-abc.apps.example.com",
    .client_secret = "GOCSPX-s3cr3t/+=",
};

// One fake server serves the whole suite, created in SetUpTestSuite and deleted in
// TearDownTestSuite; each test gets a new fixture with its own sim store and session, and SetUp
// clears the fake's modes and its record of requests.
class TokenRequests : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { fake_ = new testing::FakeGoogle(); }
  static void TearDownTestSuite() {
    delete fake_;
    fake_ = nullptr;
  }

  void SetUp() override {
    // An assertion failing in SetUp keeps the test body from running against a server that is not
    // up.
    ASSERT_TRUE(fake_->running()) << "the fake Google server did not start";
    fake_->reset();
    session_.credentials = store_;
    session_.endpoints = fake_->endpoints();
    session_.http_timeout = 2s;
  }

  std::string stored() {
    Result<std::string> secret = store_->read_secret(session_.address);
    return secret.ok() ? secret.value() : "<none: " + secret.error() + ">";
  }

  static testing::FakeGoogle* fake_;
  std::shared_ptr<platform::SimCredentialStore> store_ = platform::make_sim_credential_store();
  // The address is left at its default, which the store's call log shows as "app.vindle.desktop
  // google-refresh-token".
  OAuthSession session_;
};

testing::FakeGoogle* TokenRequests::fake_ = nullptr;

TEST_F(TokenRequests, ExchangePostsTheFormInOrderAndStoresTheRefreshToken) {
  Result<nlohmann::ordered_json> answer = oauth_exchange(session_, kExchange);
  ASSERT_TRUE(answer.ok()) << answer.error();

  const json requests = fake_->requests_to("/token");
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0]["method"], "POST");
  EXPECT_EQ(requests[0]["headers"]["Content-Type"], "application/x-www-form-urlencoded");
  // The fields go in the order code, client_id, client_secret, redirect_uri, grant_type,
  // code_verifier; a space becomes "+" and reserved characters become percent escapes, so "4/0Ab+x
  // y" is sent as "4%2F0Ab%2Bx+y" and "~" as %7E.
  EXPECT_EQ(requests[0]["body"],
            "code=4%2F0Ab%2Bx+y&client_id=123456789012-abc.apps.example.com"
            "&client_secret=GOCSPX-s3cr3t%2F%2B%3D&redirect_uri=http%3A%2F%2F127.0.0.1%3A5555"
            "&grant_type=authorization_code&code_verifier=v3rifier-_.%7E");

  // The answer holds only what the pages get: the refresh token goes to the store instead, and
  // scope is dropped.
  EXPECT_TRUE(answer.value()["access_token"].get<std::string>().starts_with("ya29.fake-"));
  EXPECT_EQ(answer.value()["expires_in"], 3599);
  EXPECT_TRUE(answer.value().contains("id_token"));
  EXPECT_FALSE(answer.value().contains("refresh_token"));
  EXPECT_FALSE(answer.value().contains("scope"));
  EXPECT_TRUE(stored().starts_with("1//fake-"));
}

TEST_F(TokenRequests, RefreshPostsTheStoredTokenAndKeepsIt) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//stored token").ok());
  Result<nlohmann::ordered_json> answer = oauth_refresh(session_, {"cid", "csecret"});
  ASSERT_TRUE(answer.ok()) << answer.error();
  const json requests = fake_->requests_to("/token");
  ASSERT_EQ(requests.size(), 1u);
  // The stored secret is encoded like any other field, so "1//stored token" is sent as
  // "1%2F%2Fstored+token".
  EXPECT_EQ(requests[0]["body"],
            "refresh_token=1%2F%2Fstored+token&client_id=cid&client_secret=csecret"
            "&grant_type=refresh_token");
  // A refresh answer without a refresh token leaves the stored one in place.
  EXPECT_EQ(stored(), "1//stored token");
  EXPECT_FALSE(answer.value().contains("refresh_token"));
}

TEST_F(TokenRequests, ARefreshAnswerWithANewRefreshTokenReplacesTheStoredOne) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//old").ok());
  // In "rotate" mode the answer brings a new refresh token, which must overwrite "1//old".
  fake_->control({{"token", "rotate"}});
  ASSERT_TRUE(oauth_refresh(session_, {"cid", "csecret"}).ok());
  EXPECT_TRUE(stored().starts_with("1//fake-"));
}

TEST_F(TokenRequests, RefreshWithoutAStoredTokenIsNoSessionAndSendsNothing) {
  Result<nlohmann::ordered_json> answer = oauth_refresh(session_, {"cid", "csecret"});
  ASSERT_FALSE(answer.ok());
  EXPECT_EQ(answer.error(), "NO_SESSION");
  // A failed read counts as having no token: the fault queued here makes the next read fail even
  // though a token is written, so the refresh still answers NO_SESSION and neither attempt reaches
  // /token.
  store_->fail_next_read("El llavero del sistema no respondió a tiempo.");
  ASSERT_TRUE(store_->write_secret(session_.address, "1//x").ok());
  EXPECT_EQ(oauth_refresh(session_, {"cid", "csecret"}).error(), "NO_SESSION");
  EXPECT_TRUE(fake_->requests_to("/token").empty());
}

TEST_F(TokenRequests, RefreshRefusedByGoogleDeletesTheCredential) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//revoked").ok());
  fake_->control({{"token", "invalid_grant"}});
  EXPECT_EQ(oauth_refresh(session_, {"cid", "csecret"}).error(), "SESSION_EXPIRED");
  EXPECT_EQ(oauth_has_session(session_), false);
  EXPECT_EQ(oauth_refresh(session_, {"cid", "csecret"}).error(), "NO_SESSION");
  // Only the first refresh reaches the server; the second stops at the empty store.
  EXPECT_EQ(fake_->requests_to("/token").size(), 1u);
}

TEST_F(TokenRequests, ExchangeRefusedByGoogleLeavesTheStoredCredential) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//kept").ok());
  fake_->control({{"token", "invalid_grant"}});
  // The same invalid_grant refusal on an exchange keeps the stored token, because only a refused
  // refresh deletes it.
  EXPECT_EQ(oauth_exchange(session_, kExchange).error(), "SESSION_EXPIRED");
  EXPECT_EQ(stored(), "1//kept");
}

TEST_F(TokenRequests, ExchangeWithoutARefreshTokenLeavesTheCredentialUnchanged) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//kept").ok());
  // In "no_refresh" mode the exchange succeeds with no refresh token, and what was stored stays.
  fake_->control({{"token", "no_refresh"}});
  ASSERT_TRUE(oauth_exchange(session_, kExchange).ok());
  EXPECT_EQ(stored(), "1//kept");
}

// Each row sets the token endpoint's answer and expects the same text from exchange and refresh:
// invalid_grant in a JSON error (even with extra keys) and a 400 whose body is
// "error=invalid_grant_type" both give SESSION_EXPIRED, other error statuses give "Google
// respondió <status>: <body>", and a 200 with an unusable body gives the JSON decoding text.
TEST_F(TokenRequests, ErrorAnswersMapToTheirTexts) {
  struct Row {
    json mode;
    std::string text;
  };
  const std::vector<Row> rows = {
      {"error500", "Google respondió 500: "},
      {{{"status", 403}, {"body", "{\"error\":\"access_denied\"}"}},
       "Google respondió 403: {\"error\":\"access_denied\"}"},
      {{{"status", 401}, {"body", "{\"error\":\"invalid_grant\",\"x\":1}"}}, "SESSION_EXPIRED"},
      {{{"status", 400}, {"body", "error=invalid_grant_type"}}, "SESSION_EXPIRED"},
      {{{"status", 200}, {"body", "<html>"}}, "Failed to read JSON: invalid JSON at byte 1"},
      {{{"status", 200}, {"body", "{\"expires_in\":3599}"}},
       "Failed to read JSON: missing field `access_token`"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.mode.dump());
    fake_->control({{"token", row.mode}});
    EXPECT_EQ(oauth_exchange(session_, kExchange).error(), row.text);
    // Writing a token before each refresh gives it something to send; otherwise it would stop at
    // NO_SESSION before reaching the fake's mode.
    ASSERT_TRUE(store_->write_secret(session_.address, "1//x").ok());
    EXPECT_EQ(oauth_refresh(session_, {"cid", "csecret"}).error(), row.text);
  }
}

TEST_F(TokenRequests, ExtraKeysAreDroppedAndAMissingIdTokenStaysMissing) {
  fake_->control(
      {{"token",
        {{"status", 200},
         {"body",
          R"({"access_token":"ya29.x","expires_in":10,"scope":"s","token_type":"Bearer"})"}}}});
  Result<nlohmann::ordered_json> answer = oauth_exchange(session_, kExchange);
  ASSERT_TRUE(answer.ok()) << answer.error();
  // The answer is rebuilt from the known fields: scope and token_type are dropped, and no id_token
  // key appears when Google sent none.
  EXPECT_EQ(answer.value().dump(), R"({"access_token":"ya29.x","expires_in":10})");
}

TEST_F(TokenRequests, NoAnswerIsNoConnection) {
  fake_->control({{"token", "hang"}});
  session_.http_timeout = 500ms;
  const std::string timed_out = oauth_exchange(session_, kExchange).error();
  EXPECT_TRUE(timed_out.starts_with("Sin conexión con Google: ")) << timed_out;
  // Searching for "imeout" matches the timeout text whether or not it is capitalised.
  EXPECT_NE(timed_out.find("imeout"), std::string::npos) << timed_out;

  // Nothing listens on port 1 of the loopback address, so the connection fails; the text after the
  // prefix must still say something.
  session_.endpoints.token_url = "http://127.0.0.1:1/token";
  const std::string refused = oauth_exchange(session_, kExchange).error();
  EXPECT_TRUE(refused.starts_with("Sin conexión con Google: ")) << refused;
  EXPECT_GT(refused.size(), std::string("Sin conexión con Google: ").size());

  // A URL that is not HTTP also fails under the same no-connection prefix.
  session_.endpoints.token_url = "file:///etc/passwd";
  EXPECT_TRUE(oauth_exchange(session_, kExchange).error().starts_with("Sin conexión con Google: "));
}

TEST_F(TokenRequests, AStoreThatCannotWriteFailsTheExchangeWithItsText) {
  // When storing the refresh token fails, the whole exchange fails with the store's own text and
  // no session is left behind.
  store_->fail_next_write("El llavero del sistema está bloqueado.");
  EXPECT_EQ(oauth_exchange(session_, kExchange).error(), "El llavero del sistema está bloqueado.");
  EXPECT_EQ(oauth_has_session(session_), false);
}

TEST_F(TokenRequests, HasSessionAnswersFalseOnAnyStoreFailure) {
  EXPECT_EQ(oauth_has_session(session_), false);
  // An empty secret still counts as a session, because only the presence of the item is checked.
  ASSERT_TRUE(store_->write_secret(session_.address, "").ok());
  EXPECT_EQ(oauth_has_session(session_), true) << "an empty secret still counts";
  store_->set_unavailable("El llavero del sistema no respondió a tiempo.");
  EXPECT_EQ(oauth_has_session(session_), false);
}

TEST_F(TokenRequests, SignOutDeletesAtOnceAndRevokesOnTheWorker) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//to revoke").ok());
  std::vector<std::function<void(std::stop_token)>> jobs;
  // The runner keeps the job instead of running it, so the test can check that the store is
  // already cleared and nothing has been sent before it runs the job on this thread.
  const BackgroundRunner capture = [&](std::function<void(std::stop_token)> job) {
    jobs.push_back(job);
  };

  EXPECT_EQ(oauth_signout(session_, capture), nullptr);
  EXPECT_EQ(oauth_has_session(session_), false);
  EXPECT_TRUE(fake_->requests_to("/revoke").empty()) << "nothing is sent on the caller's thread";
  ASSERT_EQ(jobs.size(), 1u);
  jobs[0](std::stop_token());
  const json revocations = fake_->requests_to("/revoke", 1);
  ASSERT_EQ(revocations.size(), 1u);
  // The revocation sends the stored token as a form field, so "1//to revoke" becomes
  // "token=1%2F%2Fto+revoke".
  EXPECT_EQ(revocations[0]["body"], "token=1%2F%2Fto+revoke");
}

TEST_F(TokenRequests, SignOutWithNothingStoredSendsNothingButStillDeletes) {
  std::vector<std::function<void(std::stop_token)>> jobs;
  EXPECT_EQ(oauth_signout(session_,
                          [&](std::function<void(std::stop_token)> job) { jobs.push_back(job); }),
            nullptr);
  // With no token there is nothing to revoke, so no job is handed over, yet the delete still runs
  // as the last store call.
  EXPECT_TRUE(jobs.empty());
  const std::vector<std::string> calls = store_->calls();
  ASSERT_FALSE(calls.empty());
  EXPECT_EQ(calls.back(), "delete app.vindle.desktop google-refresh-token");
}

TEST_F(TokenRequests, SignOutWithGoogleUnreachableStillAnswersAndDeletes) {
  ASSERT_TRUE(store_->write_secret(session_.address, "1//x").ok());
  fake_->control({{"revoke", "hang"}});
  // The ten-minute limit ensures that only the stop request below can end the hung revocation
  // before join.
  session_.http_timeout = std::chrono::minutes(10);
  std::stop_source quitting;
  std::thread worker;
  const BackgroundRunner on_thread = [&](std::function<void(std::stop_token)> job) {
    // The job's stop token comes from quitting, so request_stop can cut off the request already in
    // flight.
    worker = std::thread(std::move(job), quitting.get_token());
  };
  EXPECT_EQ(oauth_signout(session_, on_thread), nullptr);
  EXPECT_EQ(oauth_has_session(session_), false);
  EXPECT_EQ(fake_->requests_to("/revoke", 1).size(), 1u) << "the revocation is still in flight";
  // The caller never waited for it; quitting cuts it off long before its time limit.
  quitting.request_stop();
  worker.join();
}

}  // namespace
}  // namespace vindle
