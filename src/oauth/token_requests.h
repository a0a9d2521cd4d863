// Token requests to Google and the stored refresh token.
//
// The refresh token lives only in the credential store: it is written when an exchange or a
// refresh brings one, deleted on sign-out and when Google refuses it, and never handed to a page.
// exchange_code() and refresh_tokens() block for up to the HTTP time limit plus the credential
// store's and belong on a worker thread; a requested stop aborts their request (the answer is then
// a failure nobody reads). has_session() and sign_out() block only on the credential store and
// may run on the main thread. Nothing here keeps state between calls, so any number of calls may
// run at once; an OAuthSession is a value that owns (shares) its credential store, so a job may
// keep a copy for as long as it runs.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <stop_token>
#include <string>

#include "base/result.h"
#include "config/runtime_config.h"
#include "oauth/http_client.h"
#include "oauth/tokens.h"
#include "platform/credential_store.h"

namespace vindle {

// Error texts the pages recognise.
inline constexpr std::string_view kNoSession = "NO_SESSION";
inline constexpr std::string_view kSessionExpired = "SESSION_EXPIRED";

// The credential that holds the refresh token.
platform::SecretAddress refresh_token_address();

// What the token operations work against.
struct OAuthSession {
  std::shared_ptr<platform::CredentialStore> credentials;
  platform::SecretAddress address = refresh_token_address();
  GoogleEndpoints endpoints = build_default_config().google;
  std::string extra_ca_file = {};  // extra certificate authorities for the requests; empty: none
  std::chrono::milliseconds http_timeout = kHttpTimeout;
};

// The session over `credentials` with the endpoints and TLS settings of `config`.
OAuthSession oauth_session(std::shared_ptr<platform::CredentialStore> credentials,
                           const RuntimeConfig& config);

struct ExchangeRequest {
  std::string code;
  std::string verifier;
  std::string redirect_uri;
  std::string client_id;
  std::string client_secret;
};

// Runs a job on a worker thread and returns at once; the job sees the pool's stop.
using BackgroundRunner = std::function<void(std::function<void(std::stop_token)> job)>;

// POSTs the pairs, in order, to the token endpoint and decodes the answer.
Result<Tokens> token_request(const OAuthSession& session, const FormPairs& form,
                             std::stop_token stop = {});

// Trades an authorisation code for tokens; a refresh token in the answer replaces the stored one
// (when storing fails the tokens are dropped and the store's text is the answer).
Result<Tokens> exchange_code(const OAuthSession& session, const ExchangeRequest& request,
                             std::stop_token stop = {});

// A new access token for the stored refresh token: "NO_SESSION" when none can be read (nothing is
// sent), "SESSION_EXPIRED" when Google refuses it (the credential is then deleted). A new refresh
// token in the answer replaces the stored one.
Result<Tokens> refresh_tokens(const OAuthSession& session, const std::string& client_id,
                              const std::string& client_secret, std::stop_token stop = {});

// Whether a refresh token can be read (an empty one counts). Any failure answers false.
bool has_session(const OAuthSession& session);

// Deletes the stored refresh token now and asks Google to revoke it through `background`, so the
// caller never waits on the network. Never fails.
void sign_out(const OAuthSession& session, const BackgroundRunner& background);

}  // namespace vindle
