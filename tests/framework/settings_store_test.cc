// The settings store over real files: values kept as text, saves that answer once durable and land
// in order, loads that say what was moved aside, and the clean-up of interrupted writes. The
// writer's answers go through a queue that the test runs, so it can hold the writer up at will.
#include "framework/settings_store.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <condition_variable>
#include <deque>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <nlohmann/json.hpp>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <fcntl.h>
#include <thread>

#include "framework/test_dirs.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using ::testing::ElementsAre;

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

// The owning thread's side of the store: the writer posts answers here; the test runs them. With
// hold(), the writer blocks in its next post until release(): a disk that is slow to answer.
class Answers {
 public:
  SettingsStore::Post post() {
    return [this](std::function<void()> task) {
      std::unique_lock lock(mutex_);
      changed_.wait(lock, [this] { return !held_; });
      tasks_.push_back(std::move(task));
      changed_.notify_all();
      return ok_status();
    };
  }
  void hold() {
    std::lock_guard lock(mutex_);
    held_ = true;
  }
  void release() {
    std::lock_guard lock(mutex_);
    held_ = false;
    changed_.notify_all();
  }
  // Runs answers as they come until `done()` holds.
  void run_until(const std::function<bool()>& done) {
    while (!done()) {
      std::function<void()> task;
      {
        std::unique_lock lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::seconds(20), [this] { return !tasks_.empty(); })) {
          ADD_FAILURE() << "no answer from the writer";
          return;
        }
        task = std::move(tasks_.front());
        tasks_.pop_front();
      }
      task();
    }
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<std::function<void()>> tasks_;
  bool held_ = false;
};

class SettingsStoreTest : public ::testing::Test {
 protected:
  // Asks through `start` and runs answers until this one has come.
  template <typename T>
  T await(const std::function<void(std::function<void(T)>)>& start) {
    std::optional<T> out;
    start([&](T value) { out.emplace(std::move(value)); });
    answers_.run_until([&] { return out.has_value(); });
    return out ? std::move(*out) : T(Error{"<no answer>"});
  }
  Status load(const std::string& name, bool auto_save = false) {
    auto loaded = await<Result<std::optional<KeptAside>>>(
        [&](auto done) { store_.load(name, auto_save, std::move(done)); });
    return loaded.ok() ? ok_status() : Status::failure(loaded.error());
  }
  Status save(const std::string& name) {
    return await<Status>([&](auto done) { store_.save(name, std::move(done)); });
  }
  Result<std::optional<KeptAside>> save_keeping(const std::string& name) {
    return await<Result<std::optional<KeptAside>>>(
        [&](auto done) { store_.save_keeping(name, std::move(done)); });
  }
  Status set(const std::string& name, const std::string& key, const std::string& text) {
    return await<Status>([&](auto done) { store_.set(name, key, text, std::move(done)); });
  }
  std::string get(const std::string& name, const std::string& key) {
    const Result<StoreValue> value = store_.get(name, key);
    if (!value.ok()) return "error: " + value.error();
    return value.value() ? *value.value() : "<absent>";
  }
  // The state of "vindle.json" as a store opened afresh reads it from the file.
  std::string state_read_back() {
    Answers other_answers;
    SettingsStore again{dir_, other_answers.post()};
    bool loaded = false;
    again.load("vindle.json", false, [&](auto) { loaded = true; });
    other_answers.run_until([&] { return loaded; });
    const Result<StoreValue> value = again.get("vindle.json", "state");
    return value.ok() && value.value() ? *value.value() : "<absent>";
  }

  testing::TempDir temp_;
  fs::path dir_ = temp_.path() / "app.vindle.desktop";
  Answers answers_;
  SettingsStore store_{dir_, answers_.post()};
};

