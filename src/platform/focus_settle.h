// FocusSettle: the focus changes a window system reports, settled before they reach the program.
//
// Without a window manager (and on some with one) the X server hands a window that is being shown
// the focus, takes it away and hands it back within the same moment. Reported as they come, the
// loss in the middle makes a window that hides when it loses the focus hide right after it was
// shown. A gain is reported at once; a loss only once the focus has stayed away for the grace
// period and the window system has no events left waiting: on a busy machine the gain that undoes
// the loss may already be queued when the grace period ends, and it is heard first. A gain within
// that time cancels the pending loss, and nothing is reported since the window never lost the
// focus as far as the program is concerned. When the program asks for the focus itself, the gain
// is on its way: a pending loss waits for it longer, and is dropped only when the gain comes. A
// window manager may refuse the request, and then the window has not got the focus whatever the
// program told others: once the wait ends without a gain the loss is reported, again if it was
// reported before the request, so that what acted on the request hears that the focus never came.
//
// Thread rules: main thread only. The pending loss is a timer of `loop` owned by this object: the
// destructor cancels it, so `report` never runs after the object is gone.
#pragma once

#include <chrono>
#include <functional>

#include "platform/main_loop.h"

namespace vindle::platform {

class FocusSettle final {
 public:
  // Long enough to cover the events of one focus hand-over, short enough to pass unnoticed.
  static constexpr std::chrono::milliseconds kGrace{60};
  // How many more grace periods a loss waits while events keep coming: a display that is never
  // quiet still hears the loss.
  static constexpr int kMaxWaits = 20;
  // How long a gain the program asked for may take before the window counts as without the focus:
  // a window manager on a busy machine answers within it, and a refused request is heard in time.
  static constexpr std::chrono::milliseconds kGivenGainWait{3000};

  // `report(true)` when the window gained the focus, `report(false)` when it lost it for good.
  using Report = std::function<void(bool focused)>;
  // Whether the window system holds events not yet handled (none by default).
  using EventsWaiting = std::function<bool()>;

  FocusSettle(MainLoop& loop, Report report, std::chrono::milliseconds grace = kGrace,
              EventsWaiting waiting = {});
  ~FocusSettle();
  FocusSettle(const FocusSettle&) = delete;
  FocusSettle& operator=(const FocusSettle&) = delete;

  // What the window system said.
  void focus_in();
  void focus_out();
  // The program asked the window system to give the window the focus: a gain is awaited, and
  // without it the loss is reported once the wait ends. A window that holds the focus awaits none.
  void focus_given();
  // The program hid the window: a window that had the focus has lost it for certain, and the loss
  // is reported now. Left to the grace period, it could reach the program after the window was
  // shown again, and a window that hides when it loses the focus would hide its new showing.
  void window_hidden();

  // The focus as last reported: true from a reported gain until a reported loss.
  bool focused() const { return focused_; }

 private:
  void cancel_pending_loss();
  void arm(std::chrono::milliseconds delay, int waits_left);

  MainLoop& loop_;
  Report report_;
  std::chrono::milliseconds grace_;
  EventsWaiting waiting_;
  bool focused_ = false;
  TimerId pending_loss_ = 0;
};

}  // namespace vindle::platform
