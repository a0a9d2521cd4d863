/*
 * Puts four framework pieces behind the framework's service interfaces: an Opener, an Autostart
 * entry, a ShortcutRegistry and a Restarter. Each adapter is private to this file and reaches
 * callers only as a unique_ptr to its interface, through the make_ functions at the end. The
 * shortcut and process adapters build their inner object in init(), so their other methods need
 * init() to have run first. The autostart adapter instead keeps init's failure and returns it from
 * every later call. The lambdas handed down capture the App by reference.
 */
#include "framework/service_adapters.h"

#include <optional>

#include "framework/app.h"
#include "framework/autostart.h"
#include "framework/process.h"
#include "framework/shortcuts.h"

namespace vindle {
namespace {

class OpenerAdapter final : public UrlOpenerService {
 public:
  // The launcher is moved into the Opener; the page script is the fixed kOpenerClickScript.
  explicit OpenerAdapter(UrlLauncher launch) : opener_(std::move(launch)) {}
  std::string_view page_script() const override { return kOpenerClickScript; }
  Status open_url(std::string_view url) override { return opener_.open_url(std::string(url)); }

 private:
  Opener opener_;
};

class AutostartAdapter final : public AutostartService {
 public:
  // Always answers ok, even when no entry was found; the reason is kept in error_ and returned by
  // each later call instead.
  Status init(App&) override {
    Result<Autostart> entry = Autostart::for_current_user();
    if (entry.ok()) {
      entry_.emplace(std::move(entry.value()));
    } else {
      error_ = entry.error();
    }
    return ok_status();
  }
  Result<bool> is_enabled() override {
    if (!entry_) return Result<bool>::failure(error_);
    return entry_->is_enabled();
  }
  Status enable() override { return entry_ ? entry_->enable() : Status::failure(error_); }
  Status disable() override { return entry_ ? entry_->disable() : Status::failure(error_); }

 private:
  std::optional<Autostart> entry_;
  std::string error_;
};

class ShortcutAdapter final : public ShortcutService {
 public:
  explicit ShortcutAdapter(std::function<std::unique_ptr<platform::Hotkeys>()> make_hotkeys)
      : make_hotkeys_(std::move(make_hotkeys)) {}

  // registry_ keeps a reference to *hotkeys_, and hotkeys_ is declared before registry_, so the
  // registry is destroyed first while the hot keys still exist.
  Status init(App& app) override {
    hotkeys_ = make_hotkeys_();
    registry_ = std::make_unique<ShortcutRegistry>(
        *hotkeys_, [&app](const std::string& label, const std::string& event,
                          const nlohmann::json& payload) { app.emit_to(label, event, payload); });
    return ok_status();
  }
  // Needs init() to have run: registry_ is empty until then.
  Status register_shortcut(App&, std::string_view label, std::string_view accelerator) override {
    return registry_->register_shortcut(std::string(label), std::string(accelerator));
  }
  Status unregister_shortcut(std::string_view accelerator) override {
    return registry_->unregister(std::string(accelerator));
  }
  Status unregister_all() override {
    registry_->unregister_all();
    return ok_status();
  }
  Result<bool> is_registered(std::string_view accelerator) override {
    return registry_->is_registered(std::string(accelerator));
  }

 private:
  std::function<std::unique_ptr<platform::Hotkeys>()> make_hotkeys_;
  std::unique_ptr<platform::Hotkeys> hotkeys_;
  std::unique_ptr<ShortcutRegistry> registry_;
};

class ProcessAdapter final : public ProcessService {
 public:
  // The Restarter gets a callback that ends the App's loop with a given code; after_loop() then
  // calls finish() once the loop has returned, so a restart happens in those two steps.
  Status init(App& app) override {
    restarter_.emplace([&app](int code) { app.request_exit(code); });
    return ok_status();
  }
  Status restart() override {
    restarter_->restart();
    return ok_status();
  }
  void after_loop(App&) override { restarter_->finish(); }

 private:
  std::optional<Restarter> restarter_;
};

}  // namespace

std::unique_ptr<UrlOpenerService> make_url_opener_service(UrlLauncher launch) {
  return std::make_unique<OpenerAdapter>(std::move(launch));
}

std::unique_ptr<AutostartService> make_autostart_service() {
  return std::make_unique<AutostartAdapter>();
}

std::unique_ptr<ShortcutService> make_shortcut_service(
    std::function<std::unique_ptr<platform::Hotkeys>()> make_hotkeys) {
  return std::make_unique<ShortcutAdapter>(std::move(make_hotkeys));
}

std::unique_ptr<ProcessService> make_process_service() {
  return std::make_unique<ProcessAdapter>();
}

}  // namespace vindle
