// make_fault_injecting_platform(): windows, desktop, loop and launcher wrappers that consult one
// table of armed failures before forwarding. Events and page callbacks of the wrapped desktop are
// handed on with the wrapping Window, so handlers only ever see wrapped windows.
#include "platform/sim/fault_injection.h"

#include <deque>
#include <map>
#include <optional>

namespace vindle::platform {
namespace {

// Armed failures by operation name; each name holds a queue, so several failures armed for one
// name fire in the order they were armed.
class Faults {
 public:
  void arm(std::string_view operation, std::string message) {
    armed_[std::string(operation)].push_back(std::move(message));
  }
  // The armed failure for `label.operation`, else for `operation`, consumed.
  std::optional<std::string> take(std::string_view label, std::string_view operation) {
    // A qualified entry wins: with "popup.set_size" and "set_size" both armed, popup's first
    // set_size takes the qualified one and its second the bare one, while any other window gets
    // only the bare one. An empty label, as post and open pass, looks up the bare name only.
    if (!label.empty()) {
      if (auto hit = take_key(std::string(label) + "." + std::string(operation))) return hit;
    }
    return take_key(std::string(operation));
  }

 private:
  std::optional<std::string> take_key(const std::string& key) {
    auto it = armed_.find(key);
    // A drained queue stays in the map; finding it empty answers no failure.
    if (it == armed_.end() || it->second.empty()) return std::nullopt;
    std::string message = std::move(it->second.front());
    it->second.pop_front();
    return message;
  }
  std::map<std::string, std::deque<std::string>> armed_;
};

// Wraps one window of the inner desktop; each operation except label() and scale_factor() first
// asks the fault table for "LABEL.operation" or "operation" and returns the armed message without
// calling the inner window.
class FaultWindow final : public Window {
 public:
  FaultWindow(Window& inner, Faults& faults) : inner_(inner), faults_(faults) {}
  // Lets FaultPlatform pass the inner window to inner desktop calls that need the backend's own
  // window type.
  Window& inner() const { return inner_; }

  const std::string& label() const override { return inner_.label(); }
  Result<Point> outer_position() const override {
    return check<Point>("outer_position", [&] { return inner_.outer_position(); });
  }
  Result<Point> inner_position() const override {
    return check<Point>("inner_position", [&] { return inner_.inner_position(); });
  }
  Result<Size> outer_size() const override {
    return check<Size>("outer_size", [&] { return inner_.outer_size(); });
  }
  Result<Size> inner_size() const override {
    return check<Size>("inner_size", [&] { return inner_.inner_size(); });
  }
  Status set_position(Point p) override {
    return check<Unit>("set_position", [&] { return inner_.set_position(p); });
  }
  Status set_size(Size s) override {
    return check<Unit>("set_size", [&] { return inner_.set_size(s); });
  }
  Status set_logical_size(double w, double h) override {
    return check<Unit>("set_logical_size", [&] { return inner_.set_logical_size(w, h); });
  }
  Status show() override { return check<Unit>("show", [&] { return inner_.show(); }); }
  Status show_inactive() override {
    return check<Unit>("show_inactive", [&] { return inner_.show_inactive(); });
  }
  Status hide() override { return check<Unit>("hide", [&] { return inner_.hide(); }); }
  Status set_focus() override {
    return check<Unit>("set_focus", [&] { return inner_.set_focus(); });
  }
  Status unminimize() override {
    return check<Unit>("unminimize", [&] { return inner_.unminimize(); });
  }
  Status raise() override { return check<Unit>("raise", [&] { return inner_.raise(); }); }
  Status set_drawn_areas(const std::vector<Rect>& areas) override {
    return check<Unit>("set_drawn_areas", [&] { return inner_.set_drawn_areas(areas); });
  }
  Result<bool> is_visible() const override {
    return check<bool>("is_visible", [&] { return inner_.is_visible(); });
  }
  Result<bool> is_focused() const override {
    return check<bool>("is_focused", [&] { return inner_.is_focused(); });
  }
  Status set_always_on_top(bool on) override {
    return check<Unit>("set_always_on_top", [&] { return inner_.set_always_on_top(on); });
  }
  Result<bool> is_always_on_top() const override {
    return check<bool>("is_always_on_top", [&] { return inner_.is_always_on_top(); });
  }
  double scale_factor() const override { return inner_.scale_factor(); }
  Status load_page(std::string_view url) override {
    return check<Unit>("load_page", [&] { return inner_.load_page(url); });
  }
  void dispatch_event(std::string_view event, std::string_view payload_json) override {
    // There is no result to carry the failure, so an armed dispatch_event failure means the event
    // never reaches the inner window.
    if (faults_.take(label(), "dispatch_event")) return;  // dropped
    inner_.dispatch_event(event, payload_json);
  }

 private:
  // Consumes at most one armed failure; forward runs only when none is armed, so a failed call
  // leaves the inner window untouched. The Unit instantiation serves the Status-returning methods.
  template <typename T, typename F>
  Result<T> check(std::string_view operation, F&& forward) const {
    if (auto message = faults_.take(label(), operation)) return Result<T>::failure(*message);
    return forward();
  }
  Window& inner_;
  Faults& faults_;
};

// The launcher's "open" can only be failed by its bare name, since no window label applies.
class FaultLauncher final : public Launcher {
 public:
  FaultLauncher(Launcher& inner, Faults& faults) : inner_(inner), faults_(faults) {}
  Status open(const std::string& uri) override {
    if (auto message = faults_.take("", "open")) return Status::failure(*message);
    return inner_.open(uri);
  }

