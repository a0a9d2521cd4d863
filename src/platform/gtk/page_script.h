// The page host script that every web view gets at document start (top frame only): it defines
// window.__VINDLE_HOST__ as docs/page-host.md describes. Every message it posts carries the view's
// token, which only the top frame's copy of the script knows; the backend drops messages without
// it, so frames of other origins cannot reach native code.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vindle::platform::gtk {

// `config_json` is the JSON text of the object the page reads as `config`; anything that is not a
// JSON object gives an empty one.
std::string page_host_script(std::string_view label, std::string_view token,
                             std::string_view config_json);

// A message as the script posts it, {"token":TOKEN,...}, without its token: the rest of the
// object, for the program to parse once. Nothing when the token is not the view's or not in its
// place (the script always writes it first), so a large message is never parsed just to check it.
std::optional<std::string> message_without_token(std::string_view text, std::string_view token);

// The function body that delivers one event; `event` and `payload` arrive as its arguments.
inline constexpr std::string_view kDispatchBody =
    "const host = window.__VINDLE_HOST__;"
    "if (host) host.__dispatch(event, payload);"
    "return null;";

}  // namespace vindle::platform::gtk
