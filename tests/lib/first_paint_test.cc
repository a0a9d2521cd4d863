// The colour the windows show before their pages paint: the saved theme's surface, read from the
// settings file as the panel page wrote it, and the system's choice where nothing names a theme.
#include "lib/first_paint.h"

#include <gtest/gtest.h>

#include <fstream>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

struct Case {
  const char* what;
  const char* file;
  const char* gtk_theme;
  platform::Rgb surface;
};

const Case kCases[] = {
    {"a dark theme", R"({"state": {"settings": {"theme": "dark", "side": "right"}}})", "", kDarkSurface},
    {"a light theme on a dark desktop", R"({"state": {"settings": {"theme": "light"}}})", "Adwaita:dark",
     kLightSurface},
    {"the system's theme, dark", R"({"state": {"settings": {"theme": "system"}}})", "Adwaita:dark", kDarkSurface},
    {"the system's theme, light", R"({"state": {"settings": {"theme": "system"}}})", "Adwaita", kLightSurface},
    {"a first start", "", "", kLightSurface},
    {"a first start on a dark desktop", "", "Adwaita:dark", kDarkSurface},
    {"a damaged file", R"({"state": {"settings": {"theme": "dark")", "", kLightSurface},
    {"a theme this build does not know", R"({"state": {"settings": {"theme": "sepia"}}})", "", kLightSurface},
    {"a theme that is no text", R"({"state": {"settings": {"theme": 1}}})", "", kLightSurface},
    {"no settings yet", R"({"state": {"stage": "welcome"}})", "", kLightSurface},
    {"other keys around the state", R"({"other": 1, "state": {"data": {"notes": {}}, "settings": {"theme": "dark"}}})",
     "", kDarkSurface},
};

TEST(FirstPaintTest, TheSurfaceOfTheSavedTheme) {
  for (const Case& c : kCases) {
    EXPECT_EQ(surface_for_saved_theme(c.file, c.gtk_theme), c.surface) << c.what;
  }
}

TEST(FirstPaintTest, ReadsTheStoreFileAndTakesAMissingOneForAFirstStart) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / kStateStoreFile;
  EXPECT_EQ(surface_for_store_file(file, ""), kLightSurface);
  std::ofstream(file) << R"({"state": {"settings": {"theme": "dark"}}})";
  EXPECT_EQ(surface_for_store_file(file, ""), kDarkSurface);
}

}  // namespace
}  // namespace vindle
