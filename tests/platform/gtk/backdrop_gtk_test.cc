// The GTK backdrop on a real X display (the test command's Xvfb): the bounding shape the X server
// gives the window, which is what a person sees of it, with or without a compositor.
#include "platform/gtk/backdrop_gtk.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>

#include "glass/glass.h"

// Xlib's macros (None, Bool, ...) clash with GoogleTest's names, so it comes last.
// clang-format off
#include <gdk/gdkx.h>
// clang-format on

namespace vindle {
namespace {

using Clock = std::chrono::steady_clock;

// The window's bounding shape as the X server holds it, read through the Shape extension's
// client library (loaded here, since only this test needs it).
class ShapeReader {
 public:
  ShapeReader() {
    xext_ = ::dlopen("libXext.so.6", RTLD_NOW);
    x11_ = ::dlopen("libX11.so.6", RTLD_NOW);
    if (xext_ != nullptr && x11_ != nullptr) {
      get_rectangles_ = reinterpret_cast<GetRectangles>(::dlsym(xext_, "XShapeGetRectangles"));
      free_ = reinterpret_cast<Free>(::dlsym(x11_, "XFree"));
    }
  }
  ~ShapeReader() {
    if (xext_ != nullptr) ::dlclose(xext_);
    if (x11_ != nullptr) ::dlclose(x11_);
  }
  bool usable() const { return get_rectangles_ != nullptr && free_ != nullptr; }

  // Whether the pixel (x, y) of the window belongs to its bounding shape.
  bool covers(GtkWidget* widget, int x, int y) const {
    GdkWindow* window = gtk_widget_get_window(widget);
    int count = 0, ordering = 0;
    XRectangle* rectangles =
        get_rectangles_(gdk_x11_display_get_xdisplay(gdk_window_get_display(window)),
                        gdk_x11_window_get_xid(window), kShapeBounding, &count, &ordering);
    bool inside = false;
    for (int i = 0; i < count; ++i) {
      const XRectangle& r = rectangles[i];
      inside = inside || (x >= r.x && x < r.x + r.width && y >= r.y && y < r.y + r.height);
    }
    if (rectangles != nullptr) free_(rectangles);
    return inside;
  }

 private:
  static constexpr int kShapeBounding = 0;
  using GetRectangles = XRectangle* (*)(Display*, ::Window, int, int*, int*);
  using Free = int (*)(void*);

  void* xext_ = nullptr;
  void* x11_ = nullptr;
  GetRectangles get_rectangles_ = nullptr;
  Free free_ = nullptr;
};

void pump_until(const std::function<bool()>& done) {
  const auto until = Clock::now() + std::chrono::seconds(5);
  while (!done() && Clock::now() < until) {
    while (gtk_events_pending()) gtk_main_iteration();
    g_usleep(10'000);
  }
}

TEST(GtkBackdrop, CutsRoundedCornersOutOfTheWindow) {
  const char* display = std::getenv("DISPLAY");
  if (display == nullptr || *display == '\0' || !gtk_init_check(nullptr, nullptr)) {
    GTEST_SKIP() << "no X display: run inside scripts/with-session.sh";
  }
  ShapeReader shape;
  ASSERT_TRUE(shape.usable());
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 120);
  gtk_widget_show_all(window);
  pump_until([&] { return gtk_widget_get_allocated_width(window) == 200; });

  auto backdrop = platform::make_gtk_backdrop(
      [&](std::string_view label) { return label == "main" ? GTK_WINDOW(window) : nullptr; });
  Glass glass;
  glass.apply_glass(*backdrop, "main", true, false);

  pump_until([&] { return !shape.covers(window, 0, 0); });
  EXPECT_TRUE(shape.covers(window, 100, 60)) << "the middle is the window";
  EXPECT_TRUE(shape.covers(window, 0, 60)) << "the edges stay";
  EXPECT_TRUE(shape.covers(window, 8, 0));
  EXPECT_TRUE(shape.covers(window, 2, 2)) << "the curve is 8 pixels wide, not a square notch";
  for (const auto& [x, y] : {std::pair{0, 0}, {199, 0}, {0, 119}, {199, 119}, {1, 1}}) {
    EXPECT_FALSE(shape.covers(window, x, y)) << "corner pixel " << x << "," << y << " is cut";
  }

  // A later size keeps its corners round.
  gtk_window_resize(GTK_WINDOW(window), 260, 160);
  pump_until([&] { return shape.covers(window, 230, 140) && !shape.covers(window, 259, 159); });
  EXPECT_TRUE(shape.covers(window, 230, 140));
  EXPECT_FALSE(shape.covers(window, 259, 159));

  gtk_widget_destroy(window);
}

}  // namespace
}  // namespace vindle
