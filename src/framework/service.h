// Service: one framework service registered on the application builder. Services are initialised
// in registration order when the application is built, and answer the framework operations whose
// names start with their prefix ("store.get" goes to the service with prefix "store").
//
// The typed interfaces below fix what each of the program's services offers; their argument
// decoding and answers (docs/page-host.md) live in service.cc, so implementations only supply
// behaviour. Thread rules: init(), shutdown() and every operation run on the main thread.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/invocation.h"

namespace vindle {

class App;

class Service {
 public:
  virtual ~Service() = default;

  // The operation prefix without the dot; empty for a service that pages cannot call.
  virtual std::string_view prefix() const = 0;

  // Runs once while the application is built, before any window exists. An error stops start-up.
  virtual Status init(App& app) { return ok_status(); }

  // Runs once after the event loop has ended, in reverse order of registration: the service ends
  // its threads and finishes its pending work here (nothing it posts to the loop runs any more).
  virtual void shutdown(App& app) {}

  // `operation` is the part after the dot; the permission check has been made already.
  virtual void call(App& app, const Invocation& invocation, std::string_view operation,
                    Reply reply) {
    reply(Result<nlohmann::ordered_json>::failure("operation " + invocation.cmd + " not available"));
  }
};

// "opener": opens addresses in the system's default handler.
class UrlOpenerService : public Service {
 public:
  std::string_view prefix() const override { return "opener"; }
  // Only http, https, mailto and tel addresses; anything else is refused with an error.
  virtual Status open_url(std::string_view url) = 0;
  void call(App& app, const Invocation& invocation, std::string_view operation,
            Reply reply) override;
};

// "autostart": the start-at-login entry (its command line carries "--autostart").
class AutostartService : public Service {
 public:
  std::string_view prefix() const override { return "autostart"; }
  virtual Result<bool> is_enabled() = 0;
  virtual Status enable() = 0;
  virtual Status disable() = 0;
  void call(App& app, const Invocation& invocation, std::string_view operation,
            Reply reply) override;
};

// "shortcut": global shortcuts registered by pages. Presses go to the registering view as the
// event "shortcut:pressed" {accelerator, state}.
class ShortcutService : public Service {
 public:
  std::string_view prefix() const override { return "shortcut"; }
  virtual Status register_shortcut(App& app, std::string_view label,
                                   std::string_view accelerator) = 0;
  virtual Status unregister_shortcut(std::string_view accelerator) = 0;
  virtual Status unregister_all() = 0;
  virtual Result<bool> is_registered(std::string_view accelerator) = 0;
  void call(App& app, const Invocation& invocation, std::string_view operation,
            Reply reply) override;
};

// "updater": check, download and install; asynchronous, so it answers through the reply itself
// (operations "check" {timeoutMs}, "download", "install", "download_and_install";
// updater_service.h).
class UpdaterService : public Service {
 public:
  std::string_view prefix() const override { return "updater"; }
};

// "process": restarting the program (after an update). restart() does not return on success.
class ProcessService : public Service {
 public:
  std::string_view prefix() const override { return "process"; }
  virtual Status restart() = 0;
  void call(App& app, const Invocation& invocation, std::string_view operation,
            Reply reply) override;
};

}  // namespace vindle
