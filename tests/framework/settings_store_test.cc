#include "framework/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

class SettingsStoreTest : public ::testing::Test {
 protected:
  testing::TempDir temp_;
  fs::path dir_ = temp_.path() / "app.vindle.desktop";
  SettingsStore store_{dir_};
};

TEST_F(SettingsStoreTest, SavesPrettyJsonAtomicallyWithPrivateModes) {
  ASSERT_TRUE(store_.load("vindle.json", false).ok());
  ASSERT_TRUE(store_.set("vindle.json", "state", json{{"theme", "oscuro"}, {"n", 1}}).ok());
  EXPECT_FALSE(fs::exists(dir_ / "vindle.json"));  // autoSave off: nothing until save
  ASSERT_TRUE(store_.save("vindle.json").ok());

  EXPECT_EQ(read(dir_ / "vindle.json"),
            "{\n  \"state\": {\n    \"theme\": \"oscuro\",\n    \"n\": 1\n  }\n}\n");
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "vindle.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_THAT(names_in(dir_), ::testing::ElementsAre("vindle.json"));  // no temporary left

  SettingsStore again{dir_};
  ASSERT_TRUE(again.load("vindle.json", false).ok());
  EXPECT_EQ(again.get("vindle.json", "state").value()["theme"], "oscuro");
  EXPECT_TRUE(again.get("vindle.json", "missing").value().is_null());
}

TEST_F(SettingsStoreTest, AutoSaveWritesEveryChange) {
  ASSERT_TRUE(store_.load("s.json", true).ok());
  ASSERT_TRUE(store_.set("s.json", "a", 1).ok());
  EXPECT_EQ(json::parse(read(dir_ / "s.json")), (json{{"a", 1}}));
  EXPECT_TRUE(store_.erase("s.json", "a").value());
  EXPECT_FALSE(store_.erase("s.json", "a").value());
  EXPECT_EQ(json::parse(read(dir_ / "s.json")), json::object());
}

TEST_F(SettingsStoreTest, ReloadDropsUnsavedChanges) {
  write(dir_ / "s.json", R"({"a": 1})");
  ASSERT_TRUE(store_.load("s.json", false).ok());
  ASSERT_TRUE(store_.set("s.json", "a", 2).ok());
  ASSERT_TRUE(store_.reload("s.json").ok());
  EXPECT_EQ(store_.get("s.json", "a").value(), 1);
}

TEST_F(SettingsStoreTest, AcceptsOnlyBareFileNames) {
  for (const char* good : {"vindle.json", "a", ".hidden", "x.y.z"}) {
    EXPECT_TRUE(check_store_name(good).ok()) << good;
  }
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "a/b", "/etc/passwd", "a\\b", "x..y",
                          std::string("a\0b", 3)}) {
    EXPECT_FALSE(check_store_name(bad).ok()) << bad;
    EXPECT_FALSE(store_.load(bad, false).ok()) << bad;
  }
  EXPECT_FALSE(fs::exists(temp_.path() / "x"));
}

TEST_F(SettingsStoreTest, OperationsOnAStoreNotLoadedFail) {
  EXPECT_EQ(store_.get("s.json", "a").error(), "store \"s.json\" is not loaded");
  EXPECT_FALSE(store_.set("s.json", "a", 1).ok());
  EXPECT_FALSE(store_.save("s.json").ok());
}

TEST_F(SettingsStoreTest, AFileThatDoesNotParseIsMovedAsideNeverOverwritten) {
  for (const char* broken : {"{\"state\": ", "[1, 2]"}) {
    SCOPED_TRACE(broken);
    testing::TempDir temp;
    const fs::path dir = temp.path() / "d";
    write(dir / "vindle.json", broken);
    SettingsStore store{dir};
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(store.load("vindle.json", false).ok());
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, ::testing::HasSubstr("did not parse"));
    EXPECT_EQ(store.contents("vindle.json").value(), json::object());

    const std::vector<std::string> names = names_in(dir);
    ASSERT_EQ(names.size(), 1u);
    EXPECT_THAT(names[0], ::testing::StartsWith("vindle.json.corrupt-"));
    EXPECT_EQ(read(dir / names[0]), broken);

    // A second broken file in the same second keeps the first one aside too.
    write(dir / "vindle.json", broken);
    ::testing::internal::CaptureStderr();
    ASSERT_TRUE(store.reload("vindle.json").ok());
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(names_in(dir).size(), 2u);

    ASSERT_TRUE(store.set("vindle.json", "k", true).ok());
    ASSERT_TRUE(store.save("vindle.json").ok());
    EXPECT_EQ(json::parse(read(dir / "vindle.json")), (json{{"k", true}}));
    EXPECT_EQ(read(dir / names[0]), broken);
  }
}

TEST(StoreDirectoryTest, FollowsXdgDataHome) {
  const char* saved = getenv("XDG_DATA_HOME");
  const std::string keep = saved ? saved : "";
  setenv("XDG_DATA_HOME", "/data/home", 1);
  EXPECT_EQ(default_store_directory("app.vindle.desktop"), "/data/home/app.vindle.desktop");
  setenv("XDG_DATA_HOME", "relative", 1);
  setenv("HOME", getenv("HOME") ? getenv("HOME") : "/root", 1);
  EXPECT_EQ(default_store_directory("app.vindle.desktop"),
            fs::path(getenv("HOME")) / ".local/share/app.vindle.desktop");
  if (saved) setenv("XDG_DATA_HOME", keep.c_str(), 1); else unsetenv("XDG_DATA_HOME");
}

}  // namespace
}  // namespace vindle
