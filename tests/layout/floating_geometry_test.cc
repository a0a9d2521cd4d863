#include "layout/floating_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vindle {

void PrintTo(const Bounds& b, std::ostream* os);

namespace {

Bounds make(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return Bounds{x, y, as_u32(w), as_u32(h)};
}

const Area kWork{0, 0, 1920, 1040};

TEST(MenuPopupTest, OpensBesideItsAnchor) {
  struct Case {
    const char* what;
    Area work;
    double scale;
    std::array<double, 4> anchor;
    bool open_left;
    Point origin;
    Bounds want;
  };
  const Case cases[] = {
      // Content (inside the 22-pixel margin) starts 12 right of the anchor's right edge (72 + 12)
      // and is level with its top.
      {"left panel, upper half",
       kWork,
       1,
       {20, 100, 40, 30},
       false,
       {12, 18},
       make(62, 96, 300, 200)},
      // Lower half: the content's bottom (770 + 200 - 22) is level with the anchor's (918 + 30).
      {"left panel, lower half",
       kWork,
       1,
       {20, 900, 40, 30},
       false,
       {12, 18},
       make(62, 770, 300, 200)},
      // The content ends 12 left of the anchor (1598 = 1610 - 12).
      {"right panel opens to the left",
       kWork,
       1,
       {10, 100, 40, 30},
       true,
       {1600, 18},
       make(1320, 96, 300, 200)},
      // Anchor centre exactly on the middle line counts as the lower half.
      {"middle line", kWork, 1, {0, 505, 40, 30}, false, {0, 0}, make(30, 357, 300, 200)},
      // Pushed back so that only the margin overhangs: x up to X + W - w + p, y down to Y - p.
      {"clamped at the right and top",
       kWork,
       1,
       {1900, -200, 40, 30},
       false,
       {0, 0},
       make(1642, -22, 300, 200)},
      {"clamped at the left and bottom",
       kWork,
       1,
       {5, 1030, 10, 30},
       true,
       {0, 0},
       make(-22, 862, 300, 200)},
      {"monitor at negative coordinates",
       Area{-1920, -100, 1920, 1080},
       1,
       {20, 100, 40, 30},
       false,
       {-1900, -82},
       make(-1850, -4, 300, 200)},
      // At 1.25 a logical -2 becomes -3 and the 12-pixel gap 15.
      {"scale 1.25",
       Area{0, 0, 2400, 1300},
       1.25,
       {-2, 80, 33, 30},
       false,
       {100, 40},
       make(125, 112, 375, 250)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(menu_popup_bounds(c.work, c.scale, 300, 200, 22, c.anchor, c.open_left, c.origin),
              c.want);
  }
}

TEST(PopupTest, CentredAndPaletteAndOversized) {
  EXPECT_EQ(centered_popup_bounds(kWork, 1, 460, 300, 22), make(730, 370, 460, 300));
  EXPECT_EQ(centered_popup_bounds(Area{-1280, 0, 1280, 984}, 1.5, 400, 260, 22),
            make(-940, 297, 600, 390));
  // 1040 x 0.14 = 145.6: the content's top is at 145, the window's at 145 - 22.
  EXPECT_EQ(palette_popup_bounds(kWork, 1, 620, 400, 22), make(650, 123, 620, 400));
  EXPECT_EQ(palette_popup_bounds(Area{100, 30, 1920, 1040}, 1, 620, 400, 22),
            make(750, 153, 620, 400));
  // Content larger than the work area starts at X - p, Y - p.
  EXPECT_EQ(palette_popup_bounds(kWork, 1, 3000, 2000, 22), make(-22, -22, 3000, 2000));
  EXPECT_EQ(centered_popup_bounds(Area{50, 60, 800, 600}, 1, 1000, 900, 30),
            make(20, 30, 1000, 900));
}

TEST(IslandTest, CentredOnTheTopEdge) {
  EXPECT_EQ(island_bounds(kWork, 1, 392, 76), make(764, 0, 392, 76));
  EXPECT_EQ(island_bounds(Area{-2560, 40, 2560, 1400}, 1.5, 392, 76), make(-1574, 40, 588, 114));
  // The island is never clamped: wider than the work area it overhangs both sides.
  EXPECT_EQ(island_bounds(Area{0, 0, 300, 600}, 1, 401, 76), make(-50, 0, 401, 76));
}

TEST(ToastsTest, StandBesideThePanel) {
  struct Case {
    const char* what;
    Area work;
    double scale;
    bool left_of_panel;
    Area panel;
    Bounds want;
  };
  const Area right_monitor{1920, 0, 2560, 1400};
  const Case cases[] = {
      // Content ends 10 left of the panel (4040 - 10) and its bottom 12 above the panel's.
      {"panel at the right edge", right_monitor, 1, true, Area{4040, 18, 432, 1364},
       make(3668, 1232, 384, 160)},
      // Off screen to the right: pushed back so the content ends at the work area's right edge.
      {"off the rightmost monitor", right_monitor, 1, false, Area{4040, 18, 432, 1364},
       make(4118, 1232, 384, 160)},
      {"panel at the left edge", Area{0, 0, 1920, 1040}, 1, false, Area{12, 12, 300, 1016},
       make(300, 878, 384, 160)},
      // At 1.25 the gaps are 12.5 → 13 and 15.
      {"scale 1.25", Area{0, 0, 2400, 1300}, 1.25, false, Area{15, 15, 375, 1270},
       make(375, 1098, 480, 200)},
      // A panel taller than the work area: y is held at Y - p.
      {"clamped at the top", Area{0, 0, 1920, 100}, 1, false, Area{0, 0, 300, 50},
       make(288, -22, 384, 160)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(toasts_bounds(c.work, c.scale, 384, 160, 22, c.left_of_panel, c.panel), c.want);
  }
}

TEST(QuickWindowTest, EighteenPercentDownTheFullMonitor) {
  const Point a = quick_window_position(Area{0, 0, 2560, 1440}, 580);
  EXPECT_EQ(a.x, 990);
  EXPECT_EQ(a.y, 259);  // 1440 x 0.18 = 259.2
  const Point b = quick_window_position(Area{-1920, -200, 1920, 1080}, 725);
  EXPECT_EQ(b.x, -1323);
  EXPECT_EQ(b.y, -6);  // -200 + 194
}

}  // namespace
}  // namespace vindle
