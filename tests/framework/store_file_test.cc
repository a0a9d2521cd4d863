// Store files on a real disk: a process killed in the middle of its writes leaves the old or the
// new file (never a mix) and a temporary that the next start removes; a write that fails says why
// and leaves the file as it was.
#include "framework/store_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <thread>

#include "framework/store_aside.h"
#include "framework/file_system_calls.h"
#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using testing::FileSystemCalls;
using testing::read_only_create;
using testing::refuse_links;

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



// The records of a state: every member named like a record id ("i12", "n3") whose value is an
// object, wherever it stands (a repeated key's earlier value included).
std::set<std::string> records_in(const std::string& text) {
  static const std::regex record(R"re("([in][0-9]+)"\s*:\s*\{)re");
  std::set<std::string> ids;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), record);
       it != std::sregex_iterator(); ++it) {
    ids.insert((*it)[1]);
  }
  return ids;
}

std::vector<fs::path> kept_beside(const fs::path& dir) {
  std::vector<fs::path> out;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename();
    if (name.starts_with("vindle.json.")) out.push_back(entry.path());
  }
  return out;
}

struct StoredFileCase {
  const char* name;
  std::string text;
  StoreFileCalls calls;
  std::optional<AsideReason> kept;  // what the read keeps aside, if it must
  std::string error;                // a failed read's words, in part; the file is then untouched
};

const std::string kRepeatInData =
    R"({"state": {"data": {"items": {"i1": {"t": "a"}, "i2": {}, "i3": {}}, "items": {"i4": {}}}}})";

// Forty records, the seventh twice: more keys than an object of one record has.
std::string many_records_one_twice() {
  std::string items;
  for (int i = 0; i < 40; ++i)
    items += "\"i" + std::to_string(i) + "\": {\"n\": " + std::to_string(i) + "}, ";
  return R"({"state": {"data": {"items": {)" + items + R"("i7": {"n": "otra"}}}}})";
}

std::vector<StoredFileCase> stored_file_cases() {
  const StoreFileCalls plain = default_store_file_calls();
  const StoreFileCalls no_links{&refuse_links, plain.create};
  const StoreFileCalls read_only{&refuse_links, &read_only_create};
  return {
      {"a key repeated inside the data", kRepeatInData, plain, AsideReason::kRepeatedKey, ""},
      {"a key repeated inside a record, once spelled with an escape",
       R"({"state": {"data": {"items": {"i1": {"t": "a", "\u0074": "b"}}, "notes": {"n1": {}}}}})",
       plain, AsideReason::kRepeatedKey, ""},
      {"a key repeated at the top",
       R"({"state": {"data": {"items": {"i1": {}}}}, "state": {"data": {}}})", plain,
       AsideReason::kRepeatedKey, ""},
      {"a record repeated among many", many_records_one_twice(), plain, AsideReason::kRepeatedKey,
       ""},
      {"one key in two objects is no repeat",
       R"({"state": {"a": {"items": {"i1": {}}}, "b": {"items": {"i2": {}}}}})", plain,
       std::nullopt, ""},
      {"a byte order mark before the object",
       "\xEF\xBB\xBF"
       R"({"state": {"data": {"items": {"i1": {}}}}})",
       plain, std::nullopt, ""},
      {"no hard links: the copy of a repeat is made byte for byte", kRepeatInData, no_links,
       AsideReason::kRepeatedKey, ""},
      {"no hard links: an unreadable file is moved byte for byte",
       R"({"state": {"data": {"items": {"i1": {)", no_links, AsideReason::kUnreadable, ""},
      {"no copy can be made: the file stays as it is and the user is told what to do",
       kRepeatInData, read_only, std::nullopt, "Dale permiso de escritura a la carpeta"},
  };
}

