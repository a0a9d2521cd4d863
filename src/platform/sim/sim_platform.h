// The simulated desktop: an in-memory Platform for tests, with a virtual clock and a call log.
//
// Everything is deterministic. Time moves only when a test calls advance(); timers fire in due
// order as it does, and posted tasks run whenever the test lets the loop turn (advance(),
// run_pending(), or run()). Window events are reported synchronously, from inside the call or the
// test action that caused them. Every state-changing window call is appended to calls() as one
// line, e.g. "main.set_position 10,-20", "main.set_size 6x1440", "main.show_inactive".
//
// run(on_ready) runs on_ready, the posted tasks, then the driver set with set_driver() (the
// test's script of user actions), then the posted tasks again, and returns: the requested exit
// code, or kStillRunning when nothing asked to exit. State survives run(), so a test may go on
// driving the desktop afterwards.
//
// Watched descriptors are real: run_pending() serves those that are ready, and wait_for_io() waits
// (in real time) for one to become ready. A termination request (what SIGTERM does to the real
// loop) is made with request_termination().
//
// The backdrop answers for the desktop's own windows on a system without Windows builds (only the
// rounded corners are asked for), the credential store is the in-memory one, and the launcher
// records every address it is given. Downloads are written to a real folder (download_directory()
// of the environment unless a test sets one), by the rules of platform/downloads.h.
//
// Thread rules: single-threaded, except post() and the credential store, which may be called from
// any thread.
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/navigation.h"
#include "platform/platform.h"
#include "platform/sim/backdrop_sim.h"
#include "platform/sim/credential_store_sim.h"
#include "platform/sim/sim_parts.h"

namespace vindle::platform {

// A page's answer as a test reads it: always JSON text (a text answer written as a JSON string
// literal, the value the page would hold), or the error text.
using SimPageReply = std::function<void(Result<std::string>)>;

class SimPlatform : public Platform {
 public:
  static constexpr int kStillRunning = -1;

  // The default desktop: one monitor "Sim-1" of 1920x1080 at scale 1 with a 40 px bar at the
  // bottom. set_monitors() replaces it; the first monitor listed is the primary.
  virtual void set_monitors(std::vector<Monitor> monitors) = 0;

  // tray() and hotkeys() as a test drives them: choose a menu item, press a combination.
  virtual SimTray& sim_tray() = 0;
  virtual SimHotkeys& sim_hotkeys() = 0;
  // The parts behind backdrop(), credential_store() and launcher(), as a test inspects them.
  virtual SimBackdrop& sim_backdrop() = 0;
  virtual SimCredentialStore& sim_credentials() = 0;
  // Every address handed to the launcher, in order.
  virtual const std::vector<std::string>& launched() const = 0;

  virtual void set_driver(std::function<void()> driver) = 0;
  // Moves the clock forward, firing every timer that falls due (in due order, each with the
  // clock set to its due time) and running posted tasks.
  virtual void advance(std::chrono::milliseconds delta) = 0;
  // Runs the posted tasks and the tasks of watched descriptors that are ready, until none is left.
  virtual void run_pending() = 0;
  // Waits up to `patience` (real time) for a watched descriptor to become ready, then runs
  // run_pending(). Answers false when none became ready in time.
  virtual bool wait_for_io(std::chrono::milliseconds patience) = 0;
  // What SIGTERM does: the termination handler runs on the next turn of the loop.
  virtual void request_termination() = 0;
  virtual std::optional<int> exit_code() const = 0;

  virtual const std::vector<std::string>& calls() const = 0;
  // The shown windows' labels from the bottom of the stacking order to its top. A window comes to
  // the top when it is shown from hidden, presented (show), focused or raised.
  virtual std::vector<std::string> stacking() const = 0;
  virtual void clear_calls() = 0;

  // What a person does: click the close button, click into a window, drag it, minimise it.
  virtual void user_close(std::string_view label) = 0;
  virtual void user_focus(std::string_view label) = 0;
  virtual void user_move(std::string_view label, Point position) = 0;
  virtual void user_minimize(std::string_view label) = 0;
  virtual bool is_minimized(std::string_view label) const = 0;

  // What a page does: post a bridge message (the reply arrives through `reply`, maybe later),
  // navigate its view (decided by platform/navigation.h), or save `bytes` as a download named
  // `suggested_name` (a blob link with a download attribute).
  virtual void page_message(std::string_view label, std::string body, SimPageReply reply) = 0;
  virtual void page_navigate(std::string_view label, NavigationRequest request) = 0;
  virtual void page_download(std::string_view label, std::string suggested_name,
                             std::string bytes) = 0;
  // Where page_download() saves; empty: the user's download folder from the environment.
  virtual void set_download_directory(std::filesystem::path directory) = 0;
  // The page of `label` (re)loads: on_page_started, then on_page_loaded.
  virtual void page_reload(std::string_view label) = 0;
  // Events dispatched to the page of `label` so far, as (event, payload JSON).
  virtual std::vector<std::pair<std::string, std::string>> page_events(
      std::string_view label) const = 0;
  virtual std::string page_url(std::string_view label) const = 0;
  // The options the window of `label` was created with (its page's host config among them).
  virtual const WindowOptions& window_options(std::string_view label) const = 0;
};

std::unique_ptr<SimPlatform> make_sim_platform();

}  // namespace vindle::platform
