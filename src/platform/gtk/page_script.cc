/*
 * Builds the two scripts a web view runs at document start and checks the token on what comes
 * back. page_host_script fills the host template with the view's label and config;
 * page_bridge_script fills the bridge template with a script string holding the token prefix;
 * message_without_token strips that same prefix from a posted message on the native side. The
 * posting script and the check both get the prefix from token_prefix, so the text the bridge
 * writes and the text the program expects are built the same way from the same token. Placeholders
 * are filled by a plain text search that replaces the first occurrence only.
 */
#include "platform/gtk/page_script.h"

#include <nlohmann/json.hpp>

namespace vindle::platform::gtk {
namespace {

// The events between the two worlds. A call's detail is "ID:" followed by the message's JSON
// text; an answer's is "ID:" followed by the reply: 'j' and JSON text, 't' and a text, or 'e' and
// an error text.
#define VINDLE_CALL_EVENT "vindle-host:call"
// Both names are spliced into the raw-string templates by adjacent literal concatenation, so the
// two scripts always agree on them; they are undefined again after the templates.
#define VINDLE_ANSWER_EVENT "vindle-host:answer"

// @LABEL@ is replaced by a JSON string literal, @CONFIG@ by a JSON object literal.
constexpr std::string_view kHostTemplate = R"JS((() => {
  if (window.top !== window || location.protocol !== "vindle:" || window.__VINDLE_HOST__) return;
  // Taken before any script of the page runs, so that nothing the page puts in their place later
  // changes how the host talks to the bridge.
  const doc = document;
  const apply = Reflect.apply;
  const dispatchEvent = EventTarget.prototype.dispatchEvent;
  const addEventListener = EventTarget.prototype.addEventListener;
  const detailOf = Object.getOwnPropertyDescriptor(CustomEvent.prototype, "detail").get;
  const Custom = CustomEvent;
  const NewPromise = Promise;
  const NewError = Error;
  const parse = JSON.parse;
  const stringify = JSON.stringify;
  const indexOf = String.prototype.indexOf;
  const slice = String.prototype.slice;
  const freeze = Object.freeze;
  const logError = console.error.bind(console);
  const pending = Object.create(null);
  let next = 0;
  apply(addEventListener, doc, [")JS" VINDLE_ANSWER_EVENT R"JS(", (event) => {
    const detail = apply(detailOf, event, []);
    if (typeof detail !== "string") return;
    const at = apply(indexOf, detail, [":"]);
    const id = apply(slice, detail, [0, at]);
    const entry = pending[id];
    if (at < 1 || !entry) return;
    delete pending[id];
    const kind = detail[at + 1];
    const content = apply(slice, detail, [at + 2]);
    if (kind === "t") entry.resolve(content);
    else if (kind === "j") {
      try { entry.resolve(parse(content)); } catch (error) { entry.reject(error); }
    } else entry.reject(new NewError(content));
  }]);
  const post = (message) => new NewPromise((resolve, reject) => {
    const text = stringify(message);
    const id = "" + ++next;
    pending[id] = { resolve, reject };
    apply(dispatchEvent, doc, [new Custom(")JS" VINDLE_CALL_EVENT R"JS(", { detail: id + ":" + text })]);
  });
  const listeners = new Map();
  const host = {
    label: @LABEL@,
    config: freeze(@CONFIG@),
    invoke(cmd, args) {
      return post({ type: "invoke", cmd: String(cmd), args: args === undefined ? {} : args })
        .then((answer) => (answer === undefined ? null : answer));
    },
    listen(event, cb) {
      const name = String(event);
      if (!listeners.has(name)) listeners.set(name, new Set());
      const entry = { cb };
      const set = listeners.get(name);
      // A refused registration leaves the page deaf to this event: say so where it can be seen.
      if (set.size === 0) post({ type: "listen", event: name }).catch((e) => logError("[vindle] listen " + name + ":", e));
      set.add(entry);
      return () => {
        // A refused unlisten only means events the page ignores still arrive.
        if (set.delete(entry) && set.size === 0) post({ type: "unlisten", event: name }).catch((e) => logError("[vindle] unlisten " + name + ":", e));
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
      const payload = parse(payloadJson);
      for (const entry of [...set]) {
        try { entry.cb(payload); } catch (error) { console.error(error); }
      }
    },
  };
  Object.defineProperty(window, "__VINDLE_HOST__", { value: freeze(host), writable: false, configurable: false });
})();
)JS";

