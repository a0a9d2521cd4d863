#include "platform/focus_settle.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/sim_platform.h"

namespace vindle::platform {
namespace {

using std::chrono::milliseconds;

class FocusSettleTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimPlatform> sim_ = make_sim_platform();
  std::string reported_;  // "+" per reported gain, "-" per reported loss
  std::unique_ptr<FocusSettle> focus_ = std::make_unique<FocusSettle>(
      sim_->loop(), [this](bool focused) { reported_ += focused ? "+" : "-"; });
};

TEST_F(FocusSettleTest, AGainIsReportedAtOnceAndALossAfterTheGrace) {
  focus_->focus_in();
  EXPECT_EQ(reported_, "+");
  focus_->focus_out();
  sim_->advance(FocusSettle::kGrace - milliseconds{1});
  EXPECT_EQ(reported_, "+");
  EXPECT_TRUE(focus_->focused());
  sim_->advance(milliseconds{1});
  EXPECT_EQ(reported_, "+-");
  EXPECT_FALSE(focus_->focused());
}

// What a window shown without a window manager receives: in, out and in again at once.
TEST_F(FocusSettleTest, ALossUndoneWithinTheGraceIsNeverReported) {
  focus_->focus_in();
  focus_->focus_out();
  focus_->focus_in();
  focus_->focus_out();
  sim_->advance(milliseconds{10});
  focus_->focus_in();
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(reported_, "+");
  EXPECT_TRUE(focus_->focused());
  // A later loss that stays is reported once, however often the system repeats it.
  focus_->focus_out();
  sim_->advance(milliseconds{30});
  focus_->focus_out();
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(reported_, "+-");
}

// Hidden and shown again at once (a shortcut pressed twice on a busy machine): the loss of the
// first showing is told before the second, never after its gain.
TEST_F(FocusSettleTest, HidingReportsTheLossAtOnceAndOnlyOnce) {
  focus_->focus_in();
  focus_->focus_out();
  focus_->window_hidden();
  EXPECT_EQ(reported_, "+-");
  EXPECT_FALSE(focus_->focused());
  focus_->focus_out();
  focus_->focus_in();
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(reported_, "+-+");
  // A window without the focus loses nothing when hidden.
  focus_->focus_out();
  sim_->advance(milliseconds{1000});
  focus_->window_hidden();
  EXPECT_EQ(reported_, "+-+-");
}

TEST_F(FocusSettleTest, RepeatsAndALossWithoutAGainAreNotReported) {
  focus_->focus_out();
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(reported_, "");
  focus_->focus_in();
  focus_->focus_in();
  EXPECT_EQ(reported_, "+");
}

// On a busy machine the grace period can end while the gain that undoes the loss is still queued:
// the loss waits for the queue, however long it takes, and a display that never quiets down still
// hears it in the end.
TEST_F(FocusSettleTest, ALossWaitsForTheEventsAlreadyQueued) {
  bool queued = true;
  std::string seen;
  FocusSettle focus(
      sim_->loop(), [&](bool focused) { seen += focused ? "+" : "-"; }, FocusSettle::kGrace,
      [&] { return queued; });
  focus.focus_in();
  focus.focus_out();
  sim_->advance(FocusSettle::kGrace * 3);
  EXPECT_EQ(seen, "+");
  focus.focus_in();  // the queued gain, heard at last
  queued = false;
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(seen, "+");
  queued = true;
  focus.focus_out();
  sim_->advance(FocusSettle::kGrace * (FocusSettle::kMaxWaits + 1));
  EXPECT_EQ(seen, "+-");
}

// The program asking for the focus: a pending loss waits for the gain, which drops it; a window
// manager that never gives the focus leaves the window without it, and the loss is told once the
// wait ends, again when it was told before the request (the popup closed and handed the focus
// back, and the panel must hear that it did not get it).
TEST_F(FocusSettleTest, AFocusGivenWaitsForTheGain) {
  struct Case {
    const char* name;
    bool lost_before_request;  // the loss was told before the program asked for the focus
    bool gain_comes;
    const char* reported;
  };
  const Case cases[] = {
      {"pending loss, then the gain", false, true, "+"},
      {"pending loss, no gain", false, false, "+-"},
      {"told loss, then the gain", true, true, "+-+"},
      {"told loss, no gain", true, false, "+--"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string seen;
    FocusSettle focus(sim_->loop(), [&](bool focused) { seen += focused ? "+" : "-"; });
    focus.focus_in();
    focus.focus_out();
    if (c.lost_before_request) sim_->advance(milliseconds{1000});
    focus.focus_given();
    // The loss waits well past the grace period for the gain the program asked for.
    sim_->advance(FocusSettle::kGrace * 2);
    EXPECT_EQ(seen, c.lost_before_request ? "+-" : "+");
    if (c.gain_comes) focus.focus_in();
    sim_->advance(FocusSettle::kGivenGainWait);
    EXPECT_EQ(seen, c.reported);
    EXPECT_EQ(focus.focused(), c.gain_comes);
  }
}

// A window that holds the focus awaits no gain: X sends none, and nothing is reported.
TEST_F(FocusSettleTest, AFocusGivenToAFocusedWindowChangesNothing) {
  focus_->focus_in();
  focus_->focus_given();
  sim_->advance(FocusSettle::kGivenGainWait * 2);
  EXPECT_EQ(reported_, "+");
  EXPECT_TRUE(focus_->focused());
}

TEST_F(FocusSettleTest, APendingLossEndsWithItsOwner) {
  focus_->focus_in();
  focus_->focus_out();
  focus_.reset();
  sim_->advance(milliseconds{1000});
  EXPECT_EQ(reported_, "+");
}

}  // namespace
}  // namespace vindle::platform
