// The manifest's data: identity, windows, security, package information; the updater settings
// and the endpoints the pages' policy grants come from the run-time configuration and the grants
// from the permission table.
#include "config/app_context.h"

#include <utility>

#include "config/content_policy.h"

namespace vindle {
namespace {

// Flags shared by every window (create, frameless, transparent, fixed size, no shadow) are the
// defaults of WindowDefinition.
WindowDefinition window(std::string label, std::string url, std::string title, double width,
                        double height, bool center, bool visible, bool focus, bool focusable,
                        bool always_on_top, bool skip_taskbar) {
  WindowDefinition w;
  w.label = std::move(label);
  w.url = std::move(url);
  w.title = std::move(title);
  w.width = width;
  w.height = height;
  w.center = center;
  w.visible = visible;
  w.focus = focus;
  w.focusable = focusable;
  w.always_on_top = always_on_top;
  w.skip_taskbar = skip_taskbar;
  return w;
}

std::vector<WindowDefinition> window_definitions() {
  // label, url, title, width, height, center, visible, focus, focusable, on top, skip taskbar
  return {
      window("main", "index.html", "Vindle", 560, 700, true, true, true, true, false, false),
      window("quick", "index.html?w=quick", "Captura rápida", 580, 132, true, false, true, true,
             true, true),
      window("popup", "index.html?w=popup", "Vindle", 620, 600, false, false, true, true, true,
             true),
      window("island", "index.html?w=island", "Vindle", 360, 48, false, false, false, false, true,
             true),
      window("toasts", "index.html?w=toasts", "Avisos de Vindle", 384, 160, false, false, false,
             false, true, true),
  };
}

std::optional<RgbaImage> default_window_icon(const AssetProvider& assets) {
  const EmbeddedIcon* icon = assets.window_icon();
  if (icon == nullptr) return std::nullopt;
  return RgbaImage{icon->width, icon->height,
                   std::vector<std::uint8_t>(icon->rgba.begin(), icon->rgba.end())};
}

std::vector<std::string> updater_endpoints(const RuntimeConfig& config) {
  if (config.updater_endpoint.empty()) return {};
  return {config.updater_endpoint};
}

}  // namespace

AppContext build_app_context(AssetProvider assets, const RuntimeConfig& config) {
  return AppContext{
      .identity = {.product_name = "Vindle",
                   .version = "0.1.5",
                   .identifier = "app.vindle.desktop"},
      .windows = window_definitions(),
      .security = {.content_security_policy = content_security_policy(assets, config)},
      .updater = {.endpoints = updater_endpoints(config),
                  .pubkey = config.updater_public_key,
                  .windows_install_mode = "passive"},
      .permissions = make_command_permission_table(),
      .assets = assets,
      .default_window_icon = default_window_icon(assets),
      .package = {.name = "vindle",
                  .version = "0.1.5",
                  .description = "Panel lateral de notas y tareas para Windows y macOS",
                  .authors = {}},
      .dev_url = "http://localhost:1420",
  };
}

}  // namespace vindle
