// The GTK backdrop on a real X display (the test command's Xvfb): the corners it cuts are what a
// person sees, read back from the screen.
#include "platform/gtk/backdrop_gtk.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <chrono>
#include <cstdlib>

#include "glass/glass.h"

namespace vindle {
namespace {

using Clock = std::chrono::steady_clock;

// Samples one screen pixel through the root window, so it sees the screen rather than the window's
// own contents. A failed read counts as not red, and red means R above 200 with G and B below 50.
bool is_red(int x, int y) {
  GdkPixbuf* pixel = gdk_pixbuf_get_from_window(gdk_get_default_root_window(), x, y, 1, 1);
  if (pixel == nullptr) return false;
  const guchar* rgb = gdk_pixbuf_read_pixels(pixel);
  const bool red = rgb[0] > 200 && rgb[1] < 50 && rgb[2] < 50;
  g_object_unref(pixel);
  return red;
}

// Runs pending GTK events and sleeps 10 ms until done holds or 5 seconds pass. It returns either
// way, and the EXPECTs after it report any failure.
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
  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_decorated(GTK_WINDOW(window), FALSE);
  gtk_window_set_default_size(GTK_WINDOW(window), 200, 120);
  GtkCssProvider* css = gtk_css_provider_new();
  // A solid red background makes every window pixel distinguishable from whatever lies behind the
  // window.
  gtk_css_provider_load_from_data(css, "window { background: #ff0000; }", -1, nullptr);
  gtk_style_context_add_provider(gtk_widget_get_style_context(window), GTK_STYLE_PROVIDER(css),
                                 GTK_STYLE_PROVIDER_PRIORITY_APPLICATION);
  gtk_widget_show_all(window);

  auto backdrop = platform::make_gtk_backdrop(
      [&](std::string_view label) { return label == "main" ? GTK_WINDOW(window) : nullptr; });
  Glass glass(*backdrop);
  glass.apply_glass("main", true, false);
  // On this backdrop, the only call recorded for "main" is the corner request.
  EXPECT_EQ(backdrop->calls(), std::vector<std::string>{"attribute main 33 2"});

  int x = 0, y = 0;
  pump_until([&] {
    // The origin is read again on each pass because the window may be placed after it is first
    // shown.
    gdk_window_get_origin(gtk_widget_get_window(window), &x, &y);
    return is_red(x + 100, y + 60) && !is_red(x, y);
  });
  EXPECT_TRUE(is_red(x + 100, y + 60)) << "the middle is the window";
  EXPECT_TRUE(is_red(x, y + 60)) << "the edges stay";
  // A point 8 pixels along the top edge is still red, so only a small area at each corner is
  // removed.
  EXPECT_TRUE(is_red(x + 8, y + 1));
  for (const auto& [cx, cy] : {std::pair{x, y}, {x + 199, y}, {x, y + 119}, {x + 199, y + 119}}) {
    EXPECT_FALSE(is_red(cx, cy)) << "corner " << cx - x << "," << cy - y << " is cut away";
  }

  // A later size keeps its corners round.
  gtk_window_resize(GTK_WINDOW(window), 260, 160);
  // After the resize, the new bottom-right corner must be cut too, while a point inside it stays
  // red.
  pump_until([&] { return is_red(x + 230, y + 140) && !is_red(x + 259, y + 159); });
  EXPECT_TRUE(is_red(x + 230, y + 140));
  EXPECT_FALSE(is_red(x + 259, y + 159));

  gtk_widget_destroy(window);
  g_object_unref(css);
}

}  // namespace
}  // namespace vindle