TEST_F(SettingsStoreTest, SavesPrettyJsonInTheOrderItWasSentWithPrivateModes) {
  ASSERT_TRUE(load("vindle.json").ok());
  ASSERT_TRUE(set("vindle.json", "state", R"({"theme":"oscuro","n":1,"a":[],"b":{},"c":[1,{"z":null}]})").ok());
  EXPECT_FALSE(fs::exists(dir_ / "vindle.json"));  // autoSave off: nothing until save
  ASSERT_TRUE(save("vindle.json").ok());

  EXPECT_EQ(read(dir_ / "vindle.json"),
            "{\n  \"state\": {\n    \"theme\": \"oscuro\",\n    \"n\": 1,\n    \"a\": [],\n"
            "    \"b\": {},\n    \"c\": [\n      1,\n      {\n        \"z\": null\n      }\n"
            "    ]\n  }\n}\n");
  struct stat info {};
  ASSERT_EQ(stat((dir_ / "vindle.json").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  ASSERT_EQ(stat(dir_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_THAT(names_in(dir_), ElementsAre("vindle.json"));  // no temporary left

  Answers other_answers;
  SettingsStore again{dir_, other_answers.post()};
  std::optional<Result<std::optional<KeptAside>>> loaded;
  again.load("vindle.json", false, [&](auto r) { loaded.emplace(std::move(r)); });
  other_answers.run_until([&] { return loaded.has_value(); });
  ASSERT_TRUE(loaded->ok());
  EXPECT_FALSE(loaded->value().has_value());
  EXPECT_EQ(*again.get("vindle.json", "state").value(),
            R"({"theme":"oscuro","n":1,"a":[],"b":{},"c":[1,{"z":null}]})");
  EXPECT_EQ(again.get("vindle.json", "missing").value(), nullptr);
}

TEST_F(SettingsStoreTest, OverlappingSavesWriteTheStateOfTheirCallInOrder) {
  ASSERT_TRUE(load("vindle.json").ok());
  std::vector<std::string> answered;
  auto note = [&](std::string what) {
    return [&answered, what](Status s) { answered.push_back(what + (s.ok() ? "" : " " + s.error())); };
  };
  answers_.hold();  // the first write lands, then the writer waits to be heard
  store_.set("vindle.json", "state", R"({"v":1})", note("set 1"));
  store_.save("vindle.json", note("save 1"));
  store_.set("vindle.json", "state", R"({"v":2})", note("set 2"));
  store_.save("vindle.json", note("save 2"));
  store_.set("vindle.json", "state", R"({"v":3})", note("set 3"));
  store_.save("vindle.json", note("save 3"));
  // Changes answer at once; saves only once written.
  EXPECT_THAT(answered, ElementsAre("set 1", "set 2", "set 3"));
  for (int i = 0; i < 200 && !fs::exists(dir_ / "vindle.json"); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_EQ(json::parse(read(dir_ / "vindle.json")), json::parse(R"({"state":{"v":1}})"));
  answers_.release();
  answers_.run_until([&] { return answered.size() == 6; });
  EXPECT_THAT(answered, ElementsAre("set 1", "set 2", "set 3", "save 1", "save 2", "save 3"));
  EXPECT_EQ(json::parse(read(dir_ / "vindle.json")), json::parse(R"({"state":{"v":3}})"));
}

TEST_F(SettingsStoreTest, ALayoutMadeAheadIsWrittenOnlyForTheValueThatWasSet) {
  ASSERT_TRUE(load("vindle.json").ok());
  auto kept = std::make_shared<const std::string>(R"({"a":[1,{"b":"c"}]})");
  auto refused = std::make_shared<const std::string>(R"(}}]] not json {)");
  store_.prepare(kept);
  store_.prepare(refused);  // checked afterwards and never set
  ASSERT_TRUE(await<Status>([&](auto done) { store_.set("vindle.json", "state", kept, std::move(done)); }).ok());
  ASSERT_TRUE(save("vindle.json").ok());
  EXPECT_EQ(read(dir_ / "vindle.json"),
            "{\n  \"state\": {\n    \"a\": [\n      1,\n      {\n        \"b\": \"c\"\n      }\n    ]\n  }\n}\n");
}

TEST_F(SettingsStoreTest, AutoSaveAnswersEveryChangeOnceWritten) {
  ASSERT_TRUE(load("s.json", true).ok());
  ASSERT_TRUE(set("s.json", "a", "1").ok());
  EXPECT_EQ(json::parse(read(dir_ / "s.json")), (json{{"a", 1}}));
  auto erase = [&](const std::string& key) {
    return await<Result<bool>>([&](auto done) { store_.erase("s.json", key, std::move(done)); });
  };
  EXPECT_TRUE(erase("a").value());
  EXPECT_FALSE(erase("a").value());
  EXPECT_EQ(json::parse(read(dir_ / "s.json")), json::object());
}

TEST_F(SettingsStoreTest, ReloadDropsUnsavedChanges) {
  write(dir_ / "s.json", R"({"a": 1, "b": {"c" : [ true ]}})");
  ASSERT_TRUE(load("s.json").ok());
  EXPECT_EQ(get("s.json", "b"), R"({"c":[true]})");
  ASSERT_TRUE(set("s.json", "a", "2").ok());
  ASSERT_TRUE(await<Status>([&](auto done) { store_.reload("s.json", std::move(done)); }).ok());
  EXPECT_EQ(get("s.json", "a"), "1");
}

TEST_F(SettingsStoreTest, RefusesNamesThatAreNotBareFileNamesAndStoresNotLoaded) {
  for (const char* good : {"vindle.json", "a", ".hidden", "x.y.z"}) {
    EXPECT_TRUE(check_store_name(good).ok()) << good;
  }
  for (const std::string& bad : std::vector<std::string>{"", ".", "..", "../x", "a/b", "/etc/passwd",
                                                         "a\\b", "x..y", std::string("a\0b", 3)}) {
    EXPECT_FALSE(check_store_name(bad).ok()) << bad;
    EXPECT_FALSE(load(bad).ok()) << bad;
  }
  EXPECT_FALSE(fs::exists(temp_.path() / "x"));
  EXPECT_EQ(get("s.json", "a"), "error: store \"s.json\" is not loaded");
  EXPECT_FALSE(set("s.json", "a", "1").ok());
  EXPECT_EQ(save("s.json").error(), "store \"s.json\" is not loaded");
}

TEST_F(SettingsStoreTest, AnUnreadableFileIsMovedAsideAndTheLoadSaysWhere) {
  for (const char* broken : {"{\"state\": ", "[1, 2]", "", "{\"a\":1} trailing"}) {
    SCOPED_TRACE(broken);
    testing::TempDir temp;
    const fs::path dir = temp.path() / "d";
    write(dir / "vindle.json", broken);
    Answers answers;
    SettingsStore store{dir, answers.post()};
    std::optional<Result<std::optional<KeptAside>>> loaded;
    ::testing::internal::CaptureStderr();
    store.load("vindle.json", false, [&](auto r) { loaded.emplace(std::move(r)); });
    answers.run_until([&] { return loaded.has_value(); });
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_THAT(err, ::testing::HasSubstr("did not parse"));
    ASSERT_TRUE(loaded && loaded->ok());
    ASSERT_TRUE(loaded->value().has_value());
    const fs::path aside = loaded->value()->path;
    EXPECT_EQ(loaded->value()->reason, AsideReason::kUnreadable);
    EXPECT_EQ(aside.parent_path(), dir);
    EXPECT_THAT(aside.filename().string(), ::testing::StartsWith("vindle.json.corrupt-"));
    EXPECT_EQ(read(aside), broken);
    EXPECT_TRUE(store.entries("vindle.json").value().empty());
    EXPECT_THAT(names_in(dir), ElementsAre(aside.filename().string()));

    // Saving afterwards writes a new file and leaves the old copy alone.
    std::optional<Status> saved;
    store.set("vindle.json", "k", "true", [](Status) {});
    store.save("vindle.json", [&](Status s) { saved.emplace(s); });
    answers.run_until([&] { return saved.has_value(); });
    ASSERT_TRUE(saved->ok());
    EXPECT_EQ(json::parse(read(dir / "vindle.json")), (json{{"k", true}}));
    EXPECT_EQ(read(aside), broken);
  }
}

TEST_F(SettingsStoreTest, ALargeStateComesBackAsTheTextThatWasSaved) {
  json items = json::object();
  for (int i = 0; i < 10000; ++i) {
    const std::string id = "it" + std::to_string(i);
    items[id] = {{"id", id}, {"text", "Tarea número " + std::to_string(i) + " \"con\" comillas"},
                 {"done", i % 3 == 0}, {"amount", i * 1.5}, {"tags", json::array({"a", "ñ"})}};
  }
  const std::string text = json{{"data", {{"items", items}}}, {"stage", "app"}}.dump();
  ASSERT_TRUE(load("vindle.json").ok());
  ASSERT_TRUE(set("vindle.json", "state", text).ok());
  ASSERT_TRUE(save("vindle.json").ok());

  EXPECT_TRUE(state_read_back() == text);
}

TEST_F(SettingsStoreTest, ADeeplyNestedValueMakesAFileLinearInItsSize) {
  std::string text;
  for (int i = 0; i < 20000; ++i) text += i % 2 ? R"({"k":)" : "[";
  text += R"("fondo")";
  for (int i = 19999; i >= 0; --i) text += i % 2 ? "}" : "]";
  ASSERT_TRUE(load("vindle.json").ok());
  for (const bool ahead : {false, true}) {  // laid out while saving, or ahead of the save
    SCOPED_TRACE(ahead ? "laid out ahead" : "laid out while saving");
    auto value = std::make_shared<const std::string>(text);
    if (ahead) store_.prepare(value);
    ASSERT_TRUE(await<Status>([&](auto done) { store_.set("vindle.json", "state", value, std::move(done)); }).ok());
    ASSERT_TRUE(save("vindle.json").ok());
    EXPECT_LE(fs::file_size(dir_ / "vindle.json"), 2 * text.size() + 4096);

    EXPECT_TRUE(state_read_back() == text);
  }
}

// One huge value among usual ones must not hold its memory for the rest of the process's life;
// the usual ones keep their buffer from one save to the next.
TEST_F(SettingsStoreTest, TheWriterGivesBackABufferFarLargerThanTheUsualValue) {
  const auto save_value = [&](std::string text) {
    auto value = std::make_shared<const std::string>(std::move(text));
    store_.prepare(value);
    ASSERT_TRUE(await<Status>([&](auto done) { store_.set("vindle.json", "state", value, std::move(done)); }).ok());
    ASSERT_TRUE(save("vindle.json").ok());
  };
  const std::string usual = "[\"" + std::string(200 << 10, 'u') + "\"]";
  ASSERT_TRUE(load("vindle.json").ok());
  save_value(usual);
  EXPECT_GE(store_.spare_layout_capacity(), usual.size());
  save_value("[\"" + std::string(24 << 20, 'h') + "\"]");
  EXPECT_LT(store_.spare_layout_capacity(), std::size_t{1} << 20);
  save_value(usual);
  EXPECT_GE(store_.spare_layout_capacity(), usual.size());
  EXPECT_LT(store_.spare_layout_capacity(), std::size_t{4} << 20);
}

// Valid JSON that tree parsers refuse (a number past every double, an escaped lone surrogate):
// the file is read as it stands, not moved aside. A page reads such a number as another value,
// so that file is also copied beside it before anything saves.
TEST_F(SettingsStoreTest, ValuesNoTreeCanHoldAreKeptAsText) {
  for (const bool numbers : {false, true}) {
    SCOPED_TRACE(numbers ? "numbers past every double" : "lone surrogates");
    fs::remove_all(dir_);
    const std::string state = numbers ? R"({"n":1e400,"x":{"m":-1e-400}})"
                                      : R"({"t":"\ud800 a\udc00","x":{"k\udfff":1}})";
    write(dir_ / "vindle.json", "{\"state\": " + state + "}");
    Answers answers;
    SettingsStore store{dir_, answers.post()};
    std::optional<Result<std::optional<KeptAside>>> loaded;
    store.load("vindle.json", false, [&](auto r) { loaded.emplace(std::move(r)); });
    answers.run_until([&] { return loaded.has_value(); });
    ASSERT_TRUE(loaded->ok());
    EXPECT_EQ(*store.get("vindle.json", "state").value(), state);
    if (numbers) {
      ASSERT_TRUE(loaded->value().has_value());
      EXPECT_EQ(loaded->value()->reason, AsideReason::kInexactNumber);
      EXPECT_THAT(names_in(dir_), ElementsAre("vindle.json", ::testing::StartsWith("vindle.json.copy-")));
    } else {
      EXPECT_FALSE(loaded->value().has_value());
      EXPECT_THAT(names_in(dir_), ElementsAre("vindle.json"));
    }
  }
}

// The ids of the records ("i12", "n3": a member so named whose value is an object) in a state.
std::set<std::string> records_in(const std::string& text) {
  static const std::regex record(R"re("([in][0-9]+)"\s*:\s*\{)re");
  std::set<std::string> ids;
  for (auto it = std::sregex_iterator(text.begin(), text.end(), record); it != std::sregex_iterator(); ++it) {
    ids.insert((*it)[1]);
  }
  return ids;
}

// `text` laid out to fill `size` bytes exactly (JSON allows the trailing spaces).
std::string of_size(std::string text, std::size_t size) {
  EXPECT_LE(text.size(), size);
  text.resize(std::max(size, text.size()), ' ');
  return text;
}

// Creates `file` holding `text`, on the inode `inode` where the file system gives it back: it
// hands out the lowest free inode of the folder's group, so files that take the free ones below
// it let the new file have it.
void recreate_on_inode(const fs::path& file, const std::string& text, ino_t inode) {
  std::vector<fs::path> fillers;
  for (int n = 0; n < 2000; ++n) {
    write(file, text);
    struct stat info {};
    if (::stat(file.c_str(), &info) != 0 || info.st_ino == inode || n == 1999) break;
    fillers.push_back(file.string() + ".relleno-" + std::to_string(n));
    fs::rename(file, fillers.back());
  }
  for (const fs::path& filler : fillers) fs::remove(filler);
}

// Puts back the times `before` had, as a sync client or a backup tool does after its write.
void put_times_back(const fs::path& file, const struct stat& before) {
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
}

// What another program does to the store file while this one runs (a sync client replaces it, a
// hand edit changes it in place, a file appears where there was none, a tool rewrites it at the
// same size and puts its time back) is kept aside, and the save that writes over it says where.
// A page keeps the file it could not use before its first save; that copy is a second name for
// the file, which moves the file's change time, and is no change by another program.
TEST_F(SettingsStoreTest, ACopyThisProgramKeptAsideIsNoChangeByAnotherProgram) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  const fs::path file = dir / "vindle.json";
  write(file, R"({"state": {"data": {"items": [{"id": "i1"}]}}})");
  Answers answers;
  SettingsStore store{dir, answers.post()};
  std::optional<Result<std::optional<KeptAside>>> answer;
  store.load("vindle.json", false, [&](auto r) { answer.emplace(std::move(r)); });
  answers.run_until([&] { return answer.has_value(); });
  ASSERT_TRUE(answer->ok());
  const Result<fs::path> copy = copy_store_file_aside(dir, "vindle.json");
  ASSERT_TRUE(copy.ok()) << copy.error();
  store.set("vindle.json", "state", R"({"data":{"items":{"i1":{}}}})", [](Status) {});
  answer.reset();
  store.save_keeping("vindle.json", [&](auto r) { answer.emplace(std::move(r)); });
  answers.run_until([&] { return answer.has_value(); });
  ASSERT_TRUE(answer->ok()) << answer->error();
  EXPECT_FALSE(answer->value().has_value()) << "kept again as " << answer->value()->path;
  EXPECT_EQ(names_in(dir).size(), 2u);
}

TEST_F(SettingsStoreTest, AFileChangedByAnotherProgramIsKeptBeforeASaveWritesOverIt) {
  const std::string ours = R"({"data":{"items":{"i1":{},"i2":{}}}})";
  const std::string theirs =
      R"({"state": {"data": {"items": {"i1": {}, "i2": {}, "i9": {"t": "de otro programa"}}}}})";
  // Compact, so that it fits in the size of the file the store read.
  const std::string theirs_compact = R"({"state":{"data":{"items":{"i1":{},"i9":{}}}}})";
  struct Case {
    const char* name;
    bool file_at_start;
    // What the other program does; answers the text it left. nullptr: nobody touches the file.
    std::function<std::string(const fs::path&)> other_program;
  };
  const std::vector<Case> cases = {
      {"replaced by a rename", true,
       [&](const fs::path& file) {
         write(file.string() + ".sync", theirs);
         fs::rename(file.string() + ".sync", file);
         return theirs;
       }},
      {"edited in place", true,
       [&](const fs::path& file) {
         std::ofstream(file, std::ios::trunc) << theirs;
         return theirs;
       }},
      {"rewritten in place at the same size, its time put back", true,
       [&](const fs::path& file) {
         struct stat before {};
         EXPECT_EQ(::stat(file.c_str(), &before), 0);
         const std::string text = of_size(theirs_compact, static_cast<std::size_t>(before.st_size));
         std::ofstream(file, std::ios::trunc) << text;
         put_times_back(file, before);
         return text;
       }},
      {"deleted and created again on the same inode, its time put back", true,
       [&](const fs::path& file) {
         struct stat before {};
         EXPECT_EQ(::stat(file.c_str(), &before), 0);
         const std::string text = of_size(theirs_compact, static_cast<std::size_t>(before.st_size));
         fs::remove(file);
         recreate_on_inode(file, text, before.st_ino);
         put_times_back(file, before);
         struct stat after {};
         EXPECT_EQ(::stat(file.c_str(), &after), 0);
         std::printf("   the file system %s the inode\n", after.st_ino == before.st_ino ? "reused" : "did not reuse");
         return text;
       }},
      {"created where there was none", false, [&](const fs::path& file) {
         write(file, theirs);
         return theirs;
       }},
      {"left alone", true, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testing::TempDir temp;
    const fs::path dir = temp.path() / "d";
    const fs::path file = dir / "vindle.json";
    if (c.file_at_start) write(file, R"({"state": {"data": {"items": {"i1": {"t": "una tarea de antes"}}}}})");
    Answers answers;
    SettingsStore store{dir, answers.post()};
    std::optional<Result<std::optional<KeptAside>>> answer;
    store.load("vindle.json", false, [&](auto r) { answer.emplace(std::move(r)); });
    answers.run_until([&] { return answer.has_value(); });
    ASSERT_TRUE(answer->ok());
    const std::string left = c.other_program ? c.other_program(file) : "";
    store.set("vindle.json", "state", ours, [](Status) {});
    answer.reset();
    store.save_keeping("vindle.json", [&](auto r) { answer.emplace(std::move(r)); });
    answers.run_until([&] { return answer.has_value(); });
    ASSERT_TRUE(answer->ok()) << answer->error();
    EXPECT_EQ(json::parse(read(file))["state"], json::parse(ours));
    if (!c.other_program) {
      EXPECT_FALSE(answer->value().has_value());
      EXPECT_THAT(names_in(dir), ElementsAre("vindle.json"));
      continue;
    }
    // Records in: the other program's; out: the live file's and the copy's.
    const std::set<std::string> in = records_in(left);
    std::set<std::string> out = records_in(read(file));
    if (answer->value()) out.merge(records_in(read(answer->value()->path)));
    std::size_t kept = 0;
    for (const std::string& id : in) kept += out.contains(id) ? 1 : 0;
    std::printf("   %s: records in %zu, out %zu\n", c.name, in.size(), kept);
    EXPECT_EQ(kept, in.size());
    if (!answer->value()) {
      ADD_FAILURE() << "the other program's file was written over without a copy";
      continue;
    }
    EXPECT_EQ(answer->value()->reason, AsideReason::kChangedElsewhere);
    EXPECT_EQ(read(answer->value()->path), left);
    // The store wrote the file itself since: the next save finds it as it left it.
    answer.reset();
    store.save_keeping("vindle.json", [&](auto r) { answer.emplace(std::move(r)); });
    answers.run_until([&] { return answer.has_value(); });
    ASSERT_TRUE(answer->ok());
    EXPECT_FALSE(answer->value().has_value());
    EXPECT_EQ(names_in(dir).size(), 2u);
  }
}

// Two copies of the program on one store file reached through different paths (one of them
// through a linked folder): each save of one is a change the other did not make, kept aside and
// told before the other's next save writes over it.
TEST_F(SettingsStoreTest, TwoProgramsOnOneFileThroughDifferentPathsKeepEachOthersSaves) {
  testing::TempDir temp;
  const fs::path real = temp.path() / "d";
  const fs::path linked = temp.path() / "linked";
  write(real / "vindle.json", R"({"state": {"data": {"items": {"i1": {}}}}})");
  fs::create_directory_symlink(real, linked);
  Answers answers;
  SettingsStore first{real, answers.post()};
  SettingsStore second{linked, answers.post()};
  const auto run = [&](auto call) {
    std::optional<Result<std::optional<KeptAside>>> answer;
    call([&](auto r) { answer.emplace(std::move(r)); });
    answers.run_until([&] { return answer.has_value(); });
    EXPECT_TRUE(answer->ok()) << answer->error();
    return answer->ok() ? answer->value() : std::nullopt;
  };
  for (SettingsStore* store : {&first, &second}) {
    run([&](auto done) { store->load("vindle.json", false, std::move(done)); });
  }
  std::set<std::string> in;
  std::vector<fs::path> told;
  const struct {
    SettingsStore* store;
    const char* state;
  } saves[] = {
      {&first, R"({"data":{"items":{"i1":{},"i2":{}}}})"},
      {&second, R"({"data":{"items":{"i1":{},"i3":{}}}})"},
      {&first, R"({"data":{"items":{"i1":{},"i2":{},"i4":{}}}})"},
  };
  for (const auto& save : saves) {
    in.merge(records_in(save.state));
    save.store->set("vindle.json", "state", save.state, [](Status) {});
    if (auto kept = run([&](auto done) { save.store->save_keeping("vindle.json", std::move(done)); })) {
      EXPECT_EQ(kept->reason, AsideReason::kChangedElsewhere);
      told.push_back(kept->path);
    }
  }
  // The second's first save and the first's second each found the other's file there.
  ASSERT_EQ(told.size(), 2u);
  std::set<std::string> out = records_in(read(real / "vindle.json"));
  for (const fs::path& copy : told) out.merge(records_in(read(copy)));
  std::size_t kept = 0;
  for (const std::string& id : in) kept += out.contains(id) ? 1 : 0;
  std::printf("   records in %zu, out %zu\n", in.size(), kept);
  EXPECT_EQ(kept, in.size());
  EXPECT_THAT(records_in(read(told[0])), ElementsAre("i1", "i2"));
  EXPECT_THAT(records_in(read(told[1])), ElementsAre("i1", "i3"));
}

TEST_F(SettingsStoreTest, StartingRemovesTheTemporaryFilesOfInterruptedWrites) {
  testing::TempDir temp;
  const fs::path dir = temp.path() / "d";
  const std::vector<std::string> left_over = {".vindle.json.tmp-a1B2c3", ".s.json.tmp-XXXXXX"};
  const std::vector<std::string> kept = {"vindle.json", ".vindle.json.tmp-short", "vindle.json.tmp-abcdef",
                                         ".vindle.json.tmp-ab.def", "notes.txt", "..tmp-abcdef"};
  for (const auto& name : left_over) write(dir / name, std::string(1 << 20, 'x'));
  for (const auto& name : kept) write(dir / name, "{}");
  fs::create_directory(dir / ".dir.json.tmp-abcdef");  // not a file: left alone
  Answers answers;
  {
    SettingsStore store{dir, answers.post()};
    store.drain();
  }
  std::vector<std::string> expected = kept;
  expected.push_back(".dir.json.tmp-abcdef");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(names_in(dir), expected);
}

}  // namespace
}  // namespace vindle
