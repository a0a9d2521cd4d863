// GtkLoop: the MainLoop of the GTK backend, on GLib's default main context.
//
// Timers, posted tasks, descriptor watches and the termination signals are GLib sources of the
// default context; gtk_main() runs them. Posting is safe from any thread because g_idle_add() is;
// once run() has returned, posting fails.
#include <glib-unix.h>
#include <glib.h>

#include <csignal>

#include "base/fatal.h"
#include "platform/gtk/gtk_internal.h"

namespace vindle::platform::gtk {
namespace {

// Boxes a Task so it can pass through GLib's gpointer.
struct Posted {
  Task task;
};

// The unique_ptr frees the box after the task runs, and returning REMOVE makes each post a
// one-shot.
gboolean run_posted(gpointer data) {
  std::unique_ptr<Posted> posted(static_cast<Posted*>(data));
  posted->task();
  return G_SOURCE_REMOVE;
}

// The check skips the quit when no gtk_main is running. An exit requested before run() therefore
// takes effect once gtk_main starts and dispatches this idle.
gboolean quit_loop(gpointer) {
  if (gtk_main_level() > 0) gtk_main_quit();
  return G_SOURCE_REMOVE;
}

}  // namespace

// Carries the loop and id so fire() can erase its own entry in timers_.
struct GtkLoop::Timer {
  GtkLoop* loop;
  TimerId id;
  Task task;
};

GtkLoop::GtkLoop() : main_thread_(std::this_thread::get_id()) {}

std::chrono::milliseconds GtkLoop::now() const {
  return std::chrono::milliseconds(g_get_monotonic_time() / 1000);
}

// Ids count up from 1, and a negative delay is clamped to 0. The Timer is deleted by the destroy
// notify once the source goes, whether it fired or was cancelled.
TimerId GtkLoop::start_timer(std::chrono::milliseconds delay, Task task) {
  const TimerId id = ++last_timer_;
  auto* timer = new Timer{this, id, std::move(task)};
  const guint interval = static_cast<guint>(std::max<int64_t>(0, delay.count()));
  const guint source = g_timeout_add_full(G_PRIORITY_DEFAULT, interval, &GtkLoop::fire, timer,
                                          [](gpointer data) { delete static_cast<Timer*>(data); });
  timers_[id] = source;
  return id;
}

// The entry is erased before the task runs, so cancel_timer on this id from inside the task
// answers false.
gboolean GtkLoop::fire(gpointer data) {
  auto* timer = static_cast<Timer*>(data);
  timer->loop->timers_.erase(timer->id);
  timer->task();
  return G_SOURCE_REMOVE;
}

// Answers false for ids that were never issued, have already fired or were already cancelled.
bool GtkLoop::cancel_timer(TimerId id) {
  auto it = timers_.find(id);
  if (it == timers_.end()) return false;
  g_source_remove(it->second);
  timers_.erase(it);
  return true;
}

// The lock keeps a post from slipping in after run() has marked the loop ended.
Status GtkLoop::post(Task task) {
  std::lock_guard lock(mutex_);
  if (ended_) return Status::failure("the event loop has ended");
  g_idle_add_full(G_PRIORITY_DEFAULT, run_posted, new Posted{std::move(task)},
                  nullptr);
  return ok_status();
}

// The thread that calls run() becomes the main thread. on_ready is posted first, so it runs inside
// gtk_main. The code is 0 when the loop quit without request_exit.
int GtkLoop::run(Task on_ready) {
  if (running_) fatal("the event loop runs already");
  running_ = true;
  main_thread_ = std::this_thread::get_id();
  if (!post(std::move(on_ready)).ok()) fatal("the event loop ended before it ran");
  gtk_main();
  std::lock_guard lock(mutex_);
  ended_ = true;
  return exit_code_.value_or(0);
}

// Only the first requested code is kept; later calls change nothing.
void GtkLoop::request_exit(int code) {
  std::lock_guard lock(mutex_);
  if (exit_code_) return;
  exit_code_ = code;
  g_idle_add(quit_loop, nullptr);
}

bool GtkLoop::is_main_thread() const { return std::this_thread::get_id() == main_thread_; }

// The callback runs on hang-up and error as well as on input, and keeps running until unwatch
// removes its source.
WatchId GtkLoop::watch_readable(int fd, Task on_ready) {
  const WatchId id = ++last_watch_;
  // Shared, so a task that unwatches itself is not destroyed while it runs.
  auto* task = new std::shared_ptr<Task>(std::make_shared<Task>(std::move(on_ready)));
  const guint source = g_unix_fd_add_full(
      G_PRIORITY_DEFAULT, fd, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR),
      [](gint, GIOCondition, gpointer data) -> gboolean {
        const std::shared_ptr<Task> running = *static_cast<std::shared_ptr<Task>*>(data);
        (*running)();
        return G_SOURCE_CONTINUE;
      },
      task, [](gpointer data) { delete static_cast<std::shared_ptr<Task>*>(data); });
  watches_[id] = source;
  return id;
}

void GtkLoop::unwatch(WatchId id) {
  auto it = watches_.find(id);
  if (it == watches_.end()) return;
  g_source_remove(it->second);
  watches_.erase(it);
}

gboolean GtkLoop::on_signal(gpointer data) {
  auto* loop = static_cast<GtkLoop*>(data);
  if (loop->termination_) loop->termination_();
  return G_SOURCE_CONTINUE;
}

// A non-empty handler installs the three signal sources only once; replacing one handler with
// another reuses them. An empty handler removes them.
void GtkLoop::on_termination_request(Task handler) {
  termination_ = std::move(handler);
  if (termination_ && signal_sources_.empty()) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
      signal_sources_.push_back(g_unix_signal_add(signal, on_signal, this));
    }
  } else if (!termination_) {
    // With its last source gone, GLib gives each signal its default action back.
    for (const guint source : signal_sources_) g_source_remove(source);
    signal_sources_.clear();
  }
}

// Becomes true only after run() has returned.
bool GtkLoop::ended() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

}  // namespace vindle::platform::gtk
