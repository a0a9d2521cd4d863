// Token exchange, refresh, session check and sign-out against the token and revocation endpoints.
#include "oauth/token_requests.h"

#include <utility>

namespace vindle {
namespace {

// Prefixed to post_form's own failure text when no HTTP status arrived.
constexpr std::string_view kNoConnection = "Sin conexión con Google: ";

}  // namespace

platform::SecretAddress refresh_token_address() {
  return platform::SecretAddress{.service = "app.vindle.desktop", .user = "google-refresh-token"};
}

// Only credentials, endpoints and the CA file come from here; http_timeout and address keep
// OAuthSession's defaults.
OAuthSession oauth_session(std::shared_ptr<platform::CredentialStore> credentials,
                           const RuntimeConfig& config) {
  OAuthSession session;
  session.credentials = std::move(credentials);
  session.endpoints = config.google;
  session.extra_ca_file = config.extra_ca_file;
  return session;
}

Result<Tokens> token_request(const OAuthSession& session, const FormPairs& form,
                             std::stop_token stop) {
  Result<HttpResponse> answer =
      post_form(session.endpoints.token_url, form,
                HttpOptions{session.http_timeout, session.extra_ca_file, std::move(stop)});
  if (!answer) return Result<Tokens>::failure(std::string(kNoConnection) + answer.error());
  const HttpResponse& response = answer.value();
  // An error status is checked before body_error. Any body mentioning invalid_grant counts as an
  // expired session; for example, a 400 with {"error":"invalid_grant"} gives kSessionExpired. Any
  // other error status gives the status and body text, for example "Google respondió 500: ", with
  // an empty body when it could not be read.
  if (response.status >= 400) {
    const std::string body = utf8_lossy(response.body);
    if (body.find("invalid_grant") != std::string::npos) {
      return Result<Tokens>::failure(std::string(kSessionExpired));
    }
    return Result<Tokens>::failure("Google respondió " + std::to_string(response.status) + ": " +
                                   body);
  }
  // The status was below 400, but the body could not be read whole.
  if (!response.body_error.empty()) return Result<Tokens>::failure(response.body_error);
  Result<Tokens> tokens = parse_tokens(response.body);
  if (!tokens) return Result<Tokens>::failure("Failed to read JSON: " + tokens.error());
  return tokens;
}

Result<Tokens> exchange_code(const OAuthSession& session, const ExchangeRequest& request,
                             std::stop_token stop) {
  Result<Tokens> tokens = token_request(session,
                                        {
                                            {"code", request.code},
                                            {"client_id", request.client_id},
                                            {"client_secret", request.client_secret},
                                            {"redirect_uri", request.redirect_uri},
                                            {"grant_type", "authorization_code"},
                                            {"code_verifier", request.verifier},
                                        },
                                        stop);
  if (!tokens) return tokens;
  // The refresh token is stored only when the answer carries one. A storage failure fails the
  // whole call even though tokens were obtained.
  if (const auto& refresh = tokens.value().refresh_token) {
    if (Status stored = session.credentials->write_secret(session.address, *refresh); !stored) {
      return Result<Tokens>::failure(stored.error());
    }
  }
  return tokens;
}

Result<Tokens> refresh_tokens(const OAuthSession& session, const std::string& client_id,
                              const std::string& client_secret, std::stop_token stop) {
  Result<std::string> stored = session.credentials->read_secret(session.address);
  // Without a stored token nothing is sent to the network.
  if (!stored) return Result<Tokens>::failure(std::string(kNoSession));
  Result<Tokens> tokens = token_request(session,
                                        {
                                            {"refresh_token", stored.value()},
                                            {"client_id", client_id},
                                            {"client_secret", client_secret},
                                            {"grant_type", "refresh_token"},
                                        },
                                        stop);
  if (!tokens) {
    // The stored token was rejected, so it is deleted and has_session() reports false from then
    // on. Whether the deletion worked is ignored.
    if (tokens.error() == kSessionExpired) {
      static_cast<void>(session.credentials->delete_secret(session.address));
    }
    return tokens;
  }
  // Google may rotate the refresh token; the old one stops working once a new one is issued.
  if (const auto& rotated = tokens.value().refresh_token; rotated && *rotated != stored.value()) {
    if (Status saved = session.credentials->write_secret(session.address, *rotated); !saved) {
      return Result<Tokens>::failure(saved.error());
    }
  }
  return tokens;
}

bool has_session(const OAuthSession& session) {
  // Checks only the local store; the network is not consulted.
  return session.credentials->read_secret(session.address).ok();
}

void sign_out(const OAuthSession& session, const BackgroundRunner& background) {
  Result<std::string> stored = session.credentials->read_secret(session.address);
  // The local secret is deleted whether or not it could be read. Revocation is posted only when a
  // token was read.
  static_cast<void>(session.credentials->delete_secret(session.address));
  if (!stored) return;
  // The lambda captures copies of the URL, options and token, so it does not depend on `session`
  // staying alive. The revocation's outcome is ignored.
  background([url = session.endpoints.revoke_url,
              options = HttpOptions{session.http_timeout, session.extra_ca_file, {}},
              token = std::move(stored.value())](std::stop_token stop) mutable {
    // The runner's stop token replaces the empty one built above, so stopping the runner aborts
    // the revocation.
    options.stop = std::move(stop);
    static_cast<void>(post_form(url, {{"token", token}}, options));
  });
}

}  // namespace vindle
