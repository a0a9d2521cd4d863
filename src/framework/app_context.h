// AppContext: everything an application is built from that does not change while it runs: its
// identity, the windows to create at start-up, the web views' security and updater settings, the
// command permission table, the pages' asset provider and the package information.
//
// The framework defines the shape; the program's manifest (config/app_context.h) fills it in. The
// value is built once, before the application, and is immutable afterwards.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "framework/asset_provider.h"
#include "framework/permissions.h"

namespace vindle {

struct AppIdentity {
  std::string product_name;  // "Vindle"
  std::string version;       // "0.1.5": what pages read and what the updater compares against
  std::string identifier;    // "app.vindle.desktop": per-user folders, single-instance key,
                             // credential-store service name
};

// One window the framework creates at start-up. Sizes are inner sizes in logical pixels. The
// flags after `skip_taskbar` are the same for every window of this program.
struct WindowDefinition {
  std::string label;
  std::string url;  // relative to the pages' origin, e.g. "index.html?w=quick"
  std::string title;
  double width = 0;
  double height = 0;
  bool center = false;
  bool visible = false;
  bool focus = false;      // takes focus when created/shown
  bool focusable = false;  // false: never activated, showing it leaves focus where it was
  bool always_on_top = false;
  bool skip_taskbar = false;

  bool create = true;        // exists from start-up to the end of the process
  bool decorations = false;  // frameless: the pages draw their own surfaces
  bool transparent = true;
  bool resizable = false;
  bool maximizable = true;
  bool minimizable = true;
  bool closable = true;  // a close request hides the window instead
  bool shadow = false;
};

struct SecuritySettings {
  // Sent with every page the program serves; none: the pages may load and call anything.
  std::optional<std::string> content_security_policy;
  bool freeze_prototype = false;
  bool asset_protocol = false;   // the local-file protocol; its scope stays empty
  bool global_host_api = false;  // the framework's page API is not a global object
};

struct UpdaterSettings {
  // None when the updater is not configured; otherwise the one address of the update manifest.
  std::vector<std::string> endpoints;
  std::string pubkey;  // Base64 of the two-line minisign public-key file; empty: not configured
  std::string windows_install_mode;  // "passive"
};

// An 8-bit RGBA image, rows top to bottom, `rgba.size() == width * height * 4`.
struct RgbaImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::vector<std::uint8_t> rgba;
};

struct PackageInfo {
  std::string name;                  // "vindle"
  std::string version;               // "0.1.5"
  std::string description;           // "Panel lateral de notas y tareas para Windows y macOS"
  std::vector<std::string> authors;  // none
};

struct AppContext {
  AppIdentity identity;
  std::vector<WindowDefinition> windows;  // creation order: main, quick, popup, island, toasts
  SecuritySettings security;
  UpdaterSettings updater;
  CommandPermissionTable permissions;
  AssetProvider assets;
  // 32 × 32, from the pages' "/vindle-icon.png"; absent: windows get no default icon.
  std::optional<RgbaImage> default_window_icon;
  PackageInfo package;
  std::string dev_url;  // where development builds load pages from instead of the assets
};

}  // namespace vindle