// @PREFIX@ is replaced by a string literal: the start of every message, with the token. This
// world's globals are its own: no script of the
// page can reach or replace them.
constexpr std::string_view kBridgeTemplate = R"JS((() => {
  if (window.top !== window || location.protocol !== "vindle:") return;
  const handlers = window.webkit && window.webkit.messageHandlers;
  const channel = handlers && handlers.vindle;
  const prefix = @PREFIX@;
  const answer = (id, text) => {
    document.dispatchEvent(new CustomEvent(")JS" VINDLE_ANSWER_EVENT R"JS(", { detail: id + ":" + text }));
  };
  const reasonText = (reason) =>
    String(reason && typeof reason === "object" && "message" in reason ? reason.message : reason);
  document.addEventListener(")JS" VINDLE_CALL_EVENT R"JS(", (event) => {
    const detail = event.detail;
    if (typeof detail !== "string") return;
    const at = detail.indexOf(":");
    if (at < 1) return;
    const id = detail.slice(0, at);
    if (!channel || detail[at + 1] !== "{") {
      answer(id, "emensaje rechazado");
      return;
    }
    channel.postMessage(prefix + detail.slice(at + 2)).then(
      (reply) => answer(id, typeof reply === "string" ? reply : "jnull"),
      (reason) => answer(id, "e" + reasonText(reason)));
  });
})();
)JS";

#undef VINDLE_CALL_EVENT
#undef VINDLE_ANSWER_EVENT

// How every message the bridge script posts begins.
std::string token_prefix(std::string_view token) {
  // The token is written as a JSON string, escaped by nlohmann, and the prefix ends on the comma
  // that the rest of the object follows: for the token abc it is {"token":"abc", and a host
  // message {"type":"ready"} is posted as {"token":"abc","type":"ready"}, because the bridge drops
  // the message's own opening brace.
  return "{\"token\":" + nlohmann::ordered_json(std::string(token)).dump() + ",";
}

// Only the first occurrence of key is replaced, and a key that is not found leaves the text
// unchanged; each template holds each of its placeholders once.
void replace(std::string& text, std::string_view key, const std::string& value) {
  const size_t at = text.find(key);
  if (at != std::string::npos) text.replace(at, key.size(), value);
}

}  // namespace

std::optional<std::string> message_without_token(std::string_view text, std::string_view token) {
  const std::string prefix = token_prefix(token);
  // An empty token never matches, so no text passes for it; only a prefix comparison is made, and
  // the rest of the text is not examined.
  if (token.empty() || !text.starts_with(prefix)) return std::nullopt;
  // The brace the bridge removed is put back: {"token":"abc","type":"ready"} becomes
  // {"type":"ready"}, ready to be parsed once.
  std::string rest = "{";
  rest.append(text.substr(prefix.size()));
  return rest;
}

std::string page_host_script(std::string_view label, std::string_view config_json) {
  // Parsing without exceptions: text that is not JSON gives a discarded value, which, like an
  // array or a number, is not an object, so it becomes {}.
  nlohmann::ordered_json config = nlohmann::ordered_json::parse(config_json, nullptr, false);
  if (!config.is_object()) config = nlohmann::ordered_json::object();
  std::string script(kHostTemplate);
  // The label is dumped as a JSON string, so its quotes and backslashes are escaped before it
  // lands in the script as a literal.
  replace(script, "@LABEL@", nlohmann::ordered_json(std::string(label)).dump());
  // Last, so no text of the config can stand in for a placeholder. Its values are strings and
  // booleans only (docs/page-host.md), so freezing the object freezes all of it.
  replace(script, "@CONFIG@",
          config.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace));
  return script;
}

std::string page_bridge_script(std::string_view token) {
  std::string script(kBridgeTemplate);
  // The prefix is dumped a second time, now as a JSON string literal, so the bridge script's
  // prefix constant holds the prefix text itself, quotes and all.
  replace(script, "@PREFIX@", nlohmann::ordered_json(token_prefix(token)).dump());
  return script;
}

}  // namespace vindle::platform::gtk
