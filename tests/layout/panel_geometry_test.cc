/*
 * Table tests for the panel geometry: side panels built from side_panel_metrics, top panels and
 * centred windows. Each case gives a work area, a scale and logical sizes, and expects physical
 * Bounds. The file also defines the PrintTo that gtest uses to show Bounds in failure messages.
 */
#include "layout/panel_geometry.h"

#include <gtest/gtest.h>

#include <ostream>

namespace vindle {

void PrintTo(const Bounds& b, std::ostream* os) {
  *os << "(" << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

namespace {

// as_u32 lets the tables write widths and heights as plain signed numbers.
Bounds make(std::int32_t x, std::int32_t y, std::int32_t w, std::int32_t h) {
  return Bounds{x, y, as_u32(w), as_u32(h)};
}

TEST(SidePanelTest, PlacesAlongTheEdge) {
  struct Case {
    const char* what;
    Area work;
    double scale;
    bool right;
    bool docked;
    bool strip;
    double width;
    Bounds want;
  };
  const Area wide{0, 0, 2560, 1400};
  // Right floating at 1.5: the width is 288 x 1.5 = 432 and the margin 12 x 1.5 = 18, so x = 2560
  // - 18 - 432 = 2110 and the height is 1400 - 2 x 18 = 1364. A strip is 6 x scale wide and flush
  // with the edge at full height. A docked panel has no margin. Widths are clamped to the work
  // area less both margins (800 - 24 = 776), with a floor of 6. Heights have a floor of 200 (150 -
  // 24 = 126 becomes 200).
  const Case cases[] = {
      {"right floating at 1.5", wide, 1.5, true, false, false, 288, make(2110, 18, 432, 1364)},
      {"right strip at 1.5", wide, 1.5, true, false, true, 288, make(2551, 0, 9, 1400)},
      {"left floating at 1.5", wide, 1.5, false, false, false, 288, make(18, 18, 432, 1364)},
      {"left strip at 1", wide, 1, false, false, true, 288, make(0, 0, 6, 1400)},
      {"right strip at 1", wide, 1, true, false, true, 288, make(2554, 0, 6, 1400)},
      {"docked right, flush and full height", wide, 1, true, true, false, 300,
       make(2260, 0, 300, 1400)},
      {"docked strip", wide, 1, false, true, true, 300, make(0, 0, 6, 1400)},
      // 1.25 makes halves: the strip is 7.5 → 8, the width 362.5 → 363, the margin 15.
      {"strip at 1.25", wide, 1.25, true, false, true, 290, make(2552, 0, 8, 1400)},
      {"floating at 1.25", wide, 1.25, true, false, false, 290, make(2182, 15, 363, 1370)},
      {"monitor left of the primary", Area{-1920, 0, 1920, 1050}, 1.25, true, false, false, 300,
       make(-390, 15, 375, 1020)},
      {"offset work area", Area{100, 40, 1820, 1000}, 1, false, false, false, 300,
       make(112, 52, 300, 976)},
      {"wider than the work area", Area{0, 0, 800, 600}, 1, false, false, false, 2000,
       make(12, 12, 776, 576)},
      {"a low work area gives 200", Area{0, 0, 800, 150}, 1, false, false, false, 300,
       make(12, 12, 300, 200)},
      {"a narrow work area gives 6", Area{0, 0, 20, 600}, 1, true, false, false, 300,
       make(2, 12, 6, 576)},
      {"zero width gives 6", Area{0, 0, 800, 600}, 1, false, false, false, 0, make(12, 12, 6, 576)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(
        side_panel_bounds(c.work, side_panel_metrics(c.scale, c.docked, c.strip, c.width), c.right),
        c.want);
  }
}

TEST(TopPanelTest, PlacesBelowTheTopEdge) {
  struct Case {
    const char* what;
    Area work;
    double scale;
    double width;
    std::optional<double> height;
    Bounds want;
  };
  // The top offset is 50 x scale and the width is centred. A missing height defaults to 560 and is
  // cut to the work height less 58 (600 gives 542). The width is cut to the work width less 16.
  // Both have a floor of 200. At 1.25: 641 and 599 scale to 801.25 and 748.75, giving 801 and 749.
  // The offset 62.5 becomes 63, and x = (2400 - 801) / 2 = 799.5 becomes 799.
  const Case cases[] = {
      {"640 x 600 at 1.5", Area{0, 0, 2560, 1400}, 1.5, 640, 600.0, make(800, 75, 960, 900)},
      {"default height", Area{0, 0, 1920, 1040}, 1, 640, std::nullopt, make(640, 50, 640, 560)},
      {"default height cut to fit", Area{0, 0, 1920, 600}, 1, 640, std::nullopt,
       make(640, 50, 640, 542)},
      {"wider than the work area", Area{0, 0, 1000, 1040}, 1, 2000, 400.0, make(8, 50, 984, 400)},
      {"too small gives 200 each way", Area{-500, -300, 150, 100}, 1, 100, 100.0,
       make(-525, -250, 200, 200)},
      {"exactly 201 stays", Area{0, 0, 1000, 1000}, 1, 201, 201.0, make(399, 50, 201, 201)},
      {"at 1.25", Area{0, 0, 2400, 1350}, 1.25, 641, 599.0, make(799, 63, 801, 749)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(top_panel_bounds(c.work, c.scale, c.width, c.height), c.want);
  }
}

TEST(CenteredWindowTest, CentresWithinTheInset) {
  struct Case {
    const char* what;
    Area work;
    double scale;
    double width;
    double height;
    Bounds want;
  };
  // The size is scaled and cut to the work area less one truncated inset in total, then centred
  // with the halving rounded toward zero. At 1.1, 2000 becomes 1000 - 35 = 965 and x = 35 / 2 =
  // 17. In the odd-remainder case, (1921 - 560) / 2 = 680.5 gives 680, so x = -1921 + 680 = -1241.
  const Case cases[] = {
      {"onboarding on 1280 x 680", Area{0, 0, 1280, 680}, 1, 560, 640, make(360, 20, 560, 640)},
      {"offset work area", Area{100, 50, 1280, 680}, 1, 560, 640, make(460, 70, 560, 640)},
      {"setup at 1.5", Area{0, 0, 2560, 1400}, 1.5, 560, 720, make(860, 160, 840, 1080)},
      // 32 x 1.1 = 35.2 is truncated to 35.
      {"inset truncated", Area{0, 0, 1000, 700}, 1.1, 2000, 2000, make(17, 17, 965, 665)},
      {"no lower limit", Area{0, 0, 1000, 700}, 1, 0, 0, make(500, 350, 0, 0)},
      {"odd remainder halves toward zero", Area{-1921, 0, 1921, 1080}, 1, 560, 640,
       make(-1241, 220, 560, 640)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(centered_bounds(c.work, c.scale, c.width, c.height), c.want);
  }
}

}  // namespace
}  // namespace vindle
