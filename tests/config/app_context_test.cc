// The compiled-in manifest: identity, the five windows exactly, security and updater settings.
#include "config/app_context.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <tuple>
#include <vector>

#include "config/content_policy.h"
#include "tools/icon_image.h"

namespace vindle {
namespace {

// Builds the context from the asset table compiled into the test binary with the one-argument
// build_app_context, so each test checks the manifest the program itself carries.
AppContext context() { return build_app_context(AssetProvider(embedded_asset_table())); }

TEST(AppContextTest, Identity) {
  const AppContext c = context();
  EXPECT_EQ(c.identity.product_name, "Vindle");
  EXPECT_EQ(c.identity.version, "0.1.5");
  EXPECT_EQ(c.identity.identifier, "app.vindle.desktop");
  EXPECT_EQ(c.package.name, "vindle");
  EXPECT_EQ(c.package.version, "0.1.5");
  EXPECT_EQ(c.package.description, "Panel lateral de notas y tareas para Windows y macOS");
  EXPECT_TRUE(c.package.authors.empty());
  EXPECT_EQ(c.dev_url, "http://localhost:1420");
}

// Each window's eleven listed fields are compared as one tuple, so a failure prints the whole row
// with its index; the rows must come in the order c.windows holds them.
TEST(AppContextTest, WindowsInCreationOrderWithTheirFlags) {
  using Row = std::tuple<std::string, std::string, std::string, double, double, bool, bool, bool,
                         bool, bool, bool>;
  // label, url, title, width, height, center, visible, focus, focusable, on top, skip taskbar
  const Row expected[] = {
      {"main", "index.html", "Vindle", 560, 700, true, true, true, true, false, false},
      {"quick", "index.html?w=quick", "Captura rápida", 580, 132, true, false, true, true, true,
       true},
      {"popup", "index.html?w=popup", "Vindle", 620, 600, false, false, true, true, true, true},
      {"island", "index.html?w=island", "Vindle", 360, 48, false, false, false, false, true, true},
      {"toasts", "index.html?w=toasts", "Avisos de Vindle", 384, 160, false, false, false, false,
       true, true},
  };
  const AppContext c = context();
  // The size check comes first so that expected[i] below never reads past the five rows.
  ASSERT_EQ(c.windows.size(), std::size(expected));
  for (std::size_t i = 0; i < c.windows.size(); ++i) {
    const WindowDefinition& w = c.windows[i];
    EXPECT_EQ(Row(w.label, w.url, w.title, w.width, w.height, w.center, w.visible, w.focus,
                  w.focusable, w.always_on_top, w.skip_taskbar),
              expected[i])
        << "window " << i;
    // The flags every window shares are checked apart from the table: each is created at start,
    // frameless, transparent, not resizable, without a shadow, and may be maximized, minimized and
    // closed.
    EXPECT_TRUE(w.create) << w.label;
    EXPECT_FALSE(w.decorations) << w.label;
    EXPECT_TRUE(w.transparent) << w.label;
    EXPECT_FALSE(w.resizable) << w.label;
    EXPECT_TRUE(w.maximizable && w.minimizable && w.closable) << w.label;
    EXPECT_FALSE(w.shadow) << w.label;
  }
}

TEST(AppContextTest, EveryWindowPageIsServedFromTheEmbeddedIndex) {
  const AppContext c = context();
  const auto index = c.assets.get("/index.html");
  ASSERT_TRUE(index.has_value());
  for (const WindowDefinition& w : c.windows) {
    // The window's url has no leading slash and may carry a query, yet lookup by it must give the
    // same bytes as /index.html.
    const auto page = c.assets.get(w.url);
    ASSERT_TRUE(page.has_value()) << w.url;
    EXPECT_EQ(*page->bytes, *index->bytes) << w.url;
  }
}

TEST(AppContextTest, SecurityAndPermissions) {
  const AppContext c = context();
  // The policy is not fixed text here: it must equal what content_security_policy derives from the
  // same assets and the default configuration, so hashes in the table reach it.
  EXPECT_EQ(c.security.content_security_policy,
            content_security_policy(c.assets, build_default_config()));
  EXPECT_FALSE(c.security.freeze_prototype);
  EXPECT_FALSE(c.security.asset_protocol);
  EXPECT_FALSE(c.security.global_host_api);
  for (const WindowDefinition& w : c.windows) {
    // Every label may call store.set and none may call process.exit, so all five windows share the
    // same answer for these two commands.
    EXPECT_TRUE(c.permissions.allows(w.label, "store.set")) << w.label;
    EXPECT_FALSE(c.permissions.allows(w.label, "process.exit")) << w.label;
  }
}

TEST(AppContextTest, TheUpdaterComesFromTheRunTimeConfiguration) {
  RuntimeConfig config = build_default_config();
  // The context copies the configured endpoint into a one-element list and the key unchanged.
  config.updater_endpoint = "https://updates.example.com/updates/latest.json";
  config.updater_public_key = "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduCg==";
  AppContext c = build_app_context(AssetProvider(embedded_asset_table()), config);
  EXPECT_EQ(c.updater.endpoints,
            std::vector<std::string>{"https://updates.example.com/updates/latest.json"});
  EXPECT_EQ(c.updater.pubkey, config.updater_public_key);
  // The install mode does not follow the configuration: it reads passive with an updater and
  // without one.
  EXPECT_EQ(c.updater.windows_install_mode, "passive");

  // Not configured is a valid build: no endpoint, no key.
  config.updater_endpoint.clear();
  config.updater_public_key.clear();
  // Assigning into c checks that a second build replaces the updater wholly instead of keeping the
  // first one's endpoint.
  c = build_app_context(AssetProvider(embedded_asset_table()), config);
  EXPECT_TRUE(c.updater.endpoints.empty());
  EXPECT_EQ(c.updater.pubkey, "");
  EXPECT_EQ(c.updater.windows_install_mode, "passive");
}

TEST(AppContextTest, CarriesTheAssetProviderItWasGiven) {
  const EmbeddedAssetTable& table = embedded_asset_table();
  const AppContext c = build_app_context(AssetProvider(table));
  // Equal data pointers show the context holds a view onto the table's entries, not a copy of
  // them.
  EXPECT_EQ(c.assets.entries().data(), table.entries.data());
  EXPECT_EQ(c.assets.script_hashes().size(), table.script_hashes.size());
}

TEST(AppContextTest, DefaultWindowIconIsThePagesIconAt32Pixels) {
  const AppContext c = context();
  const std::filesystem::path png = std::filesystem::path(VINDLE_WEB_DIST_DIR) / "vindle-icon.png";
  // The check follows the built pages: without the PNG the program must carry no default icon, and
  // the test ends there.
  if (!std::filesystem::exists(png)) {
    EXPECT_FALSE(c.default_window_icon.has_value()) << "no icon in the pages, none in the program";
    return;
  }
  std::ifstream in(png, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const auto decoded = decode_png_rgba(bytes);
  ASSERT_TRUE(decoded.has_value());
  // The expected icon is the page's PNG decoded to RGBA and fitted into a 32 by 32 square by
  // fit_square, so the comparison below is byte for byte with that function's output.
  const IconImage expected = fit_square(*decoded, 32);
  ASSERT_TRUE(c.default_window_icon.has_value());
  EXPECT_EQ(c.default_window_icon->width, 32u);
  EXPECT_EQ(c.default_window_icon->height, 32u);
  // The context's rgba bytes are turned into a string to compare with expected.rgba.
  EXPECT_EQ(std::string(c.default_window_icon->rgba.begin(), c.default_window_icon->rgba.end()),
            expected.rgba);
}

}  // namespace
}  // namespace vindle
