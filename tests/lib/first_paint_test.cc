// The colour the windows show before their pages paint: the saved theme's surface, read from the
// settings file as the panel page wrote it, and the system's choice where nothing names a theme.
#include "lib/first_paint.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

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
    {"a theme key inside the data is not the settings'",
     R"({"state": {"data": {"settings": {"theme": "dark"}, "t": "\"theme\": \"dark\""}, "settings": {"theme": "light"}}})",
     "Adwaita:dark", kLightSurface},
    {"a file cut short after the settings", R"({"state": {"settings": {"theme": "dark"}, "stage": "a)", "", kDarkSurface},
    {"a repeated theme counts with its last value", R"({"state": {"settings": {"theme": "dark", "theme": "light"}}})",
     "", kLightSurface},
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

// A store path that is no regular file gives the system's theme at once (the store's load then
// tells the user why in a window): a FIFO would block the read, a folder would fail it, a link to
// a device would never end it.
TEST(FirstPaintTest, AStorePathThatIsNoRegularFileGivesTheSystemsTheme) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / kStateStoreFile;
  const struct {
    const char* what;
    std::function<void()> make;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }},
      {"a folder", [&] { std::filesystem::create_directory(file); }},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    EXPECT_EQ(surface_for_store_file(file, "Adwaita:dark"), kDarkSurface);
    EXPECT_EQ(surface_for_store_file(file, ""), kLightSurface);
  }
}

// The theme is saved after the data, which may run to megabytes.
TEST(FirstPaintTest, FindsTheThemeAfterALargeData) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / kStateStoreFile;
  std::string notes;
  for (int i = 0; i < 40000; ++i) notes += (i ? ", \"n" : "\"n") + std::to_string(i) + R"(": {"html": "<p>{[\"theme\"</p>"})";
  std::ofstream(file) << R"({"state": {"data": {"notes": {)" << notes << R"(}}, "settings": {"theme": "dark"}}})";
  ASSERT_GT(std::filesystem::file_size(file), 1u << 20);
  EXPECT_EQ(surface_for_store_file(file, ""), kDarkSurface);
}

std::string source_text(const std::filesystem::path& relative) {
  // This file sits in tests/lib/ of the source tree.
  const std::filesystem::path root = std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
  std::ifstream in(root / relative);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string first_match(const std::string& text, const std::string& pattern) {
  std::smatch found;
  return std::regex_search(text, found, std::regex(pattern)) ? found[1].str() : "<not found>";
}

std::string rgb(platform::Rgb colour) {
  return std::to_string(colour.r) + ", " + std::to_string(colour.g) + ", " + std::to_string(colour.b);
}

// The colours and the path above are copies of the pages' own: the stylesheet's glass tones, the
// store file and key the panel keeps its state in, and the settings' place in that state.
TEST(FirstPaintTest, TheCopiesOfThePagesColoursAndStatePathAgreeWithThePages) {
  const std::string tokens = source_text("web/src/styles/tokens.css");
  ASSERT_FALSE(tokens.empty());
  EXPECT_EQ(first_match(tokens, R"re(:root \{[^}]*--g-tone: ([0-9, ]+);)re"), rgb(kLightSurface));
  EXPECT_EQ(first_match(tokens, R"re(:root\[data-mode="dark"\] \{[^}]*--g-tone: ([0-9, ]+);)re"), rgb(kDarkSurface));
  EXPECT_EQ(first_match(source_text("web/src/bridge/platformBridge.ts"), R"re(const STORE_FILE = "([^"]+)";)re"),
            std::string(kStateStoreFile));
  const std::string panel = source_text("web/src/views/panel/persistence.ts");
  EXPECT_EQ(first_match(panel, R"re(read: \(\) => storeGet\("([^"]+)"\))re"), "state");
  EXPECT_EQ(first_match(panel, R"re(storeSetText\("([^"]+)", text\))re"), "state");
  const std::string persisted = source_text("web/src/data/persisted.ts");
  EXPECT_EQ(first_match(persisted, R"re(PERSISTED_KEYS = \[[^\]]*"(settings)")re"), "settings");
  EXPECT_EQ(first_match(persisted, R"re(theme: \[("system", "dark", "light")\])re"), R"re("system", "dark", "light")re");
}

}  // namespace
}  // namespace vindle
