/*
 * Settles one window's focus reports. A gain is reported at once; a loss is reported only when a
 * main-loop timer fires with no gain in between. pending_loss_ holds that single timer, with 0
 * meaning none.
 */
#include "platform/focus_settle.h"

#include <algorithm>

namespace vindle::platform {

FocusSettle::FocusSettle(MainLoop& loop, Report report, std::chrono::milliseconds grace,
                         EventsWaiting waiting)
    : loop_(loop), report_(std::move(report)), grace_(grace), waiting_(std::move(waiting)) {}

FocusSettle::~FocusSettle() { cancel_pending_loss(); }

void FocusSettle::cancel_pending_loss() {
  if (pending_loss_ != 0) (void)loop_.cancel_timer(pending_loss_);
  pending_loss_ = 0;
}

void FocusSettle::focus_in() {
  cancel_pending_loss();
  if (focused_) return;
  focused_ = true;
  report_(true);
}

void FocusSettle::focus_out() {
  // A repeated loss keeps the running timer, so the grace period counts from the first loss.
  if (!focused_ || pending_loss_ != 0) return;
  arm(grace_, kMaxWaits);
}

void FocusSettle::focus_given() {
  if (focused_ && pending_loss_ == 0) return;
  cancel_pending_loss();
  // Also arms when the window is unfocused, so a refused request reports the loss again.
  arm(std::max(grace_, kGivenGainWait), kMaxWaits);
}

void FocusSettle::window_hidden() {
  cancel_pending_loss();
  if (!focused_) return;
  focused_ = false;
  report_(false);
}

void FocusSettle::arm(std::chrono::milliseconds delay, int waits_left) {
  pending_loss_ = loop_.start_timer(delay, [this, waits_left] {
    pending_loss_ = 0;
    if (waits_left > 0 && waiting_ && waiting_()) {
      arm(grace_, waits_left - 1);
      return;
    }
    focused_ = false;
    report_(false);
  });
}

}  // namespace vindle::platform
