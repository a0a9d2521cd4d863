// Rounded corners for GTK windows through the X shape extension, which every X server has, so
// the corners show with or without a compositor (without one, the transparency of an RGBA visual
// is not drawn, but a shape still cuts the corners away).
#include "platform/gtk/backdrop_gtk.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

#include "platform/gtk/gtk_internal.h"

namespace vindle::platform {
namespace {

// In pixels; rounded_region clamps it to half the window's smaller side.
constexpr int kCornerRadius = 8;
// Window data marking that the size-allocate handler is connected, so rounding the same window
// again does not connect it twice.
constexpr const char* kRoundedKey = "vindle-rounded-corners";

// Builds the shape row by row: each of the top and bottom radius rows is inset by the circle's
// width at the row's centre. For radius 8, row 0 has dy 7.5 and inset round(8 - sqrt(7.75)) = 5;
// row 7 has dy 0.5 and inset 0.
cairo_region_t* rounded_region(int width, int height) {
  cairo_region_t* region = cairo_region_create();
  const int radius = std::min({kCornerRadius, width / 2, height / 2});
  for (int row = 0; row < radius; ++row) {
    const double dy = radius - row - 0.5;
    const int inset = static_cast<int>(std::lround(radius - std::sqrt(radius * radius - dy * dy)));
    const cairo_rectangle_int_t top{inset, row, width - 2 * inset, 1};
    const cairo_rectangle_int_t bottom{inset, height - 1 - row, width - 2 * inset, 1};
    cairo_region_union_rectangle(region, &top);
    cairo_region_union_rectangle(region, &bottom);
  }
  // The full-width middle; the clamp keeps its height at zero or more.
  const cairo_rectangle_int_t middle{0, radius, width, height - 2 * radius};
  cairo_region_union_rectangle(region, &middle);
  return region;
}

void reshape(GtkWidget* widget) {
  const int width = gtk_widget_get_allocated_width(widget);
  const int height = gtk_widget_get_allocated_height(widget);
  // Skips a widget that has no allocated size yet; the size-allocate handler shapes it later.
  if (width <= 0 || height <= 0) return;
  cairo_region_t* region = rounded_region(width, height);
  gtk_widget_shape_combine_region(widget, region);
  cairo_region_destroy(region);
}

// Runs on every allocation, so the shape follows each resize.
void on_size_allocate(GtkWidget* widget, GdkRectangle*, gpointer) { reshape(widget); }

void round_corners(GtkWindow* window) {
  GtkWidget* widget = GTK_WIDGET(window);
  if (g_object_get_data(G_OBJECT(window), kRoundedKey) == nullptr) {
    g_object_set_data(G_OBJECT(window), kRoundedKey, GINT_TO_POINTER(1));
    g_signal_connect(widget, "size-allocate", G_CALLBACK(on_size_allocate), nullptr);
  }
  reshape(widget);
}

class GtkBackdropImpl final : public Backdrop {
 public:
  explicit GtkBackdropImpl(std::function<GtkWindow*(std::string_view)> find_window)
      : find_window_(std::move(find_window)) {}

  // No "ver" command and no Windows kernel on this system.
  std::string version_text() override { return {}; }
  std::uint32_t kernel_build() override { return 0; }

  bool has_native_window(std::string_view window) override {
    return find_window_(window) != nullptr;
  }

  void set_window_attribute(std::string_view window, std::uint32_t attribute,
                            std::uint32_t value) override {
    // Only the round-corners preference has an effect; backdrop types and other attributes are
    // ignored.
    if (attribute != kAttrCornerPreference || value != kCornersRound) return;
    if (GtkWindow* toplevel = find_window_(window)) round_corners(toplevel);
  }

  void set_accent_policy(std::string_view, const AccentPolicy&) override {}

 private:
  std::function<GtkWindow*(std::string_view)> find_window_;
};

}  // namespace

std::unique_ptr<Backdrop> make_gtk_backdrop(Desktop& desktop) {
  // Captures desktop by reference, so the desktop must outlive the backdrop. A window that is not
  // a GTK window gives nullptr, so has_native_window answers false and the setters do nothing.
  return make_gtk_backdrop([&desktop](std::string_view label) -> GtkWindow* {
    auto* window = dynamic_cast<gtk::GtkWindowImpl*>(desktop.window(label));
    return window != nullptr ? window->gtk_window() : nullptr;
  });
}

std::unique_ptr<Backdrop> make_gtk_backdrop(
    std::function<GtkWindow*(std::string_view label)> find_window) {
  return std::make_unique<GtkBackdropImpl>(std::move(find_window));
}

}  // namespace vindle::platform
