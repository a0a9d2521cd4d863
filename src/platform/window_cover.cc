#include "platform/window_cover.h"

namespace vindle::platform {

WindowCover::WindowCover(MainLoop& loop, Hooks hooks) : loop_(loop), hooks_(std::move(hooks)) {}

WindowCover::~WindowCover() { cancel_bound(); }

void WindowCover::cancel_bound() {
  if (bound_ != 0) (void)loop_.cancel_timer(bound_);
  bound_ = 0;
}

void WindowCover::bound(std::chrono::milliseconds delay) {
  cancel_bound();
  bound_ = loop_.start_timer(delay, [this] {
    bound_ = 0;
    uncover();
  });
}

void WindowCover::unmapped() {
  // A window hidden before its page answered waits for a new answer at its next map.
  if (stage_ == Stage::kAwaitingPage) hooks_.forget_frame();
  stage_ = Stage::kIdle;
  cancel_bound();
  covered_ = true;
  growth_only_ = false;
}

void WindowCover::mapped() {
  if (!covered_ || stage_ != Stage::kIdle) return;
  stage_ = Stage::kAwaitingPage;
  drew_since_map_ = false;
  hooks_.ask_for_frame();
  bound(kNoFrameBound);
}

void WindowCover::grew() {
  // Hidden: its next map covers all of it and asks for a frame.
  if (covered_ && stage_ == Stage::kIdle) return;
  if (!covered_) {
    covered_ = true;
    growth_only_ = true;
  }
  // A frame asked for before this growth may be of the smaller size: ask for one after it.
  if (stage_ == Stage::kAwaitingPage) hooks_.forget_frame();
  stage_ = Stage::kAwaitingPage;
  drew_since_map_ = false;
  hooks_.ask_for_frame();
  bound(growth_only_ ? kGrowthBound : kNoFrameBound);
}

void WindowCover::page_drew() {
  if (stage_ != Stage::kAwaitingPage) return;
  stage_ = Stage::kAwaitingView;
  draws_to_go_ = drew_since_map_ ? 1 : 2;
  bound(kHandOverBound);
}

void WindowCover::view_drew() {
  if (stage_ == Stage::kAwaitingPage) drew_since_map_ = true;
  if (stage_ == Stage::kAwaitingView && --draws_to_go_ == 0) uncover();
}

void WindowCover::uncover() {
  if (stage_ == Stage::kAwaitingPage) hooks_.forget_frame();
  stage_ = Stage::kIdle;
  cancel_bound();
  if (!covered_) return;
  covered_ = false;
  growth_only_ = false;
  hooks_.redraw();
}

}  // namespace vindle::platform
