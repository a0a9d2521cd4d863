/*
 * Tests place_window and the helpers beside it on the simulated desktop. Placing applies position,
 * size and position again, and records the requested bounds in the shared Placements under the
 * window's label. It then schedules follow-up checks that put a moved window back. The tests drive
 * time with advance_to, read each platform call back with take_calls and arm failures with
 * faults_. Four checks run, the first 240 ms and the last 1690 ms after placing. A check stops for
 * good when the window is hidden, its entry is replaced or the window cannot be read.
 */
#include "layout/place.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/layout/sim_desktop.h"

namespace vindle {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

// These are the right floating panel bounds at scale 1.5 from the panel geometry table.
constexpr Bounds kPanel{2110, 18, 432, 1364};

class PlaceTest : public testing::SimDesktopTest {
 protected:
  Status place(std::string_view label, const Bounds& b) {
    return place_window(platform(), placements_, window(label), b);
  }
};

TEST_F(PlaceTest, AppliesPositionSizeThenPositionAgain) {
  ASSERT_TRUE(place("main", kPanel).ok());
  EXPECT_THAT(take_calls(), ElementsAre("main.set_position 2110,18", "main.set_size 432x1364",
                                        "main.set_position 2110,18"));
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));
  // The entry holds the bounds as requested, keyed by the window's label.
  EXPECT_EQ(placements_->find("main"), kPanel);
}

TEST_F(PlaceTest, ADragWithinTheFollowUpIsUndoneAtTheNextCheck) {
  ASSERT_TRUE(place("main", kPanel).ok());
  take_calls();
  advance_to(100);
  sim_->user_move("main", {500, 500});
  // The checks are not continuous: a drag at 100 stays in place until the check at 240.
  advance_to(239);
  EXPECT_EQ(rect("main").x, 500);
  EXPECT_THAT(take_calls(), IsEmpty());
  advance_to(240);
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));
  EXPECT_THAT(take_calls(), ElementsAre("main.set_position 2110,18", "main.set_size 432x1364",
                                        "main.set_position 2110,18"));
  // The window is where it was placed: the remaining checks leave it alone.
  advance_to(5000);
  EXPECT_THAT(take_calls(), IsEmpty());
}

// A drag just before the last check, at 1690, is undone. A drag after it is permanent, so only
// that one restore appears in the log.
TEST_F(PlaceTest, ADragAfterTheLastCheckStays) {
  ASSERT_TRUE(place("main", kPanel).ok());
  advance_to(1689);
  sim_->user_move("main", {400, 300});
  take_calls();
  advance_to(1690);  // the last check puts it back
  EXPECT_EQ(rect("main").x, 2110);
  sim_->user_move("main", {400, 300});
  advance_to(10000);
  EXPECT_EQ(rect("main").x, 400);
  EXPECT_THAT(take_calls(), ElementsAre("main.set_position 2110,18", "main.set_size 432x1364",
                                        "main.set_position 2110,18"));
}

TEST_F(PlaceTest, ANewerPlacementSupersedesTheFirst) {
  const Bounds second{18, 18, 432, 1364};
  ASSERT_TRUE(place("main", kPanel).ok());
  advance_to(100);
  ASSERT_TRUE(place("main", second).ok());
  advance_to(200);
  sim_->user_move("main", {700, 700});
  take_calls();
  // The first placement's check at 240 finds its entry replaced and stops; the second's check at
  // 340 puts the window back at the newer bounds. Nothing ever re-applies the first bounds.
  advance_to(339);
  EXPECT_THAT(take_calls(), IsEmpty());
  advance_to(340);
  EXPECT_EQ(rect("main"), (platform::Rect{18, 18, 432, 1364}));
  take_calls();
  sim_->user_move("main", {700, 700});
  advance_to(10000);
  EXPECT_EQ(rect("main").x, 18);  // put back once more at 790
  EXPECT_THAT(take_calls(), ElementsAre("main.set_position 18,18", "main.set_size 432x1364",
                                        "main.set_position 18,18"));
}

// Hiding at 30, before the first check at 240, ends the checks. The window shown again at 60 keeps
// its drag to 0,0, and only the show call is logged.
TEST_F(PlaceTest, HidingStopsTheChecks) {
  ASSERT_TRUE(window("popup").show().ok());
  ASSERT_TRUE(place("popup", Bounds{100, 100, 620, 400}).ok());
  advance_to(30);
  ASSERT_TRUE(window("popup").hide().ok());
  sim_->user_move("popup", {0, 0});
  take_calls();
  advance_to(60);
  ASSERT_TRUE(window("popup").show().ok());  // shown again after the check that stopped
  advance_to(10000);
  EXPECT_THAT(take_calls(), ElementsAre("popup.show"));
  EXPECT_EQ(rect("popup").x, 0);
}