// Every record that was in the file is afterwards in the live file (once the store has written
// what it read) or in the copy the read announced.
TEST(StoreFileTest, StoredFilesKeepEveryRecordInTheFileOrInAnAnnouncedCopy) {
  for (const StoredFileCase& c : stored_file_cases()) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    const fs::path file = temp.path() / "vindle.json";
    std::ofstream(file) << c.text;
    Result<StoreFileContents> read_back = [&] {
      FileSystemCalls calls(c.calls);
      return read_store_file(temp.path(), "vindle.json");
    }();
    if (!c.error.empty()) {
      ASSERT_FALSE(read_back.ok());
      EXPECT_THAT(read_back.error(), ::testing::HasSubstr(c.error));
      EXPECT_THAT(read_back.error(), ::testing::HasSubstr(temp.path().string()));
      EXPECT_EQ(read(file), c.text);
      EXPECT_TRUE(kept_beside(temp.path()).empty());
      continue;
    }
    ASSERT_TRUE(read_back.ok()) << read_back.error();
    const StoreFileContents& contents = read_back.value();
    ASSERT_EQ(contents.kept.has_value(), c.kept.has_value());
    std::string out;
    if (c.kept) {
      EXPECT_EQ(contents.kept->reason, *c.kept);
      EXPECT_EQ(read(contents.kept->path), c.text);
      EXPECT_EQ(kept_beside(temp.path()), std::vector<fs::path>{contents.kept->path});
      out += read(contents.kept->path);
    }
    ASSERT_TRUE(write_store_file(temp.path(), "vindle.json", contents.entries).ok());
    out += read(file);
    const std::set<std::string> in = records_in(c.text);
    EXPECT_FALSE(in.empty());
    std::set<std::string> lost;
    for (const std::string& id : in) {
      if (!records_in(out).contains(id)) lost.insert(id);
    }
    EXPECT_THAT(lost, ::testing::IsEmpty()) << in.size() << " records in";
  }
}

// A start that finds the file as the last one left it (nothing saved in between) adds no copy
// and announces none: the start that made the copy said where it is.
TEST(StoreFileTest, AFileReadTwiceAsItWasIsCopiedOnce) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "hard links" : "no hard links");
    FileSystemCalls calls(links ? default_store_file_calls()
                                : StoreFileCalls{&refuse_links, default_store_file_calls().create});
    testing::TempDir temp;
    std::ofstream(temp.path() / "vindle.json") << kRepeatInData;
    const Result<StoreFileContents> first = read_store_file(temp.path(), "vindle.json");
    ASSERT_TRUE(first.ok() && first.value().kept.has_value());
    const Result<StoreFileContents> second = read_store_file(temp.path(), "vindle.json");
    ASSERT_TRUE(second.ok()) << second.error();
    EXPECT_FALSE(second.value().kept.has_value());
    EXPECT_EQ(kept_beside(temp.path()).size(), 1u);
    // The page's own copy of the same file is the one already made.
    EXPECT_EQ(copy_store_file_aside(temp.path(), "vindle.json").value(), first.value().kept->path);
  }
}

// Opening a FIFO for reading waits for a writer that never comes: the read must not open it for
// good, and must say what is wrong.
TEST(StoreFileTest, AStoreNameThatIsNoRegularFileIsRefusedAtOnce) {
  testing::TempDir temp;
  const fs::path fifo = temp.path() / "vindle.json";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const Result<StoreFileContents> read_fifo = read_store_file(temp.path(), "vindle.json");
  ASSERT_FALSE(read_fifo.ok());
  EXPECT_THAT(read_fifo.error(), ::testing::HasSubstr("no es un archivo común (es una FIFO)"));
  EXPECT_THAT(read_fifo.error(), ::testing::HasSubstr(fifo.string()));
  fs::create_directory(temp.path() / "s.json");
  EXPECT_THAT(read_store_file(temp.path(), "s.json").error(),
              ::testing::HasSubstr("(es una carpeta)"));
  EXPECT_TRUE(fs::is_fifo(fifo));
}

