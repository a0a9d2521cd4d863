// The two scripts every web view gets at document start, in its top frame only.
//
// The page's script runs in the page's own world, where any script of the page can replace the
// globals it uses, and every frame of that world is the page's. So the channel to native code and
// the view's token live in a script world of their own (kBridgeWorld): the message handler is
// registered there, and only the bridge script, injected into the top frame, runs there. The host
// script in the page's world defines window.__VINDLE_HOST__ (docs/page-host.md) and reaches the
// bridge through DOM events on the document, which carry neither the token nor anything else that
// the page may not see. A child frame cannot post to the channel: the bridge listens in the top
// frame only. Any script that runs in the page's world, though, is the page's as far as the bridge
// can tell: it can dispatch "vindle-host:call" and read every "vindle-host:answer" without the
// token. What keeps foreign script out of that world is the content security policy
// (config/content_policy.h: scripts only from the program or by hash, no objects, frames, base
// or form targets) together with the navigation policy that keeps each view on its own pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vindle::platform::gtk {

// The script world that holds the message handler "vindle" and the bridge script.
inline constexpr char kBridgeWorld[] = "vindle-bridge";

// The page world's script. `config_json` is the JSON text of the object the page reads as
// `config`; anything that is not a JSON object gives an empty one.
std::string page_host_script(std::string_view label, std::string_view config_json);

// The bridge world's script: it posts the host script's messages with the view's token and hands
// the replies back.
std::string page_bridge_script(std::string_view token);

// A message as the bridge script posts it, {"token":TOKEN,...}, without its token: the rest of the
// object, for the program to parse once. Nothing when the token is not the view's or not in its
// place (the script always writes it first), so a large message is never parsed just to check it.
std::optional<std::string> message_without_token(std::string_view text, std::string_view token);

// How a reply reaches the bridge script: one string whose first character tells its kind, so
// that a JSON answer is read once, by the page, and a text answer is not read at all.
inline constexpr char kJsonReply = 'j';
inline constexpr char kTextReply = 't';

// The function body that delivers one event; `event` and `payload` arrive as its arguments.
inline constexpr std::string_view kDispatchBody =
    "const host = window.__VINDLE_HOST__;"
    "if (host) host.__dispatch(event, payload);"
    "return null;";

}  // namespace vindle::platform::gtk