TEST_F(PlaceTest, ZeroAndNegativeSizesApplyAsOnePixelAndAreReassertedAtEveryCheck) {
  // A width of 0 and a height of -5 read as unsigned are applied as 1 x 1, while the entry keeps
  // the raw values. The window never matches the recorded size, so every one of the four checks
  // reapplies it.
  const Bounds thin{10, 20, 0, as_u32(-5)};
  ASSERT_TRUE(place("main", thin).ok());
  EXPECT_EQ(rect("main"), (platform::Rect{10, 20, 1, 1}));
  EXPECT_EQ(placements_->find("main"), thin);
  take_calls();
  advance_to(10000);
  std::vector<std::string> calls = take_calls();
  EXPECT_EQ(std::count(calls.begin(), calls.end(), "main.set_size 1x1"), 4);
}

// The failing set_size leaves the position already applied and the entry recorded, but no checks
// are scheduled, so the drag to 1,1 stays.
TEST_F(PlaceTest, AFailedApplyKeepsTheEntryAndStartsNoChecks) {
  faults_->fail_next("main.set_size", "no se pudo cambiar el tamaño");
  const Status s = place("main", kPanel);
  ASSERT_FALSE(s.ok());
  EXPECT_EQ(s.error(), "no se pudo cambiar el tamaño");
  EXPECT_EQ(placements_->find("main"), kPanel);
  EXPECT_THAT(take_calls(), ElementsAre("main.set_position 2110,18"));
  sim_->user_move("main", {1, 1});
  advance_to(10000);
  EXPECT_THAT(take_calls(), IsEmpty());
}

TEST_F(PlaceTest, ApplyStopsAtTheFirstFailingCall) {
  // A failure armed by method name alone matches main's call too. A call that fails is not logged.
  faults_->fail_next("set_position", "first");
  EXPECT_EQ(apply_bounds(window("main"), kPanel).error(), "first");
  EXPECT_THAT(take_calls(), IsEmpty());
  // Failures armed for the same call are used in the order they were armed, one per call.
  faults_->fail_next("main.set_position", "x");
  faults_->fail_next("main.set_position", "y");
  (void)apply_bounds(window("main"), kPanel);  // consumes the first armed failure only
  EXPECT_EQ(apply_bounds(window("main"), kPanel).error(), "y");
}

// A check that cannot read the size stops without restoring the window and without logging
// anything.
TEST_F(PlaceTest, ChecksThatCannotReadTheWindowStopQuietly) {
  ASSERT_TRUE(place("main", kPanel).ok());
  faults_->fail_next("main.outer_size", "gone");
  sim_->user_move("main", {1, 1});
  take_calls();
  advance_to(10000);
  EXPECT_THAT(take_calls(), IsEmpty());
}

TEST_F(PlaceTest, WithoutPlacementsTheBoundsApplyButNoCheckFollows) {
  // Without a Placements object nothing is recorded, so no check can follow.
  ASSERT_TRUE(place_window(platform(), nullptr, window("main"), kPanel).ok());
  sim_->user_move("main", {1, 1});
  take_calls();
  advance_to(10000);
  EXPECT_THAT(take_calls(), IsEmpty());
}

// Showing uses show_inactive, so main keeps the focus. Hiding uses hide. A failure of
// show_inactive is returned as the error.
TEST_F(PlaceTest, ShowsWithoutActivationAndHides) {
  ASSERT_TRUE(set_native_visible(window("island"), true).ok());
  ASSERT_TRUE(set_native_visible(window("popup"), true).ok());
  EXPECT_TRUE(window("main").is_focused().value());
  ASSERT_TRUE(set_native_visible(window("popup"), false).ok());
  EXPECT_THAT(take_calls(),
              ElementsAre("island.show_inactive", "popup.show_inactive", "popup.hide"));
  EXPECT_FALSE(visible("popup"));
  faults_->fail_next("show_inactive", "denied");
  EXPECT_EQ(set_native_visible(window("toasts"), true).error(), "denied");
}

TEST_F(PlaceTest, ReapplyUsesTheRecordedValuesUnchanged) {
  // reapply_bounds finds the window by label on the desktop. An unknown label does nothing, and
  // neither case schedules checks.
  reapply_bounds(desktop(), "toasts", Bounds{-1500, 800, 576, 240});
  reapply_bounds(desktop(), "nowhere", kPanel);
  EXPECT_THAT(take_calls(), ElementsAre("toasts.set_position -1500,800", "toasts.set_size 576x240",
                                        "toasts.set_position -1500,800"));
  advance_to(10000);
  EXPECT_THAT(take_calls(), IsEmpty());
}

}  // namespace
}  // namespace vindle
