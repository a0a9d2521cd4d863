// JSON adapters between the router and the sign-in operations.
#include "oauth/commands.h"

namespace vindle {
namespace {

// Shared by exchange and refresh: an error text passes through unchanged, and a success becomes
// the JSON built by tokens_to_json.
Result<nlohmann::ordered_json> answer(Result<Tokens> tokens) {
  if (!tokens) return Result<nlohmann::ordered_json>::failure(tokens.error());
  return tokens_to_json(tokens.value());
}

}  // namespace

Result<nlohmann::ordered_json> oauth_listen(SignInListeners& listeners, std::string state,
                                            EventEmitter emit, ListenerOptions options) {
  Result<std::uint16_t> port = listeners.listen(std::move(state), std::move(emit), options);
  if (!port) return Result<nlohmann::ordered_json>::failure(port.error());
  // The listener's port becomes a bare JSON number, e.g. 49152, not an object.
  return nlohmann::ordered_json(port.value());
}

nlohmann::ordered_json oauth_cancel(SignInListeners& listeners, std::string_view state) {
  listeners.cancel(state);
  // Answers JSON null in every case, whether or not a listener for `state` was found.
  return nullptr;
}

Result<nlohmann::ordered_json> oauth_exchange(const OAuthSession& session,
                                              const ExchangeRequest& request,
                                              std::stop_token stop) {
  return answer(exchange_code(session, request, std::move(stop)));
}

Result<nlohmann::ordered_json> oauth_refresh(const OAuthSession& session,
                                             const RefreshRequest& request, std::stop_token stop) {
  // Only the request's client id and secret are passed on; the stop token moves into the request
  // so it can abort it.
  return answer(refresh_tokens(session, request.client_id, request.client_secret, std::move(stop)));
}

nlohmann::ordered_json oauth_has_session(const OAuthSession& session) {
  // The bool from has_session converts to JSON true or false.
  return has_session(session);
}

nlohmann::ordered_json oauth_signout(const OAuthSession& session,
                                     const BackgroundRunner& background) {
  sign_out(session, background);
  return nullptr;
}

}  // namespace vindle
