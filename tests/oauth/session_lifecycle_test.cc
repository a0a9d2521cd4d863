// A whole sign-in session against the real keyring (libsecret on gnome-keyring in the test's D-Bus
// session) and the fake Google server, with standard error captured throughout and searched for
// every secret that went by.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

#include "oauth/commands.h"
#include "oauth/fake_google.h"
#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/keyring.h"

namespace vindle {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;

// Sends standard error (the descriptor, so C, C++ and GLib output alike) to a file while alive.
class StderrCapture {
 public:
  // The file name carries the process id inside the test's temporary directory, and O_TRUNC makes
  // each capture start empty.
  StderrCapture() : path_(::testing::TempDir() + "stderr-" + std::to_string(::getpid())) {
    // Flushing first sends anything still buffered in the C stream to the old standard error, not
    // into the capture file.
    std::fflush(stderr);
    // The duplicate keeps the original standard error open so release can put it back; saved_
    // stays -1 when nothing is held.
    saved_ = ::dup(STDERR_FILENO);
    const int file = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(file, STDERR_FILENO);
    ::close(file);
  }
  // Destruction restores standard error even when an assertion ends the test early, and the text
  // read back is then discarded.
  ~StderrCapture() { release(); }

  // The descriptors are swapped back only once, guarded by saved_; any later call only rereads the
  // whole file, so the same text can be fetched again.
  std::string release() {
    if (saved_ >= 0) {
      // This flush pushes the last buffered output into the file before the original descriptor
      // returns.
      std::fflush(stderr);
      ::dup2(saved_, STDERR_FILENO);
      ::close(saved_);
      saved_ = -1;
    }
    std::ifstream in(path_);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

 private:
  std::string path_;
  int saved_ = -1;
};

// Sends the browser's redirect to a listener and answers the code the page would receive.
std::string redirect_code(const std::string& code) {
  // These live before listeners, so reverse destruction order keeps them alive while the
  // listener's callback might still run on its own thread.
  std::mutex mutex;
  std::condition_variable arrived;
  std::string payload;
  SignInListeners listeners;  // stopped before what its emitter uses goes away
  Result<nlohmann::ordered_json> port =
      oauth_listen(listeners, "st", [&](const std::string&, const std::string& body) {
        std::lock_guard lock(mutex);
        payload = body;
        arrived.notify_all();
      });
  // A listener that cannot start yields an empty code, which the caller's EXPECT_EQ then reports
  // as a mismatch.
  if (!port.ok()) return "";
  // The fake fetches the redirect as the browser would, with the code still percent-encoded;
  // decoding it is the listener's job.
  testing::FakeGoogle::get("http://127.0.0.1:" + port.value().dump() + "/?code=" + code +
                           "&state=st");
  std::unique_lock lock(mutex);
  // The wait ends after five seconds or as soon as the callback has stored a non-empty body,
  // whichever comes first.
  arrived.wait_for(lock, 5s, [&] { return !payload.empty(); });
  // Parsing without exceptions turns an empty payload (a timeout) or malformed text into a
  // non-object, so the check below answers "" instead of throwing.
  const json callback = json::parse(payload, nullptr, false);
  return callback.is_object() && callback["code"].is_string() ? callback["code"].get<std::string>()
                                                              : "";
}

TEST(SessionLifecycle, SignInRefreshExpiryAndSignOutWithTheRealKeyring) {
  // Without a D-Bus session there is no keyring to reach, so the whole test is skipped rather than
  // failed.
  if (!testing::has_session_bus()) GTEST_SKIP() << testing::kNoSessionBus;
  testing::FakeGoogle fake;
  ASSERT_TRUE(fake.running());
  const std::shared_ptr<platform::CredentialStore> store =
      platform::make_libsecret_credential_store();
  OAuthSession session{.credentials = store,
                       .address = testing::private_address("lifecycle"),
                       .endpoints = fake.endpoints(),
                       .http_timeout = 3s};
  // The code stays empty here because it only becomes known from the redirect; this request is
  // copied into exchange below.
  const ExchangeRequest request{.code = "",
                                .verifier = "verifier-Zq8sJ2kLm4Np6Rt8Vx0Bz2Dc4Fg6Hj8Kl0Mn2Pq4St6V",
                                .redirect_uri = "http://127.0.0.1:5555",
                                .client_id = "123456789012-fake.apps.example.com",
                                .client_secret = "GOCSPX-fakeClientSecret0123456789ab"};
  // Everything that must never reach standard error: the full verifier and client secret, the
  // authorization code, and prefixes of the tokens the fake issues, which match each such token as
  // a substring.
  std::vector<std::string> secrets = {request.verifier, request.client_secret,
                                      "ya29.fake-",     "1//fake-",
                                      "fake-id-",       "4/0AfakeAuthCode"};

  // Capture starts before the redirect, so the listener, both exchanges, the refreshes and the
  // sign-out all write into the same file.
  StderrCapture capture;
  ExchangeRequest exchange = request;
  // The code in the encoded form a browser carries in the query; the expectation below checks that
  // it arrives decoded.
  exchange.code = redirect_code("4%2F0AfakeAuthCode");
  EXPECT_EQ(exchange.code, "4/0AfakeAuthCode");

  Result<nlohmann::ordered_json> signed_in = oauth_exchange(session, exchange);
  ASSERT_TRUE(signed_in.ok()) << signed_in.error();
  EXPECT_EQ(oauth_has_session(session), true);
  // Reading the keyring directly shows that the refresh token itself was stored, not just that a
  // session is reported.
  Result<std::string> stored = store->read_secret(session.address);
  ASSERT_TRUE(stored.ok()) << stored.error();
  EXPECT_TRUE(stored.value().starts_with("1//fake-"));

  Result<nlohmann::ordered_json> refreshed =
      oauth_refresh(session, {request.client_id, request.client_secret});
  ASSERT_TRUE(refreshed.ok()) << refreshed.error();
  // Each token answer from the fake carries its own access token, so equal values would mean the
  // refresh was not a new answer.
  EXPECT_NE(refreshed.value()["access_token"], signed_in.value()["access_token"]);
  // The exchange made the first /token request and the refresh the second, so index 1 must carry
  // the refresh grant.
  const json refreshes = fake.requests_to("/token", 2);
  ASSERT_EQ(refreshes.size(), 2u);
  EXPECT_NE(refreshes[1]["body"].get<std::string>().find("grant_type=refresh_token"),
            std::string::npos);

  fake.control({{"token", "invalid_grant"}});
  // A refresh refused with invalid_grant reads as SESSION_EXPIRED and removes the stored token, so
  // the next refresh finds nothing and answers NO_SESSION.
  EXPECT_EQ(oauth_refresh(session, {request.client_id, request.client_secret}).error(),
            "SESSION_EXPIRED");
  EXPECT_FALSE(store->read_secret(session.address).ok()) << "the refused token is deleted";
  EXPECT_EQ(oauth_refresh(session, {request.client_id, request.client_secret}).error(),
            "NO_SESSION");
  EXPECT_EQ(oauth_has_session(session), false);

  // Signed in again, then out with Google unreachable: the answer does not wait for it.
  fake.reset();
  // After reset the fake accepts token requests again, and the same exchange signs in once more.
  ASSERT_TRUE(oauth_exchange(session, exchange).ok());
  fake.control({{"revoke", "hang"}});
  // The job gets a default stop_token, which can never be stopped, so join waits for the hung
  // request itself; it comes after fake.stop.
  std::thread worker;
  // Sign-out answers nullptr and clears the session while the revocation is still hanging on the
  // worker thread.
  EXPECT_EQ(oauth_signout(session,
                          [&](std::function<void(std::stop_token)> job) {
                            worker = std::thread(std::move(job), std::stop_token());
                          }),
            nullptr);
  EXPECT_EQ(oauth_has_session(session), false);
  EXPECT_EQ(fake.requests_to("/revoke", 1).size(), 1u);
  fake.stop();
  worker.join();

  // Releasing first restores standard error, so any failure messages from the loop go to the real
  // output and not into the searched text.
  const std::string written = capture.release();
  for (const std::string& secret : secrets) {
    EXPECT_EQ(written.find(secret), std::string::npos) << "standard error holds " << secret;
  }
}

}  // namespace
}  // namespace vindle
