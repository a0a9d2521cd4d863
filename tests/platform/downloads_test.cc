// Where downloads land and under which name: the XDG download folder, names reduced to one file
// name, and a numbered name instead of ever replacing a file.
#include "platform/downloads.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "framework/test_dirs.h"

namespace vindle::platform {
namespace {

namespace fs = std::filesystem;

TEST(DownloadDirectory, TheXdgFolderElseDownloadsInHome) {
  testing::TempDir temp;
  const fs::path home = temp.path() / "home";
  const fs::path config = temp.path() / "config";
  fs::create_directories(home / ".config");
  fs::create_directories(config);
  struct Case {
    const char* user_dirs;  // in $XDG_CONFIG_HOME/user-dirs.dirs; null: no file
    bool config_set;        // XDG_CONFIG_HOME set (else ~/.config is read)
    fs::path want;
  };
  const Case cases[] = {
      {nullptr, true, home / "Downloads"},
      {"XDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n", true, home / "Downloads"},
      {"# comment\nXDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n", true, home / "Descargas"},
      {"XDG_DOWNLOAD_DIR=\"/srv/bajadas\"\n", true, "/srv/bajadas"},
      // "$HOME" alone turns the folder off; relative values are no setting.
      {"XDG_DOWNLOAD_DIR=\"$HOME\"\n", true, home / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/\"\n", true, home / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"bajadas\"\n", true, home / "Downloads"},
      {"XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n", false, home / "Descargas"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.user_dirs ? c.user_dirs : "(none)");
    const fs::path file = (c.config_set ? config : home / ".config") / "user-dirs.dirs";
    fs::remove(config / "user-dirs.dirs");
    fs::remove(home / ".config/user-dirs.dirs");
    if (c.user_dirs) std::ofstream(file) << c.user_dirs;
    const std::map<std::string, std::string> environment = {
        {"HOME", home.string()}, {"XDG_CONFIG_HOME", c.config_set ? config.string() : ""}};
    Result<fs::path> directory = download_directory([&](const char* name) -> const char* {
      const auto it = environment.find(name);
      return it == environment.end() || it->second.empty() ? nullptr : it->second.c_str();
    });
    ASSERT_TRUE(directory.ok()) << directory.error();
    EXPECT_EQ(directory.value(), c.want);
  }
  EXPECT_FALSE(download_directory([](const char*) -> const char* { return nullptr; }).ok());
}

TEST(DownloadFileName, KeepsOnePlainFileName) {
  const std::pair<const char*, const char*> cases[] = {
      {"vindle.json", "vindle.json"},
      {"notas de mayo.md", "notas de mayo.md"},
      {"../../.bashrc", ".bashrc"},
      {"/etc/passwd", "passwd"},
      {"a\\b\\c.txt", "c.txt"},
      {"lí\nnea\t.md", "línea.md"},
      {"", "descarga"},
      {"..", "descarga"},
      {"dir/", "descarga"},
  };
  for (const auto& [suggested, want] : cases) {
    EXPECT_EQ(download_file_name(suggested), want) << suggested;
  }
}

TEST(ReserveDownload, NeverReplacesAFileAndNumbersTheNextName) {
  testing::TempDir temp;
  const fs::path folder = temp.path() / "Downloads";  // created on the first download
  std::vector<std::string> names;
  for (int i = 0; i < 3; ++i) {
    Result<fs::path> path = reserve_download(folder, "vindle.json");
    ASSERT_TRUE(path.ok()) << path.error();
    names.push_back(path.value().filename().string());
    std::ofstream(path.value()) << i;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"vindle.json", "vindle (2).json", "vindle (3).json"}));
  EXPECT_EQ(testing::read_text(folder / "vindle.json"), "0");

  // The number goes before the extension, and after a name that has none.
  EXPECT_EQ(reserve_download(folder, "vindle").value().filename(), "vindle");
  EXPECT_EQ(reserve_download(folder, "vindle").value().filename(), "vindle (2)");
  EXPECT_EQ(reserve_download(folder, ".hidden").value().filename(), ".hidden");
  EXPECT_EQ(reserve_download(folder, ".hidden").value().filename(), ".hidden (2)");
  EXPECT_EQ(reserve_download(folder, "a.tar.gz").value().filename(), "a.tar.gz");
  EXPECT_EQ(reserve_download(folder, "a.tar.gz").value().filename(), "a.tar (2).gz");
}

TEST(ReserveDownload, AFolderThatCannotBeUsedFailsWithTheSystemsText) {
  testing::TempDir temp;
  // A file where the folder should be: nothing can be created in it, not even by the superuser.
  const fs::path blocked = temp.path() / "Downloads";
  std::ofstream(blocked) << "x";
  Result<fs::path> path = reserve_download(blocked, "vindle.md");
  ASSERT_FALSE(path.ok());
  EXPECT_NE(path.error().find(blocked.string()), std::string::npos) << path.error();
  EXPECT_FALSE(reserve_download(blocked / "below", "vindle.md").ok());
  EXPECT_EQ(testing::read_text(blocked), "x");
}

}  // namespace
}  // namespace vindle::platform
