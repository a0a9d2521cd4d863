#include "lib/floating.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "layout/place.h"
#include "lib/commands_panel.h"
#include "tests/lib/command_fixture.h"

namespace vindle {
namespace {

using platform::Rect;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::Pair;

PopupReq request(std::string kind, std::string side = "right") {
  return PopupReq{std::move(kind), 300, 200, 22, std::nullopt, std::move(side)};
}

class FloatingTest : public testing::CommandTest {
 protected:
  // The panel along the right edge of the primary monitor (scale 1.5): (2110, 18, 432, 1364).
  void dock_panel_right() {
    ASSERT_TRUE(set_panel_layout(ctx_, window("main"), app_bar_,
                                 PanelLayout{0, "right", "floating", 288, 0, false, {}})
                    .ok());
    take_calls();
  }
  bool focused(std::string_view label) { return window(label).is_focused().value(); }
};

TEST_F(FloatingTest, PaletteOpensNearTheTopOfThePanelsMonitor) {
  ASSERT_TRUE(show_popup(ctx_, request("palette")).ok());
  // 450 x 300 with a 33 margin; 1400 x 0.14 = 196.
  EXPECT_EQ(rect("popup"), (Rect{1055, 163, 450, 300}));
  EXPECT_EQ(placements_->find("popup"), (Bounds{1055, 163, 450, 300}));
  EXPECT_TRUE(visible("popup"));
  EXPECT_TRUE(focused("popup"));
  EXPECT_FALSE(sticky_.get());
  EXPECT_THAT(take_calls(),
              ElementsAre("popup.set_position 1055,163", "popup.set_size 450x300",
                          "popup.set_position 1055,163", "popup.show", "popup.set_focus"));
}

TEST_F(FloatingTest, MenuOpensBesideItsAnchorInThePanel) {
  dock_panel_right();
  PopupReq menu = request("menu", "right");
  menu.anchor = std::array<double, 4>{10, 100, 40, 30};
  ASSERT_TRUE(show_popup(ctx_, menu).ok());
  // Anchor at (2125, 168) 60 x 45; the content ends 18 left of it and is level with its top.
  EXPECT_EQ(rect("popup"), (Rect{1690, 135, 450, 300}));
  // Without an anchor a menu is placed like the palette.
  menu.anchor.reset();
  ASSERT_TRUE(show_popup(ctx_, menu).ok());
  EXPECT_EQ(rect("popup"), (Rect{1055, 163, 450, 300}));
}

TEST_F(FloatingTest, DialogsOpenOnThePrimaryMonitorAndOnlyAnUpdateOfferStays) {
  sim_->user_move("main", {-1500, 100});  // the panel on the second monitor
  ASSERT_TRUE(show_popup(ctx_, request("update")).ok());
  EXPECT_EQ(rect("popup"), (Rect{1055, 550, 450, 300}));
  EXPECT_TRUE(sticky_.get());
  ASSERT_TRUE(show_popup(ctx_, request("notice")).ok());
  EXPECT_EQ(rect("popup"), (Rect{1055, 550, 450, 300}));
  EXPECT_FALSE(sticky_.get());
  // The palette follows the panel to the second monitor (scale 1).
  ASSERT_TRUE(show_popup(ctx_, request("palette")).ok());
  EXPECT_EQ(rect("popup"), (Rect{-1110, 125, 300, 200}));
}

// The primary monitor need not hold the screen's origin: here it lies left of it.
class FloatingPrimaryLeftTest : public testing::CommandTest {
 protected:
  FloatingPrimaryLeftTest()
      : CommandTest({platform::Monitor{2, "HDMI-1", {-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1050}, 1.0},
                     platform::Monitor{1, "DP-1", {0, 0, 2560, 1440}, {0, 0, 2560, 1400}, 1.5}}) {}
};

TEST_F(FloatingPrimaryLeftTest, DialogsCentreOnThePrimaryMonitorNotTheOneAtTheOrigin) {
  sim_->user_move("main", {100, 100});  // the panel on the monitor at the origin
  for (const char* kind : {"update", "notice"}) {
    ASSERT_TRUE(show_popup(ctx_, request(kind)).ok()) << kind;
    EXPECT_EQ(rect("popup"), (Rect{-1110, 425, 300, 200})) << kind;
  }
}

TEST_F(FloatingTest, ShowPopupFailures) {
  PopupReq menu = request("menu");
  menu.anchor = std::array<double, 4>{0, 0, 10, 10};
  faults_->fail_next("main.inner_position", "sin posición");
  EXPECT_EQ(show_popup(ctx_, menu).error(), "sin posición");
  EXPECT_FALSE(sticky_.get());  // failed before the flag is written

  // A failure after placing keeps the placement and the flag.
  faults_->fail_next("popup.show", "no se pudo mostrar");
  EXPECT_EQ(show_popup(ctx_, request("update")).error(), "no se pudo mostrar");
  EXPECT_TRUE(sticky_.get());
  EXPECT_TRUE(placements_->find("popup").has_value());
  faults_->fail_next("popup.set_focus", "sin foco");
  EXPECT_EQ(show_popup(ctx_, request("palette")).error(), "sin foco");
  EXPECT_FALSE(sticky_.get());
  faults_->fail_next("popup.set_position", "fuera");
  EXPECT_EQ(show_popup(ctx_, request("update")).error(), "fuera");
  EXPECT_TRUE(sticky_.get());

  sim_->user_close("main");
  EXPECT_EQ(show_popup(ctx_, request("palette")).error(), "Falta la ventana del panel");
  sim_->user_close("popup");
  EXPECT_EQ(show_popup(ctx_, request("palette")).error(), "Falta la ventana flotante");
}

TEST_F(FloatingTest, NoMonitorForThePopup) {
  sim_->set_monitors({});
  EXPECT_EQ(show_popup(ctx_, request("palette")).error(), "No se encontró el monitor");
  EXPECT_EQ(show_popup(ctx_, request("update")).error(), "No se encontró el monitor");
}

TEST_F(FloatingTest, AResizeRightAfterOpeningIsKept) {
  ASSERT_TRUE(show_popup(ctx_, request("palette")).ok());
  advance_to(100);
  ASSERT_TRUE(resize_popup(ctx_, 300, 250).ok());
  EXPECT_EQ(rect("popup"), (Rect{1055, 163, 450, 375}));
  EXPECT_EQ(placements_->find("popup"), (Bounds{1055, 163, 450, 375}));
  advance_to(5000);
  EXPECT_EQ(rect("popup"), (Rect{1055, 163, 450, 375}));
  // A scale change re-applies the resized bounds, not the opening ones.
  EXPECT_EQ(placements_->find("popup")->height, 375u);
}

TEST_F(FloatingTest, ResizeFailures) {
  faults_->fail_next("popup.set_logical_size", "tamaño inválido");
  EXPECT_EQ(resize_popup(ctx_, 300, 250).error(), "tamaño inválido");
  EXPECT_FALSE(placements_->find("popup").has_value());
  ASSERT_TRUE(resize_popup(ctx_, 300, 250).ok());  // never placed: nothing to record
  EXPECT_FALSE(placements_->find("popup").has_value());
  sim_->user_close("popup");
  EXPECT_EQ(resize_popup(ctx_, 300, 250).error(), "Falta la ventana flotante");
}

TEST_F(FloatingTest, HidePopupTellsThePagesOnlyWhenItWasVisible) {
  const std::string handed_back = R"({"panelFocus":true})";
  ASSERT_TRUE(hide_popup(ctx_).value().is_null());
  EXPECT_THAT(events_, IsEmpty());
  ASSERT_TRUE(show_popup(ctx_, request("palette")).ok());
  ASSERT_TRUE(hide_popup(ctx_).ok());
  EXPECT_FALSE(visible("popup"));
  EXPECT_THAT(events_, ElementsAre(Pair("popup-closed", handed_back)));
  ASSERT_TRUE(hide_popup(ctx_).ok());
  EXPECT_EQ(events_.size(), 1u);
  // A failing hide is ignored and the event still goes out; an unreadable state does nothing.
  ASSERT_TRUE(show_popup(ctx_, request("palette")).ok());
  faults_->fail_next("popup.hide", "x");
  ASSERT_TRUE(hide_popup(ctx_).ok());
  EXPECT_EQ(events_.size(), 2u);
  faults_->fail_next("popup.is_visible", "x");
  ASSERT_TRUE(hide_popup(ctx_).ok());
  EXPECT_EQ(events_.size(), 2u);
  sim_->user_close("popup");
  ASSERT_TRUE(hide_popup(ctx_).ok());
}

// A popup closed from inside hands the keyboard back to the panel, before the pages hear of it, so
// the panel's rules see the focus come back rather than lost; one that lost the focus to another
// window, the update offer (which came by itself) and a hidden panel get nothing back.
TEST_F(FloatingTest, APopupClosedFromInsideGivesThePanelTheFocusBack) {
  struct Case {
    const char* what;
    const char* kind;
    PopupClose why;
    bool panel_shown;
    bool handed_back;
  };
  const Case cases[] = {
      {"a menu closed by a key", "menu", PopupClose::kRequested, true, true},
      {"the palette after a choice", "palette", PopupClose::kRequested, true, true},
      {"a check result closed", "notice", PopupClose::kRequested, true, true},
      {"the update offer answered", "update", PopupClose::kRequested, true, false},
      {"a menu that lost the focus", "menu", PopupClose::kFocusLost, true, false},
      {"a menu of a hidden panel", "menu", PopupClose::kRequested, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(set_native_visible(window("main"), c.panel_shown).ok());
    ASSERT_TRUE(show_popup(ctx_, request(c.kind)).ok());
    ASSERT_TRUE(focused("popup"));
    events_.clear();
    take_calls();
    ASSERT_TRUE(hide_popup(ctx_, c.why).ok());
    const std::string payload = c.handed_back ? R"({"panelFocus":true})" : R"({"panelFocus":false})";
    EXPECT_THAT(events_, ElementsAre(Pair("popup-closed", payload)));
    const std::vector<std::string> calls = take_calls();
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "main.set_focus"), c.handed_back ? 1 : 0);
    if (c.handed_back) {
      EXPECT_TRUE(focused("main"));
    }
  }
  // The panel refusing the focus says so too.
  ASSERT_TRUE(show_popup(ctx_, request("menu")).ok());
  events_.clear();
  faults_->fail_next("main.set_focus", "x");
  ASSERT_TRUE(hide_popup(ctx_).ok());
  EXPECT_THAT(events_, ElementsAre(Pair("popup-closed", R"({"panelFocus":false})")));
}

TEST_F(FloatingTest, IslandOnTheChosenMonitorWithoutTakingFocus) {
  ASSERT_TRUE(show_island(ctx_, 392, 76, 1).ok());
  EXPECT_EQ(rect("island"), (Rect{-1156, 0, 392, 76}));
  EXPECT_TRUE(visible("island"));
  EXPECT_TRUE(focused("main"));
  // Out of range: the primary monitor (scale 1.5).
  ASSERT_TRUE(show_island(ctx_, 392, 76, 3).ok());
  EXPECT_EQ(rect("island"), (Rect{986, 0, 588, 114}));
  EXPECT_THAT(take_calls(),
              ElementsAre("island.set_drawn_areas", "island.set_position -1156,0",
                          "island.set_size 392x76", "island.set_position -1156,0",
                          "island.show_inactive", "island.raise", "island.set_drawn_areas",
                          "island.set_position 986,0", "island.set_size 588x114",
                          "island.set_position 986,0", "island.show_inactive", "island.raise"));
  // Asked again for the same place while shown: only kept above, and drawn where the page says
  // now. Hidden, or asked elsewhere: placed.
  ASSERT_TRUE(show_island(ctx_, 392, 76, 3, {{16, 0, 360, 40}}).ok());
  EXPECT_THAT(take_calls(), ElementsAre("island.set_drawn_areas 24,0,540x60", "island.raise"));
  ASSERT_TRUE(show_island(ctx_, 392, 80, 3).ok());
  EXPECT_THAT(take_calls(), ElementsAre("island.set_drawn_areas", "island.set_position 986,0",
                                        "island.set_size 588x120", "island.set_position 986,0",
                                        "island.show_inactive", "island.raise"));
  ASSERT_TRUE(hide_island(ctx_).ok());
  EXPECT_FALSE(visible("island"));
  ASSERT_TRUE(show_island(ctx_, 392, 80, 3).ok());
  EXPECT_TRUE(visible("island"));
  ASSERT_TRUE(hide_island(ctx_).ok());
  faults_->fail_next("island.hide", "x");
  EXPECT_TRUE(hide_island(ctx_).ok());
}

TEST_F(FloatingTest, IslandFailures) {
  faults_->fail_next("island.show_inactive", "no");
  EXPECT_EQ(show_island(ctx_, 392, 76, 0).error(), "no");
  sim_->set_monitors({});
  EXPECT_EQ(show_island(ctx_, 392, 76, 0).error(), "No se encontró el monitor");
  sim_->user_close("main");
  EXPECT_EQ(show_island(ctx_, 392, 76, 0).error(), "Falta la ventana del panel");
  sim_->user_close("island");
  EXPECT_EQ(show_island(ctx_, 392, 76, 0).error(), "Falta la ventana de la isla");
  EXPECT_TRUE(hide_island(ctx_).ok());
}

TEST_F(FloatingTest, ToastsStandBesideThePanel) {
  dock_panel_right();
  ASSERT_TRUE(show_toasts(ctx_, 384, 160, 22, "right").ok());
  // 576 x 240 with a 33 margin; gaps 15 and 18.
  EXPECT_EQ(rect("toasts"), (Rect{1552, 1157, 576, 240}));
  EXPECT_TRUE(visible("toasts"));
  EXPECT_TRUE(focused("main"));
  take_calls();
  // Already shown: placed again and raised, not shown again. "left" would lie off screen: clamped.
  // It shows and takes the pointer only on its two notices, at the monitor's scale.
  ASSERT_TRUE(show_toasts(ctx_, 384, 160, 22, "left", {{22, 22, 340, 116}, {22, 130, 340, 8}}).ok());
  EXPECT_EQ(rect("toasts"), (Rect{2017, 1157, 576, 240}));
  EXPECT_THAT(take_calls(),
              ElementsAre("toasts.set_drawn_areas 33,33,510x174 33,195,510x12",
                          "toasts.set_position 2017,1157", "toasts.set_size 576x240",
                          "toasts.set_position 2017,1157", "toasts.raise"));
  ASSERT_TRUE(hide_toasts(ctx_).ok());
  EXPECT_FALSE(visible("toasts"));
}

TEST_F(FloatingTest, ToastsFailures) {
  faults_->fail_next("main.outer_size", "sin tamaño");
  EXPECT_EQ(show_toasts(ctx_, 384, 160, 22, "right").error(), "sin tamaño");
  faults_->fail_next("main.outer_position", "sin posición");
  EXPECT_EQ(show_toasts(ctx_, 384, 160, 22, "right").error(), "sin posición");
  faults_->fail_next("toasts.is_visible", "?");
  ASSERT_TRUE(show_toasts(ctx_, 384, 160, 22, "right").ok());  // shown when unsure
  EXPECT_TRUE(visible("toasts"));
  sim_->set_monitors({});
  EXPECT_EQ(show_toasts(ctx_, 384, 160, 22, "right").error(), "No se encontró el monitor");
  sim_->user_close("main");
  EXPECT_EQ(show_toasts(ctx_, 384, 160, 22, "right").error(), "Falta la ventana del panel");
  sim_->user_close("toasts");
  EXPECT_EQ(show_toasts(ctx_, 384, 160, 22, "right").error(), "Falta la ventana de avisos");
  EXPECT_TRUE(hide_toasts(ctx_).ok());
}

TEST_F(FloatingTest, QuickCaptureOpensOnThePanelsMonitorWithoutBeingRecorded) {
  ASSERT_TRUE(show_quick_window(ctx_).ok());
  // 870 wide (580 at 1.5); 1440 x 0.18 = 259.2 of the full monitor height.
  EXPECT_EQ(rect("quick").x, 845);
  EXPECT_EQ(rect("quick").y, 259);
  EXPECT_TRUE(focused("quick"));
  EXPECT_FALSE(placements_->find("quick").has_value());
  EXPECT_THAT(take_calls(),
              ElementsAre("quick.set_position 845,259", "quick.show", "quick.set_focus"));
  ASSERT_TRUE(hide_quick_window(ctx_).ok());
  EXPECT_FALSE(visible("quick"));
  ASSERT_TRUE(hide_quick_window(ctx_).ok());  // already hidden
}

TEST_F(FloatingTest, QuickCaptureFailures) {
  faults_->fail_next("quick.set_position", "ignored");
  ASSERT_TRUE(show_quick_window(ctx_).ok());
  faults_->fail_next("quick.outer_size", "sin tamaño");
  EXPECT_EQ(show_quick_window(ctx_).error(), "sin tamaño");
  faults_->fail_next("quick.hide", "no se pudo ocultar");
  EXPECT_EQ(hide_quick_window(ctx_).error(), "no se pudo ocultar");
  // Without the panel the window opens where it is.
  sim_->user_close("main");
  take_calls();
  ASSERT_TRUE(show_quick_window(ctx_).ok());
  EXPECT_THAT(take_calls(), ElementsAre("quick.show", "quick.set_focus"));
  sim_->user_close("quick");
  EXPECT_EQ(show_quick_window(ctx_).error(), "Falta la ventana de captura rápida");
  EXPECT_TRUE(hide_quick_window(ctx_).ok());
}

TEST_F(FloatingTest, PanelVisibility) {
  ASSERT_TRUE(set_panel_visible(ctx_, false, true).ok());
  EXPECT_FALSE(visible("main"));
  EXPECT_THAT(take_calls(), ElementsAre("main.hide"));
  ASSERT_TRUE(set_panel_visible(ctx_, true, false).ok());
  EXPECT_THAT(take_calls(), ElementsAre("main.show_inactive"));
  sim_->user_minimize("main");
  ASSERT_TRUE(set_panel_visible(ctx_, true, true).ok());
  EXPECT_THAT(take_calls(), ElementsAre("main.show_inactive", "main.unminimize", "main.set_focus"));
  EXPECT_FALSE(sim_->is_minimized("main"));
  faults_->fail_next("main.unminimize", "ignored");
  faults_->fail_next("main.set_focus", "sin foco");
  EXPECT_EQ(set_panel_visible(ctx_, true, true).error(), "sin foco");
  faults_->fail_next("main.show_inactive", "no");
  EXPECT_EQ(set_panel_visible(ctx_, true, true).error(), "no");
  sim_->user_close("main");
  EXPECT_EQ(set_panel_visible(ctx_, true, true).error(), "Falta la ventana del panel");
}

TEST_F(FloatingTest, ShowMainWindowIgnoresEveryError) {
  ASSERT_TRUE(window("main").hide().ok());
  faults_->fail_next("main.unminimize", "x");
  show_main_window(ctx_);
  EXPECT_TRUE(visible("main"));
  sim_->user_close("main");
  show_main_window(ctx_);
}

}  // namespace
}  // namespace vindle
