// FocusSettle: the focus changes a window system reports, settled before they reach the program.
//
// Without a window manager (and on some with one) the X server hands a window that is being shown
// the focus, takes it away and hands it back within the same moment. Reported as they come, the
// loss in the middle makes a window that hides when it loses the focus hide right after it was
// shown. A gain is reported at once; a loss only once the focus has stayed away for the grace
// period. A gain within the grace period cancels the pending loss, and nothing is reported since
// the window never lost the focus as far as the program is concerned.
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

  // `report(true)` when the window gained the focus, `report(false)` when it lost it for good.
  using Report = std::function<void(bool focused)>;

  FocusSettle(MainLoop& loop, Report report, std::chrono::milliseconds grace = kGrace);
  ~FocusSettle();
  FocusSettle(const FocusSettle&) = delete;
  FocusSettle& operator=(const FocusSettle&) = delete;

  // What the window system said.
  void focus_in();
  void focus_out();

  // The focus as last reported: true from a reported gain until a reported loss.
  bool focused() const { return focused_; }

 private:
  void cancel_pending_loss();

  MainLoop& loop_;
  Report report_;
  std::chrono::milliseconds grace_;
  bool focused_ = false;
  TimerId pending_loss_ = 0;
};

}  // namespace vindle::platform
