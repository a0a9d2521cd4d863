// The tray's content (menu table and image) and its handlers.
#include "lib/tray.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "lib/quit.h"
#include "lib/second_instance.h"

namespace vindle {
namespace {

struct Point {
  double x;
  double y;
};

// The image is drawn with sub-pixel samples so that its edges are smooth.
constexpr int kSize = 64;
constexpr int kSamples = 4;
constexpr double kViolet[3] = {106, 31, 240};

bool in_rounded_rect(Point p, double left, double top, double right, double bottom, double r) {
  double cx = std::clamp(p.x, left + r, right - r);
  double cy = std::clamp(p.y, top + r, bottom - r);
  if (p.x < left || p.x > right || p.y < top || p.y > bottom) return false;
  return std::hypot(p.x - cx, p.y - cy) <= r;
}

double cross(Point a, Point b, Point p) {
  return (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
}

bool in_triangle(Point p, Point a, Point b, Point c) {
  double d1 = cross(a, b, p), d2 = cross(b, c, p), d3 = cross(c, a, p);
  bool negative = d1 < 0 || d2 < 0 || d3 < 0;
  bool positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// A bar with round ends: every point within `r` of the vertical segment at x from y0 to y1.
bool in_bar(Point p, double x, double y0, double y1, double r) {
  double cy = std::clamp(p.y, y0, y1);
  return std::hypot(p.x - x, p.y - cy) <= r;
}

bool in_bubble(Point p) {
  return in_rounded_rect(p, 5, 7, 59, 47, 13) || in_triangle(p, {15, 40}, {30, 46}, {10, 58});
}

bool in_eye(Point p) { return in_bar(p, 24, 20, 32, 3.2) || in_bar(p, 40, 20, 32, 3.2); }

const std::vector<TrayMenuEntry>& menu_table() {
  static const std::vector<TrayMenuEntry> kMenu = {
      {"toggle", "Mostrar u ocultar Vindle"},
      {"quick", "Captura rápida"},
      {"note", "Nueva nota"},
      {"", ""},
      {"pause", "Pausar o reanudar sincronización"},
      {"settings", "Ajustes"},
      {"", ""},
      {"quit", "Salir de Vindle"},
  };
  return kMenu;
}

}  // namespace

TrayImage draw_tray_image() {
  TrayImage image{kSize, kSize, std::vector<std::uint8_t>(kSize * kSize * 4, 0)};
  constexpr double kTotal = kSamples * kSamples;
  for (int y = 0; y < kSize; ++y) {
    for (int x = 0; x < kSize; ++x) {
      // Premultiplied sums over the pixel's samples: violet where the bubble is, white where an
      // eye is on it.
      double cover = 0, red = 0, green = 0, blue = 0;
      for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
          Point p{x + (sx + 0.5) / kSamples, y + (sy + 0.5) / kSamples};
          if (!in_bubble(p)) continue;
          cover += 1;
          bool eye = in_eye(p);
          red += eye ? 255 : kViolet[0];
          green += eye ? 255 : kViolet[1];
          blue += eye ? 255 : kViolet[2];
        }
      }
      if (cover == 0) continue;
      std::uint8_t* px = &image.rgba[(y * kSize + x) * 4];
      px[0] = static_cast<std::uint8_t>(std::lround(red / cover));
      px[1] = static_cast<std::uint8_t>(std::lround(green / cover));
      px[2] = static_cast<std::uint8_t>(std::lround(blue / cover));
      px[3] = static_cast<std::uint8_t>(std::lround(255 * cover / kTotal));
    }
  }
  return image;
}

TrayIcon vindle_tray_icon() { return {"vindle", "Vindle", draw_tray_image(), menu_table()}; }

void handle_tray_menu_event(const TrayActions& actions, const std::string& id) {
  if (id == "quit") {
    actions.quit();
    return;
  }
  if (id != "quick") actions.show_main_window();
  actions.emit(kTrayEvent, id);
}

void handle_tray_icon_event(const TrayActions& actions, const TrayPointerEvent& event) {
  if (event.kind == TrayPointerEvent::Kind::kClick && event.button == PointerButton::kLeft &&
      event.state == ButtonState::kUp) {
    actions.emit(kTrayEvent, "toggle");
  }
}

Status build_tray(Tray& tray, TrayActions actions) {
  auto shared = std::make_shared<TrayActions>(std::move(actions));
  return tray.show(
      vindle_tray_icon(), [shared](const std::string& id) { handle_tray_menu_event(*shared, id); },
      [shared](const TrayPointerEvent& event) { handle_tray_icon_event(*shared, event); });
}

Status build_tray(App& app) {
  // The platform's tray outlives the App: its handlers reach the App through its handle, which
  // lets go of it when the App shuts down.
  const std::shared_ptr<AppHandle> handle = app.handle();
  return build_tray(app.platform().tray(),
                    {[handle] {
                       if (App* app = handle->app()) bring_panel_forward(*app);
                     },
                     [handle] {
                       if (App* app = handle->app()) quit(*app);
                     },
                     [handle](const std::string& event, const nlohmann::ordered_json& payload) {
                       if (App* app = handle->app()) app->emit(event, payload);
                     }});
}

}  // namespace vindle
