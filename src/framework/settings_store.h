// The settings store: named JSON stores kept as files in one per-user directory, and the "store"
// service that pages reach through it (docs/page-host.md).
//
// Values are kept as JSON text, never as a tree, and the file work (reading, writing, flushing)
// runs on a writer thread that the store owns, one job at a time in the order asked: a save
// writes the store as it was when the save was asked, and saves land in the file in the order
// they were asked. A save (and every change of a store opened with autoSave) answers once the
// file is durable, or with the reason it is not. A value set as text can be laid out for the file
// on the writer while the owning thread still checks it (prepare()). The file format and its
// atomic replacement are store_file.h's. At start the store clears away the temporary files of a
// write that a crash interrupted. A save first keeps aside a file that another program changed
// since this store last read or wrote it, and says where.
//
// Thread rules: everything on the owning (main) thread; the answers (`done`) run there too,
// posted back by the writer. finish() (or destruction) waits for the queued writes.
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/serial_worker.h"
#include "framework/service.h"
#include "framework/store_file.h"

namespace vindle {

class SettingsStore final {
 public:
  // Hands a task to the owning thread; fails once that thread's loop has ended.
  using Post = std::function<Status(std::function<void()>)>;
  using Done = std::function<void(Status)>;
  // What a load or a save kept beside the file before anything could be lost, if it kept anything.
  using KeptDone = std::function<void(Result<std::optional<KeptAside>>)>;
  using LoadDone = KeptDone;

  SettingsStore(std::filesystem::path directory, Post post);
  ~SettingsStore();
  SettingsStore(const SettingsStore&) = delete;
  SettingsStore& operator=(const SettingsStore&) = delete;

  // Opens (reads) the store `name`; opening an open store keeps its values and updates autoSave.
  void load(std::string_view name, bool auto_save, LoadDone done);
  // Reads the file again, dropping unsaved changes.
  void reload(std::string_view name, Done done);
  void save(std::string_view name, Done done);
  // The same, answering where a file that another program had changed was kept.
  void save_keeping(std::string_view name, KeptDone done);

  // Changes take effect at once; `json` must be valid JSON text. With autoSave the store is then
  // saved and `done` runs once the file is durable.
  void set(std::string_view name, std::string_view key, StoreValue json, Done done);
  void set(std::string_view name, std::string_view key, std::string json, Done done) {
    set(name, key, std::make_shared<const std::string>(std::move(json)), std::move(done));
  }
  // Starts laying `json` out for the file on the writer thread, ahead of the save that will write
  // it, so the layout runs while the owning thread still checks the text. `json` need not be
  // valid yet: a value that is never set is dropped at the next save.
  void prepare(StoreValue json);
  // Answers whether the key existed.
  void erase(std::string_view name, std::string_view key, std::function<void(Result<bool>)> done);
  void clear(std::string_view name, Done done);

  bool is_loaded(std::string_view name) const;
  // The value's JSON text; nullptr when the key is absent.
  Result<StoreValue> get(std::string_view name, std::string_view key) const;
  Result<StoreEntries> entries(std::string_view name) const;

  // Returns once every file job asked so far has run (their answers are posted, not yet run).
  void drain();
  // drain(), then the bytes the writer keeps for the next layout (tests, diagnostics).
  std::size_t spare_layout_capacity();
  // drain(), then ends the writer thread. Later file work is a broken expectation.
  void finish();

  const std::filesystem::path& directory() const { return directory_; }

 private:
  struct Store {
    StoreEntries entries;
    bool auto_save = false;
  };
  // What a file job hands back to the owning thread.
  struct Outcome {
    Status status = ok_status();
    StoreFileContents contents;
  };
  using Finish = std::function<void(Outcome)>;
  // Owning-thread state; the writer's answers reach it only while it exists.
  struct State {
    std::map<std::string, Store, std::less<>> stores;
    std::map<std::uint64_t, Finish> pending;
    std::uint64_t last_job = 0;
  };

  // Writer only, like stamps_.
  Outcome read_file(const std::string& name);
  Result<Store*> find(std::string_view name) const;
  void run_file_job(std::function<Outcome()> job, Finish finish);
  void changed(std::string_view name, const Store& store, Done done);
  // Writer only: empties laid_out_, keeping its largest buffer as spare_layout_ unless it is far
  // larger than usual.
  void recycle_laid_out();

  std::filesystem::path directory_;
  Post post_;
  std::shared_ptr<State> state_ = std::make_shared<State>();
  // Values laid out ahead of their save, and the largest buffer of those already written, kept
  // for the next layout: a fresh buffer of many megabytes costs more in page faults than the
  // layout itself. A buffer far larger than the value laid out before it (one huge value among
  // usual ones) is given back instead. The writer's alone.
  LaidOutValues laid_out_;
  std::string spare_layout_;
  std::size_t usual_layout_ = 0;  // the size of the largest layout of the last save
  // Each store file as this store last read or wrote it, by name. The writer's alone.
  std::map<std::string, FileStamp, std::less<>> stamps_;
  SerialWorker writer_;
};

// The "store" service over a SettingsStore in `directory` (default_store_directory() of the
// application's identifier when empty). Its shutdown drains the writes and ends the writer.
std::unique_ptr<Service> make_settings_store_service(std::filesystem::path directory = {});

}  // namespace vindle
