// Copies of a store file kept aside on a real disk, with hard links and on a file system that has
// none: a copy never replaces another file, holds the file's bytes as they were when it was made
// (a save renames a new file over the store's name afterwards), is found again instead of made
// twice, and a copy that cannot be made leaves the file as it was with words for the user.
#include "framework/store_aside.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>

#include "framework/file_system_calls.h"
#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using testing::FileSystemCalls;
using testing::read_only_create;
using testing::refuse_links;
using testing::read_text;



struct FileSystem {
  const char* name;
  StoreFileCalls calls;
};

std::vector<FileSystem> file_systems() {
  const StoreFileCalls plain = default_store_file_calls();
  return {{"hard links", plain}, {"no hard links", {&refuse_links, plain.create}}};
}

std::vector<std::string> names_in(const fs::path& dir) {
  std::vector<std::string> out;
  for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

// Replaces `file` the way a save does: a new file renamed over its name.
void save_over(const fs::path& file, const std::string& text) {
  std::ofstream(file.string() + ".new") << text;
  fs::rename(file.string() + ".new", file);
}

TEST(StoreAsideTest, CopiesKeepTheBytesOfTheirMomentAndNeverReplaceEachOther) {
  for (const FileSystem& system : file_systems()) {
    SCOPED_TRACE(system.name);
    FileSystemCalls calls(system.calls);
    testing::TempDir temp;
    const fs::path file = temp.path() / "vindle.json";
    std::ofstream(file) << "primera";
    const Result<fs::path> first = keep_aside(file, "copy");
    ASSERT_TRUE(first.ok()) << first.error();
    save_over(file, "segunda");
    // Made within the same second: the same name is taken, so the second gets a counter.
    const Result<fs::path> second = keep_aside(file, "copy");
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_NE(first.value(), second.value());
    EXPECT_THAT(first.value().filename().string(), ::testing::StartsWith("vindle.json.copy-"));
    save_over(file, "tercera");
    EXPECT_EQ(read_text(first.value()), "primera");
    EXPECT_EQ(read_text(second.value()), "segunda");
    EXPECT_EQ(read_text(file), "tercera");
    // A byte copy is a new file: the user's alone.
    struct stat info {};
    ASSERT_EQ(::stat(second.value().c_str(), &info), 0);
    if (system.calls.link == &refuse_links) {
      EXPECT_EQ(info.st_mode & 0077, 0u);
    }
  }
}

TEST(StoreAsideTest, AnEarlierCopyOfTheSameBytesIsFoundAndAnotherIsNot) {
  for (const FileSystem& system : file_systems()) {
    SCOPED_TRACE(system.name);
    FileSystemCalls calls(system.calls);
    testing::TempDir temp;
    const fs::path file = temp.path() / "vindle.json";
    std::ofstream(file) << R"({"a": 1})";
    EXPECT_EQ(earlier_copy(file), std::nullopt);
    const fs::path copy = keep_aside(file, "copy").value();
    EXPECT_EQ(earlier_copy(file), copy);
    save_over(file, R"({"a": 2})");
    EXPECT_EQ(earlier_copy(file), std::nullopt);
    // Only copies count: a file moved aside as unreadable is not one.
    save_over(file, "{");
    const fs::path moved = move_aside(file).value();
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(read_text(moved), "{");
    EXPECT_THAT(moved.filename().string(), ::testing::StartsWith("vindle.json.corrupt-"));
    std::ofstream(file) << "{";
    EXPECT_EQ(earlier_copy(file), std::nullopt);
  }
}

TEST(StoreAsideTest, NoCopyLeavesTheFileAsItWasAndTellsTheUserWhatToDo) {
  FileSystemCalls calls({&refuse_links, &read_only_create});
  testing::TempDir temp;
  const fs::path file = temp.path() / "vindle.json";
  std::ofstream(file) << "{";
  const Result<fs::path> copy = keep_aside(file, "copy");
  ASSERT_FALSE(copy.ok());
  EXPECT_THAT(copy.error(), ::testing::HasSubstr("Dale permiso de escritura a la carpeta «" +
                                                 temp.path().string() + "»"));
  EXPECT_FALSE(move_aside(file).ok());
  EXPECT_EQ(read_text(file), "{");
  EXPECT_THAT(names_in(temp.path()), ::testing::ElementsAre("vindle.json"));
}

}  // namespace
}  // namespace vindle
