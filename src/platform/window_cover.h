// WindowCover: when a window shown again may take its cover off.
//
// While a window is unmapped its web view draws nothing, so at the next map the view would show
// the frame it drew before it was hidden: a clock stopped at the time of the hiding, a notice long
// gone. The window covers the view in its own background from the unmap until the view holds a
// frame the page drew after the map. The page is asked for such a frame at the map; its answer
// says the page drew it (and, where WebKit hands the view whole frames, that the view took it), and
// the view shows it at the latest at a draw that follows. The view draws once for the map's
// exposure, still of the old frame, and once more when the new frame reaches it. On a quiet
// machine the exposure's draw comes before the answer; on a busy one it can come after it, and
// the first draw after the answer is still the old frame: so the cover comes off at the view's
// first draw after the answer when the exposure's draw was done before it, else at its second.
// Where no such draw comes (a page that changed nothing hands the view no new frame, or the frame
// came in time for the exposure's draw) the cover comes off once kHandOverBound has passed; a page
// that never answers still shows once kNoFrameBound has passed, a moment late.
//
// A shown window that grows holds nothing of its page in the part it grew by until the page draws
// at the new size: the view leaves that part black. The window covers that part alone in its
// background, the same way, until the view holds a frame the page drew after the growth.
//
// Thread rules: main thread only. The bound is a timer of `loop` owned by this object: the
// destructor cancels it, and no hook runs after the object is gone.
#pragma once

#include <chrono>
#include <functional>

#include "platform/main_loop.h"

namespace vindle::platform {

class WindowCover final {
 public:
  // How long a window shown again stays covered when its page answers nothing: long enough for a
  // busy machine's page to draw and hand on its frames (the answer took over 1.5 s at a load of
  // 30 on 8 cores), short enough that a page that hangs still shows.
  static constexpr std::chrono::milliseconds kNoFrameBound{4000};
  // How long the cover stays after the page's answer when the view draws no more: the frame's way
  // to the view on a busy machine.
  static constexpr std::chrono::milliseconds kHandOverBound{600};
  // How long the part a window grew by stays covered when its page answers nothing. The cover
  // there hides nothing the page drew before, so it may wait as long as a busy machine takes.
  static constexpr std::chrono::milliseconds kGrowthBound{10000};

  struct Hooks {
    // Ask the page for a frame drawn after this moment; its answer is page_drew().
    std::function<void()> ask_for_frame;
    // Stop waiting for that answer: it will not be heard.
    std::function<void()> forget_frame;
    // Draw the window again, with or without its cover.
    std::function<void()> redraw;
  };

  WindowCover(MainLoop& loop, Hooks hooks);
  ~WindowCover();
  WindowCover(const WindowCover&) = delete;
  WindowCover& operator=(const WindowCover&) = delete;

  // What happened to the window and its view.
  void unmapped();
  void mapped();
  void page_drew();
  void view_drew();
  // The shown window became larger, in either direction.
  void grew();

  // Whether the window is to paint its cover over the view.
  bool covered() const { return covered_; }
  // Whether that cover is only over the part the window grew by (else over all of it).
  bool growth_only() const { return covered_ && growth_only_; }

 private:
  enum class Stage { kIdle, kAwaitingPage, kAwaitingView };

  void uncover();
  void bound(std::chrono::milliseconds delay);
  void cancel_bound();

  MainLoop& loop_;
  Hooks hooks_;
  bool covered_ = false;
  bool growth_only_ = false;
  Stage stage_ = Stage::kIdle;
  bool drew_since_map_ = false;  // the exposure of the map or the growth was drawn
  int draws_to_go_ = 0;          // draws of the view after the answer before the cover comes off
  TimerId bound_ = 0;
};

}  // namespace vindle::platform