 private:
  Launcher& inner_;
  Faults& faults_;
};

// Acts as its own Desktop and MainLoop so it can intercept create_window, post and the window
// lookups; tray, hot keys, backdrop and credential store are the inner platform's, passed through.
class FaultPlatform final : public FaultInjectingPlatform, public Desktop, public MainLoop {
 public:
  // faults_ is declared before launcher_, so it already exists when launcher_ stores a reference
  // to it.
  explicit FaultPlatform(Platform& inner) : inner_(inner), launcher_(inner.launcher(), faults_) {}

  void fail_next(std::string_view operation, std::string message) override {
    faults_.arm(operation, std::move(message));
  }
  MainLoop& loop() override { return *this; }
  Desktop& desktop() override { return *this; }
  Tray& tray() override { return inner_.tray(); }
  Hotkeys& hotkeys() override { return inner_.hotkeys(); }
  Backdrop& backdrop() override { return inner_.backdrop(); }
  std::shared_ptr<CredentialStore> credential_store() override { return inner_.credential_store(); }
  Launcher& launcher() override { return launcher_; }

  // MainLoop
  std::chrono::milliseconds now() const override { return inner_.loop().now(); }
  TimerId start_timer(std::chrono::milliseconds delay, Task task) override {
    return inner_.loop().start_timer(delay, std::move(task));
  }
  bool cancel_timer(TimerId id) override { return inner_.loop().cancel_timer(id); }
  // post is the only loop call that can be failed; timers, watches and run always reach the inner
  // loop.
  Status post(Task task) override {
    if (auto message = faults_.take("", "post")) return Status::failure(*message);
    return inner_.loop().post(std::move(task));
  }
  int run(Task on_ready) override { return inner_.loop().run(std::move(on_ready)); }
  void request_exit(int code) override { inner_.loop().request_exit(code); }
  bool is_main_thread() const override { return inner_.loop().is_main_thread(); }
  WatchId watch_readable(int fd, Task on_ready) override {
    return inner_.loop().watch_readable(fd, std::move(on_ready));
  }
  void unwatch(WatchId id) override { inner_.loop().unwatch(id); }
  void on_termination_request(Task handler) override {
    inner_.loop().on_termination_request(std::move(handler));
  }
  bool ended() const override { return inner_.loop().ended(); }

  // Desktop
  std::vector<Monitor> monitors() const override { return inner_.desktop().monitors(); }
  std::optional<Monitor> primary_monitor() const override {
    return inner_.desktop().primary_monitor();
  }
  std::optional<Monitor> monitor_from_point(Point point) const override {
    return inner_.desktop().monitor_from_point(point);
  }
  std::optional<Monitor> current_monitor(const Window& window) const override {
    // Unwraps a FaultWindow because the inner desktop recognises only its own windows; the sim
    // desktop, for one, answers nullopt for any other Window type.
    const auto* wrapped = dynamic_cast<const FaultWindow*>(&window);
    return inner_.desktop().current_monitor(wrapped ? wrapped->inner() : window);
  }
  void set_page_host(PageHost* host) override { inner_.desktop().set_page_host(host); }
  void set_dark_controls(bool dark) override { inner_.desktop().set_dark_controls(dark); }
  void set_event_handler(WindowEventHandler handler) override {
    // The inner desktop reports its own windows; this lambda swaps each for its wrapper, so
    // handlers see the same FaultWindow that create_window() and window() return.
    handler_ = std::move(handler);
    inner_.desktop().set_event_handler([this](Window& window, WindowEvent& event) {
      if (handler_) handler_(wrap(window), event);
    });
  }
  Result<Window*> create_window(const WindowOptions& options) override {
    // A qualified name uses the label the window is about to get, so "popup.create_window" fails
    // only the creation of "popup"; a failed creation never reaches the inner desktop.
    if (auto message = faults_.take(options.label, "create_window")) {
      return Result<Window*>::failure(*message);
    }
    Result<Window*> created = inner_.desktop().create_window(options);
    if (!created.ok()) return created;
    return &wrap(*created.value());
  }
  Window* window(std::string_view label) const override {
    Window* inner = inner_.desktop().window(label);
    // window() is const, but wrap() may add a wrapper the first time it sees a window, hence the
    // const_cast.
    return inner ? &const_cast<FaultPlatform*>(this)->wrap(*inner) : nullptr;
  }
  std::vector<Window*> windows() const override {
    std::vector<Window*> out;
    for (Window* w : inner_.desktop().windows()) {
      out.push_back(&const_cast<FaultPlatform*>(this)->wrap(*w));
    }
    return out;
  }

 private:
  // Makes the wrapper the first time an inner window is seen and reuses it afterwards, so each
  // inner window has one FaultWindow and pointers from different calls compare equal.
  FaultWindow& wrap(Window& inner) {
    auto& slot = wrapped_[&inner];
    if (!slot) slot = std::make_unique<FaultWindow>(inner, faults_);
    return *slot;
  }

  Platform& inner_;
  mutable Faults faults_;
  FaultLauncher launcher_;
  WindowEventHandler handler_;
  // Wrappers keyed by the inner window's address; entries are never removed.
  std::map<const Window*, std::unique_ptr<FaultWindow>> wrapped_;
};

}  // namespace

std::unique_ptr<FaultInjectingPlatform> make_fault_injecting_platform(Platform& inner) {
  return std::make_unique<FaultPlatform>(inner);
}

}  // namespace vindle::platform
