// The simulated desktop behind make_sim_platform(): monitors, windows, pages and a virtual clock,
// all in memory. See sim_platform.h for the contract tests rely on.
#include "platform/sim/sim_platform.h"

#include <poll.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <vector>

#include "base/fatal.h"
#include "platform/downloads.h"
#include "platform/monitor_choice.h"
#include "platform/navigation.h"

namespace vindle::platform {
namespace {

using std::chrono::milliseconds;

// Converts a logical length to pixels, rounding half away from zero: 333 at scale 1.5 is 499.5,
// giving 500. A NaN product gives 0 and values beyond int32 clamp to its limits, so the cast stays
// in range.
int32_t scaled(double logical, double scale) {
  const double v = std::round(logical * scale);
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

// What the page would hold, as JSON text: a text answer becomes a string literal the way the
// program's JSON answers are written (invalid UTF-8 replaced).
std::string as_json_text(PageAnswer answer) {
  // JSON answers pass through as they are; a text answer is dumped compactly, non-ASCII unescaped,
  // with invalid UTF-8 replaced rather than thrown on.
  if (answer.kind == PageAnswer::Kind::kJson) return std::move(answer.content);
  return nlohmann::json(std::move(answer.content))
      .dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

class SimPlatformImpl;

// A window without a frame: outer and inner position and size are the same rect. Visibility, focus
// and minimized are plain flags set by its own methods and by the platform; every action is logged
// in the platform's calls as "LABEL.action".
class SimWindow final : public Window {
 public:
  SimWindow(SimPlatformImpl& sim, WindowOptions options, Rect rect)
      : sim_(sim), options_(std::move(options)), rect_(rect) {}

  const std::string& label() const override { return options_.label; }
  const WindowOptions& options() const { return options_; }
  Rect rect() const { return rect_; }

  Result<Point> outer_position() const override { return rect_.position(); }
  Result<Point> inner_position() const override { return rect_.position(); }
  Result<Size> outer_size() const override { return rect_.size(); }
  Result<Size> inner_size() const override { return rect_.size(); }

  Status set_position(Point position) override;
  Status set_size(Size size) override;
  Status set_logical_size(double width, double height) override;
  Status show() override;
  Status show_inactive() override;
  Status hide() override;
  Status set_focus() override;
  Status unminimize() override;
  Status raise() override;
  Status set_drawn_areas(const std::vector<Rect>& areas) override;
  Result<bool> is_visible() const override { return visible_; }
  Result<bool> is_focused() const override { return focused_; }
  Status set_always_on_top(bool on) override;
  Result<bool> is_always_on_top() const override { return options_.always_on_top; }
  double scale_factor() const override;
  Status load_page(std::string_view url) override;
  void dispatch_event(std::string_view event, std::string_view payload_json) override;

  // State changes made by the simulated desktop itself.
  void move_to(Point position);
  void set_visible(bool visible) { visible_ = visible; }
  void set_focused(bool focused) { focused_ = focused; }
  void set_minimized(bool minimized) { minimized_ = minimized; }
  bool minimized() const { return minimized_; }
  const std::string& url() const { return url_; }
  // Every dispatch_event in order, as event name and payload text; page_events() returns them.
  std::vector<std::pair<std::string, std::string>>& events() { return events_; }

 private:
  void log(const std::string& line);
  void resize_to(Size size);

  SimPlatformImpl& sim_;
  WindowOptions options_;
  Rect rect_;
  bool visible_ = false;
  bool focused_ = false;
  bool minimized_ = false;
  std::string url_;
  std::vector<std::pair<std::string, std::string>> events_;
};

// Records every URI and always succeeds; tests read the list through launched().
class SimLauncher final : public Launcher {
 public:
  Status open(const std::string& uri) override {
    launched_.push_back(uri);
    return ok_status();
  }
  const std::vector<std::string>& launched() const { return launched_; }

 private:
  std::vector<std::string> launched_;
};

class SimPlatformImpl final : public SimPlatform, public MainLoop, public Desktop {
 public:
  // Starts with one monitor, "Sim-1", whose work area is 40 pixels shorter than its 1920x1080
  // bounds, at scale 1; set_monitors() replaces it.
  SimPlatformImpl() {
    set_monitors({Monitor{1, "Sim-1", {0, 0, 1920, 1080}, {0, 0, 1920, 1040}, 1.0}});
  }

  // Platform
  MainLoop& loop() override { return *this; }
  Desktop& desktop() override { return *this; }
  Tray& tray() override { return *tray_; }
  Hotkeys& hotkeys() override { return *hotkeys_; }
  Backdrop& backdrop() override { return *backdrop_; }
  std::shared_ptr<CredentialStore> credential_store() override { return credentials_; }
  Launcher& launcher() override { return launcher_; }
  SimTray& sim_tray() override { return *tray_; }
  SimHotkeys& sim_hotkeys() override { return *hotkeys_; }
  SimBackdrop& sim_backdrop() override { return *backdrop_; }
  SimCredentialStore& sim_credentials() override { return *credentials_; }
  const std::vector<std::string>& launched() const override { return launcher_.launched(); }

  // MainLoop
  milliseconds now() const override { return now_; }
  TimerId start_timer(milliseconds delay, Task task) override {
    // Timers are keyed by (due time, id) and ids grow, so timers due at the same moment fire in
    // the order they were started. A negative delay counts as zero.
    const TimerId id = ++last_timer_;
    timers_.emplace(std::make_pair(now_ + std::max(delay, milliseconds{0}), id), std::move(task));
    return id;
  }
  bool cancel_timer(TimerId id) override {
    // The map is ordered by due time, not id, so cancelling scans it; false means the timer
    // already fired, was cancelled or never existed.
    for (auto it = timers_.begin(); it != timers_.end(); ++it) {
      if (it->first.second == id) {
        timers_.erase(it);
        return true;
      }
    }
    return false;
  }
  Status post(Task task) override {
    // Locked because post() may come from other threads; once run() has ended the loop, new tasks
    // are refused.
    std::lock_guard lock(posted_mutex_);
    if (loop_ended_) return Status::failure("the event loop has ended");
    posted_.push_back(std::move(task));
    return ok_status();
  }
  // Runs once: on_ready, the posted tasks, the test's driver unless an exit was already requested,
  // then the tasks left after that. The clock never moves here; timers fire only through
  // advance(). Without an exit code it returns kStillRunning and the loop can be driven further;
  // with one, the loop ends and queued tasks are dropped.
  int run(Task on_ready) override {
    if (ran_) fatal("sim: run() called twice");
    ran_ = true;
    on_ready();
    run_pending();
    if (driver_ && !exit_code_) driver_();
    run_pending();
    if (!exit_code_) return kStillRunning;
    std::lock_guard lock(posted_mutex_);
    loop_ended_ = true;
    posted_.clear();
    return *exit_code_;
  }
  void request_exit(int code) override {
    log("request_exit " + std::to_string(code));
    // The first requested code wins; later requests are only logged.
    if (!exit_code_) exit_code_ = code;
  }
  bool is_main_thread() const override { return true; }
  WatchId watch_readable(int fd, Task on_ready) override {
    const WatchId id = ++last_watch_;
    // The task sits in a shared_ptr so serve_ready_descriptors() can keep it alive while it runs,
    // even if it unwatches itself.
    watches_.emplace(id, Watch{fd, std::make_shared<Task>(std::move(on_ready))});
    return id;
  }
  void unwatch(WatchId id) override { watches_.erase(id); }
  // Only stored; request_termination() runs it from a posted task.
  void on_termination_request(Task handler) override { termination_ = std::move(handler); }
  bool ended() const override {
    std::lock_guard lock(posted_mutex_);
    return loop_ended_;
  }

  // Desktop
  std::vector<Monitor> monitors() const override { return monitors_; }
  std::optional<Monitor> primary_monitor() const override {
    if (monitors_.empty()) return std::nullopt;
    return monitors_.front();
  }
  std::optional<Monitor> monitor_from_point(Point point) const override {
    for (const Monitor& m : monitors_) {
      // Monitors are checked in list order, so where they overlap the first listed one answers.
      if (m.bounds.contains(point)) return m;
    }
    return std::nullopt;
  }
  std::optional<Monitor> current_monitor(const Window& window) const override {
    const auto* sim_window = dynamic_cast<const SimWindow*>(&window);
    // Only a SimWindow carries a rect; any other Window, such as a wrapper, yields nullopt.
    if (!sim_window || monitors_.empty()) return std::nullopt;
    return monitor_for_rect(sim_window->rect());
  }
  void set_page_host(PageHost* host) override { host_ = host; }
  void set_dark_controls(bool dark) override { log(dark ? "dark controls" : "light controls"); }
  void set_event_handler(WindowEventHandler handler) override { handler_ = std::move(handler); }
  Result<Window*> create_window(const WindowOptions& options) override {
    // Labels are unique: a second window with a used label fails before anything is logged.
    if (find(options.label)) {
      return Result<Window*>::failure("a window labelled \"" + options.label + "\" exists");
    }
    if (!host_) fatal("sim: create_window() before set_page_host()");
    const Monitor primary = primary_monitor().value_or(Monitor{});
    // Size is logical size times the primary monitor's scale: 800x600 at 1.25 becomes 1000x750.
    // With no monitor, a default-constructed Monitor is used.
    const Size size{scaled(options.width, primary.scale_factor),
                    scaled(options.height, primary.scale_factor)};
    Point position = primary.work_area.position();
    // Centring uses the work area: on the default monitor an 800x600 window lands at (560, 220),
    // from (1920-800)/2 and (1040-600)/2; otherwise it starts at the work area's corner.
    if (options.center) {
      position = {primary.work_area.x + (primary.work_area.width - size.width) / 2,
                  primary.work_area.y + (primary.work_area.height - size.height) / 2};
    }
    log("create_window " + options.label);
    windows_.push_back(std::make_unique<SimWindow>(
        *this, options, Rect{position.x, position.y, size.width, size.height}));
    SimWindow& window = *windows_.back();
    // A new window goes on top of the stack even while hidden.
    stack_.push_back(&window);
    // Loading here tells the host on_page_started at once and posts on_page_loaded.
    if (!options.url.empty()) (void)window.load_page(options.url);
    // Initial visibility is set directly, so no "show" is logged; focus and its events follow only
    // for a focusable window asked to take it.
    if (options.visible) {
      window.set_visible(true);
      if (options.focus && options.focusable) focus(&window);
    }
    return static_cast<Window*>(&window);
  }
  Window* window(std::string_view label) const override { return find(label); }
  std::vector<Window*> windows() const override {
    std::vector<Window*> out;
    for (const auto& w : windows_) out.push_back(w.get());
    return out;
  }

  // SimPlatform
  void set_monitors(std::vector<Monitor> monitors) override { monitors_ = std::move(monitors); }
  void set_driver(std::function<void()> driver) override { driver_ = std::move(driver); }
  void advance(milliseconds delta) override {
    const milliseconds target = now_ + delta;
    run_pending();
    // Fires every timer due by target in due order, moving the clock to each due time first and
    // draining posted work after each. A timer started by a task and due before target therefore
    // fires in the same call: advance(100) with a timer at 30 that starts a 50 ms one also runs
    // that one at 80, then leaves the clock at 100.
    while (!timers_.empty() && timers_.begin()->first.first <= target) {
      auto node = timers_.extract(timers_.begin());
      // max keeps the clock from going back.
      now_ = std::max(now_, node.key().first);
      node.mapped()();
      run_pending();
    }
    now_ = target;
    run_pending();
  }
  void run_pending() override {
    // The lock is released before each task runs, so a task can post more, and those run in the
    // same drain. Descriptors are then polled without waiting, and the whole drain repeats while
    // any was served, since their tasks may post.
    do {
      for (;;) {
        Task task;
        {
          std::lock_guard lock(posted_mutex_);
          if (posted_.empty()) break;
          task = std::move(posted_.front());
          posted_.pop_front();
        }
        task();
      }
    } while (serve_ready_descriptors(milliseconds{0}));
  }
  bool wait_for_io(milliseconds patience) override {
    // Waits up to patience for a watched descriptor; with no watches it returns false at once.
    const bool ready = serve_ready_descriptors(patience);
    run_pending();
    return ready;
  }
  // The handler runs on a later drain of posted tasks, not inside this call.
  void request_termination() override {
    (void)post([this] {
      if (termination_) termination_();
    });
  }
  std::optional<int> exit_code() const override { return exit_code_; }
  const std::vector<std::string>& calls() const override { return calls_; }
  std::vector<std::string> stacking() const override {
    std::vector<std::string> out;
    // Visible windows only, bottom to top.
    for (const SimWindow* w : stack_) {
      if (w->is_visible().value()) out.push_back(w->label());
    }
    return out;
  }
  void clear_calls() override { calls_.clear(); }

  void user_close(std::string_view label) override {
    SimWindow* w = must_find(label);
    // The handler may set close_prevented to keep the window; otherwise it is destroyed.
    WindowEvent event{WindowEventKind::kCloseRequested};
    emit(*w, event);
    if (event.close_prevented) return;
    log(w->label() + ".destroyed");
    // A closed focused window loses focus without a blur event, and the SimWindow itself is
    // destroyed by the erase below.
    if (focused_ == w) focused_ = nullptr;
    std::erase(stack_, w);
    std::erase_if(windows_, [&](const auto& p) { return p.get() == w; });
  }
  void user_focus(std::string_view label) override { focus(must_find(label)); }
  void user_move(std::string_view label, Point position) override {
    must_find(label)->move_to(position);
  }
  void user_minimize(std::string_view label) override {
    SimWindow* w = must_find(label);
    // Minimizing leaves the window visible and in the stack; only a focused window gives up focus,
    // with a blur event.
    w->set_minimized(true);
    if (focused_ == w) focus(nullptr);
  }
  bool is_minimized(std::string_view label) const override { return must_find(label)->minimized(); }

  void page_message(std::string_view label, std::string body, SimPageReply reply) override {
    SimWindow* w = must_find(label);
    // Page URLs are kept without the origin and the slash after it, so both are put back before
    // is_page_url checks the page; a message from any other page is fatal.
    if (!is_page_url(std::string(kPageOrigin) + "/" + w->url())) {
      fatal("sim: a page outside our scheme cannot post messages");
    }
    // Without a host the reply fails at once.
    if (!host_) return reply(Result<std::string>::failure("no page host"));
    // The host's answer reaches the test as JSON text; an error text passes through unchanged.
    host_->on_message(w->label(), std::move(body),
                      [reply = std::move(reply)](Result<PageAnswer> answer) {
                        if (!answer.ok()) return reply(Result<std::string>::failure(answer.error()));
                        reply(as_json_text(std::move(answer.value())));
                      });
  }
  void page_navigate(std::string_view label, NavigationRequest request) override {
    SimWindow* w = must_find(label);
    const std::string& url = request.url;
    switch (decide_navigation(request)) {
      // An allowed navigation keeps only the part after the origin and its slash; min makes a URL
      // shorter than that load an empty path instead of throwing.
      case NavigationDecision::kAllow:
        (void)w->load_page(url.substr(std::min(url.size(), kPageOrigin.size() + 1)));
        return;
      case NavigationDecision::kOpenExternal:
        if (host_) host_->open_external(url);
        return;
      case NavigationDecision::kDownload:
        // A download navigation is only logged; page_download() does the saving.
        log(w->label() + ".download " + url);
        return;
      case NavigationDecision::kBlock:
        return;
    }
  }
  void page_download(std::string_view label, std::string suggested_name,
                     std::string bytes) override {
    SimWindow* w = must_find(label);
    // The page's name is cleaned by download_file_name, and that cleaned name is what
    // download_failed reports.
    const std::string name = download_file_name(suggested_name);
    // A directory set by the test overrides the one derived from the environment.
    Result<std::filesystem::path> directory =
        download_directory_.empty()
            ? download_directory([](const char* variable) { return std::getenv(variable); })
            : Result<std::filesystem::path>(download_directory_);
    // reserve_download picks the file path in the directory; a directory error is carried through
    // as the path's error.
    Result<std::filesystem::path> path =
        directory.ok() ? reserve_download(directory.value(), name)
                       : Result<std::filesystem::path>(Error{directory.error()});
    if (path.ok()) {
      std::ofstream out(path.value(), std::ios::binary | std::ios::trunc);
      out << bytes;
      // Only a successful flush counts as saved; on a write failure the reserved file is removed
      // so nothing partial remains.
      if (out.flush()) {
        if (host_) host_->download_saved(w->label(), path.value().string());
        return;
      }
      std::filesystem::remove(path.value());
    }
    if (host_) host_->download_failed(w->label(), name);
  }
  void set_download_directory(std::filesystem::path directory) override {
    download_directory_ = std::move(directory);
  }
  void page_reload(std::string_view label) override {
    // Reloading repeats the current URL, so the host sees on_page_started again and a later
    // on_page_loaded.
    SimWindow* w = must_find(label);
    (void)w->load_page(w->url());
  }
  std::vector<std::pair<std::string, std::string>> page_events(
      std::string_view label) const override {
    return must_find(label)->events();
  }
  std::string page_url(std::string_view label) const override { return must_find(label)->url(); }
  const WindowOptions& window_options(std::string_view label) const override {
    return must_find(label)->options();
  }

  // Used by SimWindow.
  void log(std::string line) { calls_.push_back(std::move(line)); }
  void emit(SimWindow& window, WindowEvent& event) {
    if (handler_) handler_(window, event);
  }
  void to_top(SimWindow* window) {
    std::erase(stack_, window);
    stack_.push_back(window);
  }
  void focus(SimWindow* window) {
    // The window that takes the focus comes to the top, as a present or a click does.
    if (window) to_top(window);
    // Raising happens even when the window already has focus; events are emitted only on a change,
    // the old window's blur before the new window's focus. focus(nullptr) only blurs.
    if (focused_ == window) return;
    SimWindow* previous = focused_;
    focused_ = window;
    if (previous) {
      previous->set_focused(false);
      WindowEvent blur{WindowEventKind::kBlurred};
      emit(*previous, blur);
    }
    if (window) {
      window->set_focused(true);
      WindowEvent gained{WindowEventKind::kFocused};
      emit(*window, gained);
    }
  }
  SimWindow* focused() const { return focused_; }
  std::optional<Monitor> monitor_for_rect(const Rect& rect) const {
    return platform::monitor_for_rect(monitors_, rect);
  }

  void page_loading(SimWindow& window) {
    // Loading completes on the next turn of the loop, as it would in a real view.
    const std::string label = window.label();
    // The label is copied so the posted task holds no window pointer; if the window is closed
    // before the loop turns, find() fails and no on_page_loaded is sent.
    if (host_) host_->on_page_started(label);
    (void)post([this, label] {
      if (find(label) && host_) host_->on_page_loaded(label);
    });
  }

 private:
  struct Watch {
    int fd;
    std::shared_ptr<Task> task;
  };

  // Runs the task of every watched descriptor that is ready within `patience`, each once.
  bool serve_ready_descriptors(milliseconds patience) {
    // The poll set is a snapshot of the watches at the start of the round; patience 0 polls
    // without waiting.
    if (watches_.empty()) return false;
    std::vector<pollfd> fds;
    std::vector<WatchId> ids;
    for (const auto& [id, watch] : watches_) {
      fds.push_back(pollfd{watch.fd, POLLIN, 0});
      ids.push_back(id);
    }
    // No ready descriptor, or a poll error, serves nothing.
    if (::poll(fds.data(), fds.size(), static_cast<int>(patience.count())) <= 0) return false;
    bool served = false;
    for (std::size_t i = 0; i < fds.size(); ++i) {
      if (fds[i].revents == 0) continue;
      auto it = watches_.find(ids[i]);
      if (it == watches_.end()) continue;  // stopped by an earlier task of this round
      // The copied shared_ptr keeps the task alive even if it unwatches itself.
      const std::shared_ptr<Task> task = it->second.task;
      (*task)();
      served = true;
    }
    return served;
  }

  SimWindow* find(std::string_view label) const {
    for (const auto& w : windows_) {
      if (w->label() == label) return w.get();
    }
    return nullptr;
  }
  SimWindow* must_find(std::string_view label) const {
    SimWindow* w = find(label);
    // Tests address windows by label; an unknown label is fatal.
    if (!w) fatal("sim: no window labelled " + std::string(label));
    return w;
  }

  std::vector<Monitor> monitors_;
  std::unique_ptr<SimTray> tray_ = make_sim_tray();
  std::unique_ptr<SimHotkeys> hotkeys_ = make_sim_hotkeys();
  // The backdrop's windows are the platform's live windows, found by label.
  std::unique_ptr<SimBackdrop> backdrop_ = make_sim_backdrop(
      {.has_window = [this](std::string_view label) { return find(label) != nullptr; }});
  // Shared, so credential_store() can hand out ownership while sim_credentials() gives tests the
  // simulated interface.
  std::shared_ptr<SimCredentialStore> credentials_ = make_sim_credential_store();
  SimLauncher launcher_;
  std::filesystem::path download_directory_;
  std::vector<std::unique_ptr<SimWindow>> windows_;
  std::vector<SimWindow*> stack_;  // bottom to top, shown or not
  SimWindow* focused_ = nullptr;
  PageHost* host_ = nullptr;
  WindowEventHandler handler_;
  std::function<void()> driver_;
  milliseconds now_{0};
  TimerId last_timer_ = 0;
  std::map<std::pair<milliseconds, TimerId>, Task> timers_;
  WatchId last_watch_ = 0;
  std::map<WatchId, Watch> watches_;
  Task termination_;
  // Guards the posted queue and loop_ended_.
  mutable std::mutex posted_mutex_;
  std::deque<Task> posted_;
  bool loop_ended_ = false;
  bool ran_ = false;
  std::optional<int> exit_code_;
  std::vector<std::string> calls_;
};

// Prefixes the window label: show on "main" logs "main.show".
void SimWindow::log(const std::string& line) { sim_.log(label() + "." + line); }

double SimWindow::scale_factor() const {
  const std::optional<Monitor> monitor = sim_.monitor_for_rect(rect_);
  // The scale of the monitor that monitor_for_rect chooses for the window's rect, or 1.0 when none
  // matches.
  return monitor ? monitor->scale_factor : 1.0;
}

void SimWindow::move_to(Point position) {
  // The scale is compared across the move: going from a scale-1 monitor onto a scale-2 one emits
  // kMoved, then kScaleChanged with 2; a move within one monitor emits only kMoved.
  const double before = scale_factor();
  rect_.x = position.x;
  rect_.y = position.y;
  WindowEvent moved{WindowEventKind::kMoved};
  moved.position = position;
  sim_.emit(*this, moved);
  const double after = scale_factor();
  if (after != before) {
    WindowEvent changed{WindowEventKind::kScaleChanged};
    changed.scale_factor = after;
    sim_.emit(*this, changed);
  }
}

void SimWindow::resize_to(Size size) {
  rect_.width = size.width;
  rect_.height = size.height;
  WindowEvent resized{WindowEventKind::kResized};
  resized.size = size;
  sim_.emit(*this, resized);
}

Status SimWindow::set_position(Point position) {
  log("set_position " + std::to_string(position.x) + "," + std::to_string(position.y));
  move_to(position);
  return ok_status();
}

Status SimWindow::set_size(Size size) {
  // Logged before the check, so a rejected size still shows in calls().
  log("set_size " + std::to_string(size.width) + "x" + std::to_string(size.height));
  if (size.width < 1 || size.height < 1) return Status::failure("invalid window size");
  resize_to(size);
  return ok_status();
}

Status SimWindow::set_logical_size(double width, double height) {
  const double scale = scale_factor();
  // Uses the window's current monitor: 400.4 wide at scale 1.5 gives 601 pixels, and the log shows
  // the pixel size.
  const Size size{scaled(width, scale), scaled(height, scale)};
  log("set_logical_size " + std::to_string(size.width) + "x" + std::to_string(size.height));
  if (size.width < 1 || size.height < 1) return Status::failure("invalid window size");
  resize_to(size);
  return ok_status();
}

Status SimWindow::show() {
  log("show");
  visible_ = true;
  // Showing also restores a minimized window and raises it; a focusable window then takes focus,
  // with blur and focus events.
  minimized_ = false;
  sim_.to_top(this);
  if (options_.focusable) sim_.focus(this);
  return ok_status();
}

Status SimWindow::show_inactive() {
  log("show_inactive");
  // Mapping a window puts it on top; showing a shown one changes nothing.
  if (!visible_) sim_.to_top(this);
  visible_ = true;
  return ok_status();
}

Status SimWindow::hide() {
  log("hide");
  visible_ = false;
  // A hidden window keeps its place in the stack but gives up focus with a blur event.
  if (sim_.focused() == this) sim_.focus(nullptr);
  return ok_status();
}

Status SimWindow::set_focus() {
  log("set_focus");
  // Refused for unfocusable or hidden windows; the minimized flag is not checked.
  if (!options_.focusable) return Status::failure("the window cannot take focus");
  if (!visible_) return Status::failure("the window is hidden");
  sim_.focus(this);
  return ok_status();
}

Status SimWindow::raise() {
  log("raise");
  // Raising a hidden window does nothing.
  if (visible_) sim_.to_top(this);
  return ok_status();
}

Status SimWindow::set_drawn_areas(const std::vector<Rect>& areas) {
  std::string line = "set_drawn_areas";
  // Areas are only logged, as in "main.set_drawn_areas 0,0,100x50".
  for (const Rect& r : areas) {
    line += " " + std::to_string(r.x) + "," + std::to_string(r.y) + "," +
            std::to_string(r.width) + "x" + std::to_string(r.height);
  }
  log(line);
  return ok_status();
}

Status SimWindow::unminimize() {
  log("unminimize");
  // Only clears the flag; visibility and focus stay as they are.
  minimized_ = false;
  return ok_status();
}

Status SimWindow::set_always_on_top(bool on) {
  log(std::string("set_always_on_top ") + (on ? "true" : "false"));
  // Kept in options_, so is_always_on_top() and window_options() reflect it.
  options_.always_on_top = on;
  return ok_status();
}

Status SimWindow::load_page(std::string_view url) {
  log("load_page " + std::string(url));
  // The URL is stored as given and reported to the host through page_loading().
  url_ = std::string(url);
  sim_.page_loading(*this);
  return ok_status();
}

void SimWindow::dispatch_event(std::string_view event, std::string_view payload_json) {
  // Recorded for page_events() with no check of the page's state.
  events_.emplace_back(std::string(event), std::string(payload_json));
}

}  // namespace

std::unique_ptr<SimPlatform> make_sim_platform() { return std::make_unique<SimPlatformImpl>(); }

}  // namespace vindle::platform
