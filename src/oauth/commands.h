// The sign-in commands as the router calls them: decoded arguments in, one JSON answer or an
// error text out.
//
// Threads: oauth_listen, oauth_cancel, oauth_has_session and oauth_signout run on the main thread
// and return promptly (oauth_has_session waits at most the credential store's time limit;
// oauth_signout's revocation goes to `background`). oauth_exchange and oauth_refresh block on the
// network and must run as jobs on the worker pool, their answers posted back to the main thread;
// the pool's stop token aborts their request.
#pragma once

#include <nlohmann/json.hpp>
#include <stop_token>
#include <string>

#include "base/result.h"
#include "oauth/listener.h"
#include "oauth/token_requests.h"

namespace vindle {

struct RefreshRequest {
  std::string client_id;
  std::string client_secret;
};

// The port of a new loopback listener among `listeners` for the attempt whose state is `state`;
// the redirect carrying that state arrives later as "oauth-callback" through `emit` (called on
// the listener's thread).
Result<nlohmann::ordered_json> oauth_listen(SignInListeners& listeners, std::string state,
                                            EventEmitter emit, ListenerOptions options = {});

// Closes the listener of the attempt whose state is `state` (the page gave the attempt up), so a
// late redirect finds the port closed; null, also when no such attempt listens any more.
nlohmann::ordered_json oauth_cancel(SignInListeners& listeners, std::string_view state);

// `Tokens` without the refresh token, or the error text.
Result<nlohmann::ordered_json> oauth_exchange(const OAuthSession& session,
                                              const ExchangeRequest& request,
                                              std::stop_token stop = {});
Result<nlohmann::ordered_json> oauth_refresh(const OAuthSession& session,
                                             const RefreshRequest& request,
                                             std::stop_token stop = {});

// true or false; never fails.
nlohmann::ordered_json oauth_has_session(const OAuthSession& session);

// null, always.
nlohmann::ordered_json oauth_signout(const OAuthSession& session,
                                     const BackgroundRunner& background);

}  // namespace vindle
