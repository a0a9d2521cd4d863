#include "platform/window_cover.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/sim/sim_platform.h"

namespace vindle::platform {
namespace {

using std::chrono::milliseconds;

// The window's side: what the cover asked of it, in order ("ask", "forget", "redraw").
class WindowCoverTest : public ::testing::Test {
 protected:
  std::unique_ptr<SimPlatform> sim_ = make_sim_platform();
  std::string asked_;
  std::unique_ptr<WindowCover> cover_ = std::make_unique<WindowCover>(
      sim_->loop(), WindowCover::Hooks{
                        .ask_for_frame = [this] { asked_ += "ask "; },
                        .forget_frame = [this] { asked_ += "forget "; },
                        .redraw = [this] { asked_ += "redraw "; },
                    });

  // Shown once and hidden: the view holds a frame of the past.
  void hidden_after_a_showing() {
    cover_->mapped();
    cover_->view_drew();
    cover_->unmapped();
    asked_.clear();
  }
};

TEST_F(WindowCoverTest, AWindowShownForTheFirstTimeIsNotCovered) {
  cover_->mapped();
  cover_->view_drew();
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "");
}

// The events of a window shown again, in the orders a quiet and a busy machine bring them: the
// cover comes off at the view's draw that follows the page's new frame, never at a draw of the
// old one, whichever comes first.
TEST_F(WindowCoverTest, TheCoverComesOffWithTheDrawThatHoldsThePagesNewFrame) {
  struct Case {
    const char* name;
    const char* events;  // m map, p the page's answer, d a draw of the view
    int covered_until;   // the number of events after which the cover is off
  };
  const Case cases[] = {
      // The map's exposure drawn before the answer: the next draw holds the new frame.
      {"quiet: exposure, answer, frame", "mdpd", 4},
      // The exposure's draw delayed past the answer: it still shows the old frame.
      {"busy: answer, exposure, frame", "mpdd", 4},
      {"busy, more draws queued", "mpddd", 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    hidden_after_a_showing();
    EXPECT_TRUE(cover_->covered());
    const std::string events = c.events;
    for (std::size_t i = 0; i < events.size(); ++i) {
      if (events[i] == 'm') cover_->mapped();
      if (events[i] == 'p') cover_->page_drew();
      if (events[i] == 'd') cover_->view_drew();
      EXPECT_EQ(cover_->covered(), static_cast<int>(i) + 1 < c.covered_until) << "after event " << i + 1;
    }
    EXPECT_EQ(asked_, "ask redraw ");
  }
}

// Bounds: a page that changed nothing hands the view no new frame, and a page that hangs never
// answers; either window still shows, late.
TEST_F(WindowCoverTest, TheCoverComesOffWithinItsBounds) {
  hidden_after_a_showing();
  cover_->mapped();
  cover_->view_drew();
  cover_->page_drew();
  sim_->advance(WindowCover::kHandOverBound - milliseconds{1});
  EXPECT_TRUE(cover_->covered());
  sim_->advance(milliseconds{1});
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask redraw ");

  hidden_after_a_showing();
  cover_->mapped();
  cover_->view_drew();
  sim_->advance(WindowCover::kNoFrameBound - milliseconds{1});
  EXPECT_TRUE(cover_->covered());
  sim_->advance(milliseconds{1});
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask forget redraw ");
}

// Hidden again before the page answered: that answer is forgotten, the next map asks anew, and an
// answer that comes anyway changes nothing.
TEST_F(WindowCoverTest, AWindowHiddenAgainWaitsForAnAnswerToItsNextShowing) {
  hidden_after_a_showing();
  cover_->mapped();
  cover_->unmapped();
  cover_->page_drew();
  cover_->view_drew();
  sim_->advance(WindowCover::kNoFrameBound * 2);
  EXPECT_TRUE(cover_->covered());
  EXPECT_EQ(asked_, "ask forget ");
  cover_->mapped();
  cover_->view_drew();
  cover_->page_drew();
  cover_->view_drew();
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask forget ask redraw ");
}

// A shown window that grows covers the part it grew by alone, until the view holds a frame the
// page drew after the growth, or as long as a busy machine's page takes to answer. A growth while
// the window shows a frame of its past keeps all of it covered, and a frame asked for before the
// growth no longer counts.
TEST_F(WindowCoverTest, AWindowThatGrowsCoversTheNewPartUntilThePageDrawsThere) {
  cover_->mapped();
  cover_->view_drew();
  cover_->grew();
  EXPECT_TRUE(cover_->growth_only());
  cover_->view_drew();
  cover_->page_drew();
  EXPECT_TRUE(cover_->growth_only());
  cover_->view_drew();
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask redraw ");

  asked_.clear();
  cover_->grew();
  sim_->advance(WindowCover::kNoFrameBound);
  EXPECT_TRUE(cover_->growth_only());
  cover_->grew();
  sim_->advance(WindowCover::kGrowthBound - milliseconds{1});
  EXPECT_TRUE(cover_->growth_only());
  sim_->advance(milliseconds{1});
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask forget ask forget redraw ");

  hidden_after_a_showing();
  cover_->mapped();
  cover_->page_drew();
  cover_->grew();
  EXPECT_TRUE(cover_->covered());
  EXPECT_FALSE(cover_->growth_only());
  cover_->view_drew();
  cover_->view_drew();
  EXPECT_TRUE(cover_->covered());
  cover_->page_drew();
  cover_->view_drew();
  EXPECT_FALSE(cover_->covered());
  EXPECT_EQ(asked_, "ask ask redraw ");
}

TEST_F(WindowCoverTest, AHiddenWindowThatGrowsWaitsForItsMap) {
  hidden_after_a_showing();
  cover_->grew();
  EXPECT_TRUE(cover_->covered());
  EXPECT_FALSE(cover_->growth_only());
  EXPECT_EQ(asked_, "");
}

TEST_F(WindowCoverTest, ABoundEndsWithItsOwner) {
  hidden_after_a_showing();
  cover_->mapped();
  cover_.reset();
  sim_->advance(WindowCover::kNoFrameBound * 2);
  EXPECT_EQ(asked_, "ask ");
}

}  // namespace
}  // namespace vindle::platform
