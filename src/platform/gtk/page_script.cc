#include "platform/gtk/page_script.h"

#include <nlohmann/json.hpp>

namespace vindle::platform::gtk {
namespace {

// @LABEL@ and @TOKEN@ are replaced by JSON string literals, @CONFIG@ by a JSON object literal.
constexpr std::string_view kTemplate = R"JS((() => {
  if (window.top !== window || location.protocol !== "vindle:" || window.__VINDLE_HOST__) return;
  const channel = window.webkit && window.webkit.messageHandlers && window.webkit.messageHandlers.vindle;
  if (!channel) return;
  const token = @TOKEN@;
  const post = (message) => channel.postMessage(JSON.stringify(Object.assign({ token }, message)));
  const asError = (reason) => {
    if (reason instanceof Error) return reason;
    const text = reason && typeof reason === "object" && "message" in reason ? reason.message : reason;
    return new Error(String(text));
  };
  const listeners = new Map();
  const host = {
    label: @LABEL@,
    config: Object.freeze(@CONFIG@),
    invoke(cmd, args) {
      return post({ type: "invoke", cmd: String(cmd), args: args === undefined ? {} : args })
        .then((answer) => (answer === undefined ? null : answer), (reason) => { throw asError(reason); });
    },
    listen(event, cb) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = { cb };
      const set = listeners.get(name);
      if (set.size === 0) post({ type: "listen", event: name }).catch(() => {});
      set.add(entry);
      return () => {
        if (set.delete(entry) && set.size === 0) post({ type: "unlisten", event: name }).catch(() => {});
      };
    },
    emit(event, payload) {
      return host.invoke("event.emit", { event: String(event), payload: payload === undefined ? null : payload })
        .then(() => undefined);
    },
    emitTo(label, event, payload) {
      return host.invoke("event.emit_to", { label: String(label), event: String(event), payload: payload === undefined ? null : payload })
        .then(() => undefined);
    },
    ready() {
      // A page whose host has gone is being torn down: there is no one left to tell.
      post({ type: "ready" }).catch(() => {});
    },
    __dispatch(event, payloadJson) {
      const set = listeners.get(event);
      if (!set) return;
      const payload = JSON.parse(payloadJson);
      for (const entry of [...set]) {
        try { entry.cb(payload); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, "__VINDLE_HOST__", { value: Object.freeze(host), writable: false, configurable: false });
})();
)JS";

void replace(std::string& text, std::string_view key, const std::string& value) {
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at, key.size(), value);
}

}  // namespace

std::optional<std::string> message_without_token(std::string_view text, std::string_view token) {
  const std::string prefix =
      "{\"token\":" + nlohmann::ordered_json(std::string(token)).dump() + ",";
  if (token.empty() || !text.starts_with(prefix)) return std::nullopt;
  std::string rest = "{";
  rest.append(text.substr(prefix.size()));
  return rest;
}

std::string page_host_script(std::string_view label, std::string_view token,
                             std::string_view config_json) {
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(config_json, nullptr, false);
  if (!config.is_object()) config = nlohmann::ordered_json::object();
  std::string script(kTemplate);
  replace(script, "@TOKEN@", nlohmann::ordered_json(std::string(token)).dump());
  replace(script, "@LABEL@", nlohmann::ordered_json(std::string(label)).dump());
  // Last, so no text of the config can stand in for a placeholder. Its values are strings and
  // booleans only (docs/page-host.md), so freezing the object freezes all of it.
  replace(script, "@CONFIG@",
          config.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
  return script;
}

}  // namespace vindle::platform::gtk
