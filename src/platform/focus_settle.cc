#include "platform/focus_settle.h"

namespace vindle::platform {

FocusSettle::FocusSettle(MainLoop& loop, Report report, std::chrono::milliseconds grace)
    : loop_(loop), report_(std::move(report)), grace_(grace) {}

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
  if (!focused_ || pending_loss_ != 0) return;
  pending_loss_ = loop_.start_timer(grace_, [this] {
    pending_loss_ = 0;
    focused_ = false;
    report_(false);
  });
}

}  // namespace vindle::platform
