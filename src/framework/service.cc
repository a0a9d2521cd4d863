// Argument decoding and answers of the typed services.
#include "framework/service.h"

#include "framework/args.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

// A successful Status answers JSON null; a failure answers its error text.
void answer(Reply& reply, const Status& status) {
  if (status.ok()) return reply(json());
  reply(Result<json>::failure(status.error()));
}

// A successful bool answers as JSON true or false.
void answer(Reply& reply, const Result<bool>& result) {
  if (result.ok()) return reply(json(result.value()));
  reply(Result<json>::failure(result.error()));
}

// Names the full command, prefix included, so the page sees which call was refused.
void unknown(Reply& reply, const Invocation& invocation) {
  reply(Result<json>::failure("operation " + invocation.cmd + " not available"));
}

}  // namespace

void UrlOpenerService::call(App&, const Invocation& invocation, std::string_view operation,
                            Reply reply) {
  if (operation != "open_url") return unknown(reply, invocation);
  // When string_arg fails, its error becomes the answer and open_url is not called.
  const Result<std::string> url = string_arg(invocation, "url");
  if (!url.ok()) return reply(Result<json>::failure(url.error()));
  answer(reply, open_url(url.value()));
}

void AutostartService::call(App&, const Invocation& invocation, std::string_view operation,
                            Reply reply) {
  if (operation == "is_enabled") return answer(reply, is_enabled());
  if (operation == "enable") return answer(reply, enable());
  if (operation == "disable") return answer(reply, disable());
  unknown(reply, invocation);
}

void ShortcutService::call(App& app, const Invocation& invocation, std::string_view operation,
                           Reply reply) {
  // unregister_all takes no argument, so it is answered before the accelerator is decoded; any
  // name other than the three checked next is unknown.
  if (operation == "unregister_all") return answer(reply, unregister_all());
  if (operation != "register" && operation != "unregister" && operation != "is_registered") {
    return unknown(reply, invocation);
  }
  const Result<std::string> accelerator = string_arg(invocation, "accelerator");
  if (!accelerator.ok()) return reply(Result<json>::failure(accelerator.error()));
  if (operation == "register") {
    // The calling window's label goes with the shortcut, so that presses can reach the view that
    // registered it.
    return answer(reply, register_shortcut(app, invocation.label, accelerator.value()));
  }
  if (operation == "unregister") return answer(reply, unregister_shortcut(accelerator.value()));
  // Only is_registered is left at this point.
  answer(reply, is_registered(accelerator.value()));
}

void ProcessService::call(App&, const Invocation& invocation, std::string_view operation,
                          Reply reply) {
  // Any operation other than restart is answered as unknown.
  if (operation != "restart") return unknown(reply, invocation);
  answer(reply, restart());
}

}  // namespace vindle
