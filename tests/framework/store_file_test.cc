// Store files on a real disk: a process killed in the middle of its writes leaves the old or the
// new file (never a mix) and a temporary that the next start removes; a write that fails says why
// and leaves the file as it was.
#include "framework/store_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

StoreEntries state(const std::string& json) {
  return {{"state", std::make_shared<const std::string>(json)}};
}

// A state of about a megabyte, distinct for each `n`.
std::string big_state(int n) {
  std::string items;
  for (int i = 0; i < 20000; ++i) {
    if (i) items += ",";
    items += "\"" + std::to_string(n) + "-" + std::to_string(i) + "\"";
  }
  return "{\"n\":" + std::to_string(n) + ",\"items\":[" + items + "]}";
}

TEST(StoreFileTest, AProcessKilledWhileWritingLeavesAWholeFile) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  ASSERT_TRUE(write_store_file(dir, "vindle.json", state(big_state(0))).ok());
  const pid_t child = fork();
  if (child == 0) {
    for (int n = 1;; ++n) (void)write_store_file(dir, "vindle.json", state(big_state(n)));
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);

  const Result<StoreFileContents> read_back = read_store_file(dir, "vindle.json");
  ASSERT_TRUE(read_back.ok()) << read_back.error();
  EXPECT_FALSE(read_back.value().kept.has_value());
  ASSERT_EQ(read_back.value().entries.size(), 1u);
  const std::string& saved = *read_back.value().entries[0].json;
  const std::size_t comma = saved.find(',');
  const int n = std::stoi(saved.substr(5, comma - 5));
  EXPECT_EQ(saved, big_state(n));

  remove_interrupted_writes(dir);
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename());
  EXPECT_THAT(names, ::testing::ElementsAre("vindle.json"));
}

TEST(StoreFileTest, AFailedWriteSaysWhyAndKeepsTheOldFile) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  ASSERT_TRUE(write_store_file(dir, "vindle.json", state(R"({"v":1})")).ok());
  const std::string before = read(dir / "vindle.json");
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  const pid_t child = fork();
  if (child == 0) {
    // A file size limit makes the write fail as a full disk would, even for root.
    ::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{1024, 1024};
    ::setrlimit(RLIMIT_FSIZE, &limit);
    const Result<FileStamp> written = write_store_file(dir, "vindle.json", state(big_state(1)));
    const std::string error = written.ok() ? "written" : written.error();
    (void)!::write(pipe_fds[1], error.data(), error.size());
    _exit(0);
  }
  ::close(pipe_fds[1]);
  std::string error(512, '\0');
  error.resize(static_cast<std::size_t>(std::max<ssize_t>(0, ::read(pipe_fds[0], error.data(), error.size()))));
  ::close(pipe_fds[0]);
  ::waitpid(child, nullptr, 0);
  EXPECT_EQ(error, "could not write vindle.json: File too large");
  EXPECT_EQ(read(dir / "vindle.json"), before);
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
}

// The earlier value of a repeated key exists only in the file: it is kept before anything saves.
TEST(StoreFileTest, AFileThatRepeatsAKeyIsCopiedAsideAndReadWithTheLastValue) {
  testing::TempDir temp;
  const std::string text = R"({"state": {"a": 1}, "other": 2, "state": {"b": 2}})";
  std::ofstream(temp.path() / "vindle.json") << text;
  Result<StoreFileContents> read_back = read_store_file(temp.path(), "vindle.json");
  ASSERT_TRUE(read_back.ok()) << read_back.error();
  ASSERT_EQ(read_back.value().entries.size(), 2u);
  EXPECT_EQ(read_back.value().entries[0].key, "state");
  EXPECT_EQ(*read_back.value().entries[0].json, R"({"b":2})");
  ASSERT_TRUE(read_back.value().kept.has_value());
  const fs::path aside = read_back.value().kept->path;
  EXPECT_THAT(aside.filename().string(), ::testing::StartsWith("vindle.json.copy-"));
  EXPECT_EQ(read(aside), text);
  EXPECT_EQ(read(temp.path() / "vindle.json"), text);

  ASSERT_TRUE(write_store_file(temp.path(), "vindle.json", read_back.value().entries).ok());
  EXPECT_EQ(read(aside), text);
  EXPECT_FALSE(read_store_file(temp.path(), "vindle.json").value().kept.has_value());
}

TEST(StoreFileTest, AnEmptyStoreIsAnEmptyObject) {
  testing::TempDir temp;
  ASSERT_TRUE(write_store_file(temp.path(), "s.json", {}).ok());
  EXPECT_EQ(read(temp.path() / "s.json"), "{}\n");
  EXPECT_TRUE(read_store_file(temp.path(), "s.json").value().entries.empty());
  EXPECT_TRUE(read_store_file(temp.path(), "missing.json").value().entries.empty());
}

}  // namespace
}  // namespace vindle