// A store file linked into another folder (a synced one) keeps receiving the edits there.
TEST(StoreFileTest, AStoreFileThatIsALinkIsWrittenThroughTheLink) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  const fs::path synced = temp.path() / "synced";
  fs::create_directories(dir);
  fs::create_directories(synced);
  std::ofstream(synced / "vindle.json") << R"({"state": {"data": {"items": {"i1": {}}}}})";
  fs::create_symlink("../synced/vindle.json", dir / "vindle.json");
  // What a write through the link that a crash cut short left there, and another program's file.
  std::ofstream(synced / ".vindle.json.tmp-a1B2c3") << "{";
  std::ofstream(synced / ".notes.json.tmp-a1B2c3") << "{";

  const Result<StoreFileContents> read_back = read_store_file(dir, "vindle.json");
  ASSERT_TRUE(read_back.ok()) << read_back.error();
  EXPECT_EQ(*read_back.value().entries.at(0).json, R"({"data":{"items":{"i1":{}}}})");
  const Result<FileStamp> written =
      write_store_file(dir, "vindle.json", state(R"({"data":{"items":{"i1":{},"i2":{}}}})"));
  ASSERT_TRUE(written.ok()) << written.error();
  EXPECT_TRUE(fs::is_symlink(dir / "vindle.json"));
  EXPECT_EQ(fs::read_symlink(dir / "vindle.json"), "../synced/vindle.json");
  EXPECT_THAT(read(synced / "vindle.json"), ::testing::HasSubstr(R"("i2": {})"));
  EXPECT_EQ(written.value(), stamp_store_file(dir, "vindle.json").value());
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_FALSE(fs::exists(synced / ".vindle.json.tmp-a1B2c3"));
  EXPECT_TRUE(fs::exists(synced / ".notes.json.tmp-a1B2c3"));
  fs::remove(synced / ".notes.json.tmp-a1B2c3");
  EXPECT_EQ(std::distance(fs::directory_iterator(synced), fs::directory_iterator()), 1);

  // A link whose target is gone (moved aside, or not synced yet) gets its target back.
  fs::remove(synced / "vindle.json");
  ASSERT_TRUE(write_store_file(dir, "vindle.json", state("{}")).ok());
  EXPECT_TRUE(fs::is_symlink(dir / "vindle.json"));
  EXPECT_TRUE(fs::is_regular_file(synced / "vindle.json"));
}

// The user's own mode of a data folder the program can write to is the user's business.
TEST(StoreFileTest, AWritableDataFolderKeepsItsMode) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  fs::create_directories(dir);
  ASSERT_EQ(::chmod(dir.c_str(), 0750), 0);
  ASSERT_TRUE(write_store_file(dir, "vindle.json", state("{}")).ok());
  struct stat info {};
  ASSERT_EQ(::stat(dir.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0750u);
}

