// The saved theme's surface looked up on the lookup's own thread: the same answers as the walk
// on the asking thread, for every kind of store path, asked once, twice or never.
#include "lib/first_paint_lookup.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <functional>

#include "framework/test_dirs.h"
#include "lib/first_paint.h"

namespace vindle {
namespace {

TEST(FirstPaintLookupTest, AnswersAsTheWalkOnTheAskingThreadDoes) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / kStateStoreFile;
  const struct {
    const char* what;
    std::function<void()> make;
    const char* gtk_theme;
    platform::Rgb surface;
  } cases[] = {
      {"a first start", [] {}, "Adwaita:dark", kDarkSurface},
      {"a dark theme", [&] { std::ofstream(file) << R"({"state": {"settings": {"theme": "dark"}}})"; }, "",
       kDarkSurface},
      {"a light theme on a dark desktop",
       [&] { std::ofstream(file) << R"({"state": {"data": {}, "settings": {"theme": "light"}}})"; },
       "Adwaita:dark", kLightSurface},
      // A FIFO nobody writes would block a walk that opened it; the lookup must end all the same.
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0); }, "Adwaita:dark", kDarkSurface},
      {"a folder", [&] { std::filesystem::create_directory(file); }, "", kLightSurface},
      {"a link to /dev/zero", [&] { std::filesystem::create_symlink("/dev/zero", file); }, "", kLightSurface},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(file);
    c.make();
    SavedSurfaceLookup lookup(file, c.gtk_theme);
    EXPECT_EQ(lookup.surface(), c.surface);
    EXPECT_EQ(lookup.surface(), c.surface) << "asked again";
    EXPECT_EQ(lookup.surface(), surface_for_store_file(file, c.gtk_theme));
  }
}

// A start-up that fails before its windows never asks: the lookup still ends its thread, and the
// sanitizers' runs would report one that ran on or touched the lookup after it went.
TEST(FirstPaintLookupTest, ALookupNeverAskedEndsItsWalk) {
  testing::TempDir dir;
  const std::filesystem::path file = dir.path() / kStateStoreFile;
  std::ofstream(file) << R"({"state": {"settings": {"theme": "dark"}}})";
  for (int i = 0; i < 20; ++i) SavedSurfaceLookup lookup(file, "");
}

}  // namespace
}  // namespace vindle