// A save replaces the file as an editor does: what its owner gave it (mode, group, extended
// attributes) stays, written directly or through a link; a new file is the user's alone.
TEST(StoreFileTest, ASaveKeepsTheModeGroupAndAttributesOfTheFileItReplaces) {
  constexpr gid_t kGroup = 100;
  constexpr const char* kAttribute = "user.vindle.origen";
  for (const bool through_link : {false, true}) {
    SCOPED_TRACE(through_link ? "through a link" : "the file itself");
    testing::TempDir temp;
    const fs::path dir = temp.path() / "d";
    const fs::path target = (through_link ? temp.path() / "synced" : dir) / "vindle.json";
    fs::create_directories(dir);
    fs::create_directories(target.parent_path());
    std::ofstream(target) << R"({"state": {}})";
    if (through_link) fs::create_symlink(target, dir / "vindle.json");
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const bool group_set = ::chown(target.c_str(), static_cast<uid_t>(-1), kGroup) == 0;
    const bool attribute_set = ::setxattr(target.c_str(), kAttribute, "nube", 4, 0) == 0;
    if (!group_set) std::printf("   group not checked: chown to group %u refused here\n", kGroup);
    if (!attribute_set) {
      std::printf("   extended attribute not checked: %s refuses user attributes (%s)\n",
                  temp.path().c_str(), std::strerror(errno));
    }

    ASSERT_TRUE(write_store_file(dir, "vindle.json", state(R"({"v":1})")).ok());
    EXPECT_THAT(read(target), ::testing::HasSubstr(R"("v": 1)"));
    struct stat info {};
    ASSERT_EQ(::stat(target.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    if (group_set) {
      EXPECT_EQ(info.st_gid, kGroup);
    }
    if (attribute_set) {
      char value[16] = {};
      EXPECT_EQ(::getxattr(target.c_str(), kAttribute, value, sizeof value), 4);
      EXPECT_STREQ(value, "nube");
    }
  }
  testing::TempDir temp;
  ASSERT_TRUE(write_store_file(temp.path(), "nuevo.json", state("{}")).ok());
  struct stat info {};
  ASSERT_EQ(::stat((temp.path() / "nuevo.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

// A file that another program is still writing when the store reads it (a sync client filling it
// in place) is read whole once it holds still: never moved aside as unreadable.
TEST(StoreFileTest, AFileStillBeingWrittenIsReadWhole) {
  testing::TempDir temp;
  const fs::path file = temp.path() / "vindle.json";
  const std::string whole = R"({"state": )" + big_state(7) + "}\n";
  constexpr std::size_t kPiece = 4096;
  std::ofstream(file) << whole.substr(0, kPiece);
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND);
    for (std::size_t at = kPiece, n = 0; at < whole.size(); at += kPiece, ++n) {
      if (::write(fd, whole.data() + at, std::min(kPiece, whole.size() - at)) < 0) _exit(1);
      if (n % 8 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    _exit(0);
  }
  const Result<StoreFileContents> read_back = read_store_file(temp.path(), "vindle.json");
  int status = 0;
  ::waitpid(child, &status, 0);
  ASSERT_TRUE(read_back.ok()) << read_back.error();
  EXPECT_FALSE(read_back.value().kept.has_value()) << read_back.value().kept->path;
  ASSERT_EQ(read_back.value().entries.size(), 1u);
  EXPECT_EQ(*read_back.value().entries[0].json, big_state(7));
  EXPECT_EQ(read(file), whole);
}

// The bounded look at a store file (the first paint's) refuses at once what the store refuses,
// and hands no more than it was asked for.
TEST(StoreFileTest, ABoundedLookRefusesWhatIsNoRegularFileAndStopsAtItsLimit) {
  testing::TempDir temp;
  ASSERT_EQ(::mkfifo((temp.path() / "fifo.json").c_str(), 0600), 0);
  fs::create_directory(temp.path() / "folder.json");
  fs::create_symlink("/dev/zero", temp.path() / "zero.json");
  std::ofstream(temp.path() / "big.json") << big_state(1);
  const auto handed = [&](const std::string& name, std::size_t limit, std::size_t* bytes) {
    return scan_store_file(temp.path(), name, limit, [bytes](std::string_view piece) {
      *bytes += piece.size();
      return true;
    });
  };
  for (const auto& [name, kind] : {std::pair{"fifo.json", "una FIFO"}, {"folder.json", "una carpeta"},
                                   {"zero.json", "un dispositivo"}}) {
    SCOPED_TRACE(name);
    std::size_t bytes = 0;
    const Status looked = handed(name, 1 << 20, &bytes);
    ASSERT_FALSE(looked.ok());
    EXPECT_THAT(looked.error(), ::testing::HasSubstr(std::string("no es un archivo común (es ") + kind));
    EXPECT_EQ(bytes, 0u);
  }
  std::size_t bytes = 0;
  EXPECT_TRUE(handed("big.json", 1000, &bytes).ok());
  EXPECT_EQ(bytes, 1000u);
  bytes = 0;
  EXPECT_TRUE(handed("missing.json", 1000, &bytes).ok());
  EXPECT_EQ(bytes, 0u);
}

}  // namespace
}  // namespace vindle
