/*
 * Keeps named stores of JSON-text entries on the owning thread and sends every file read and write
 * to writer_, a SerialWorker that runs jobs one at a time in order. run_file_job stores each job's
 * Finish in state_->pending under a fresh id; the writer runs the job and posts the outcome back
 * through post_, where that Finish is taken out and run. stamps_, laid_out_, spare_layout_ and
 * usual_layout_ are used only inside pushed jobs, while stores and pending are used only on the
 * owning thread. prepare() lays values out ahead of a save, and recycle_laid_out() keeps one
 * buffer from save to save.
 */
#include "framework/settings_store.h"

#include <algorithm>

#include "framework/json_text.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

// prepare() recycles every layout once laid_out_ already holds this many, so a fifth value
// prepared before a save first drops the four earlier ones.
constexpr std::size_t kMaxLaidOut = 4;
// A spare layout buffer is kept while it is at most this many times the size of the last value
// laid out before it, or this small: one huge value must not hold its memory for good.
constexpr std::size_t kSpareGrowth = 4;
// 8 << 20 is 8,388,608 bytes. Example: if the last save's largest layout was 1 MiB, the limit is
// max(8 MiB, 4 MiB) = 8 MiB, so a spare of 10 MiB capacity is released.
constexpr std::size_t kSpareFloor = 8 << 20;

std::string not_loaded(std::string_view name) {
  return "store \"" + std::string(name) + "\" is not loaded";
}

// A linear search that returns the first match; entries keep the order in which their keys were
// first set.
StoreEntries::iterator find_key(StoreEntries& entries, std::string_view key) {
  return std::find_if(entries.begin(), entries.end(),
                      [key](const StoreEntry& e) { return e.key == key; });
}

}  // namespace

SettingsStore::SettingsStore(fs::path directory, Post post)
    : directory_(std::move(directory)), post_(std::move(post)) {
  // First in the writer's queue, so it can never meet a write of this process.
  writer_.push([directory = directory_] { remove_interrupted_writes(directory); });
}

SettingsStore::~SettingsStore() { finish(); }

void SettingsStore::run_file_job(std::function<Outcome()> job, Finish finish) {
  // Ids start at 1 and only grow, so each pending Finish has its own key.
  const std::uint64_t id = ++state_->last_job;
  state_->pending.emplace(id, std::move(finish));
  // The job carries data only: the answers stay on the owning thread, where they must end.
  writer_.push([job = std::move(job), post = post_, weak = std::weak_ptr<State>(state_), id] {
    Outcome outcome = job();
    (void)post([weak, id, outcome = std::move(outcome)]() mutable {
      const std::shared_ptr<State> state = weak.lock();
      if (!state) return;
      // extract() removes the entry, so each Finish runs at most once.
      auto node = state->pending.extract(id);
      if (!node.empty()) node.mapped()(std::move(outcome));
    });
  });
}

// Runs on the writer. It records the file's stamp so that a later save can tell whether another
// program has changed the file since.
SettingsStore::Outcome SettingsStore::read_file(const std::string& name) {
  Outcome outcome;
  Result<StoreFileContents> read = read_store_file(directory_, name);
  if (read.ok()) {
    outcome.contents = std::move(read.value());
    stamps_[name] = outcome.contents.stamp;
  } else {
    outcome.status = Status::failure(read.error());
  }
  return outcome;
}

// This method is const, yet it hands out a mutable Store*, because constness does not pass through
// the shared_ptr to State. std::less<> lets a string_view look the store up without building a
// string.
Result<SettingsStore::Store*> SettingsStore::find(std::string_view name) const {
  auto it = state_->stores.find(name);
  if (it == state_->stores.end()) return Result<Store*>::failure(not_loaded(name));
  return &it->second;
}

void SettingsStore::load(std::string_view name, bool auto_save, LoadDone done) {
  using Answer = Result<std::optional<KeptAside>>;
  // An invalid name fails at once. A store that is already open gets its new auto_save and an
  // empty answer, without reading the file.
  if (Status valid = check_store_name(name); !valid.ok()) return done(Answer::failure(valid.error()));
  if (Result<Store*> open = find(name); open.ok()) {
    open.value()->auto_save = auto_save;
    return done(std::optional<KeptAside>());
  }
  const std::string file(name);
  run_file_job([this, file] { return read_file(file); },
               [this, file, auto_save, done = std::move(done)](Outcome outcome) {
                 if (!outcome.status.ok()) return done(Answer::failure(outcome.status.error()));
                 // A second load asked while this one was reading finds the store open already.
                 auto [it, fresh] = state_->stores.try_emplace(file);
                 // When another load opened the store while this one was reading, the entries just
                 // read are thrown away, and that store's values and unsaved changes stay.
                 if (fresh) it->second.entries = std::move(outcome.contents.entries);
                 it->second.auto_save = auto_save;
                 done(std::move(outcome.contents.kept));
               });
}

void SettingsStore::reload(std::string_view name, Done done) {
  if (Result<Store*> open = find(name); !open.ok()) return done(Status::failure(open.error()));
  const std::string file(name);
  run_file_job([this, file] { return read_file(file); },
               [this, file, done = std::move(done)](Outcome outcome) {
                 if (!outcome.status.ok()) return done(outcome.status);
                 // The store is found again by name when the answer runs, rather than through the
                 // pointer from the request.
                 Result<Store*> open = find(file);
                 if (!open.ok()) return done(Status::failure(open.error()));
                 open.value()->entries = std::move(outcome.contents.entries);
                 done(ok_status());
               });
}

void SettingsStore::save(std::string_view name, Done done) {
  save_keeping(name, [done = std::move(done)](Result<std::optional<KeptAside>> saved) {
    done(saved.ok() ? ok_status() : Status::failure(saved.error()));
  });
}

void SettingsStore::save_keeping(std::string_view name, KeptDone done) {
  using Answer = Result<std::optional<KeptAside>>;
  Result<Store*> open = find(name);
  if (!open.ok()) return done(Answer::failure(open.error()));
  run_file_job(
      [this, file = std::string(name), snapshot = open.value()->entries] {
        Outcome outcome;
        // A file another program put there since the last read or write is kept before it goes.
        const auto last = stamps_.find(file);
        Result<std::optional<KeptAside>> kept =
            keep_if_changed(directory_, file, last == stamps_.end() ? FileStamp{} : last->second);
        if (!kept.ok()) {
          outcome.status = Status::failure("could not write " + file + ": " + kept.error());
        } else {
          outcome.contents.kept = std::move(kept.value());
          Result<FileStamp> written = write_store_file(directory_, file, snapshot, laid_out_);
          if (written.ok()) {
            stamps_[file] = written.value();
          } else {
            outcome.status = Status::failure(written.error());
          }
        }
        // What was laid out before this save is written now or was replaced since.
        recycle_laid_out();
        return outcome;
      },
      [done = std::move(done)](Outcome outcome) {
        if (!outcome.status.ok()) return done(Answer::failure(outcome.status.error()));
        done(std::move(outcome.contents.kept));
      });
}

void SettingsStore::prepare(StoreValue json) {
  // Reuses the spare buffer's capacity instead of allocating a new one; the layout is keyed by the
  // StoreValue itself.
  writer_.push([this, json = std::move(json)] {
    std::string text = std::move(spare_layout_);
    text.clear();
    append_pretty_json(*json, 1, text);
    // A page that sets value after value without saving must not hold every layout.
    if (laid_out_.size() >= kMaxLaidOut) recycle_laid_out();
    laid_out_[json] = std::move(text);
  });
}

// Example: with laid_out_ at 2 MiB and 3 MiB, largest is 3 MiB, and the buffer with the most
// capacity becomes the spare. It is kept only if that capacity is at most max(8 MiB, 4 × the
// previous usual_layout_). usual_layout_ is updated after this check, and it keeps its old value
// when nothing was laid out.
void SettingsStore::recycle_laid_out() {
  std::size_t largest = 0;
  for (auto& [value, text] : laid_out_) {
    largest = std::max(largest, text.size());
    if (text.capacity() > spare_layout_.capacity()) spare_layout_ = std::move(text);
  }
  laid_out_.clear();
  if (spare_layout_.capacity() > std::max(kSpareFloor, kSpareGrowth * usual_layout_)) {
    // Swapping with an empty string releases the memory; clear() alone would keep the capacity.
    std::string().swap(spare_layout_);
  }
  spare_layout_.clear();
  if (largest > 0) usual_layout_ = largest;
}

std::size_t SettingsStore::spare_layout_capacity() {
  // Reads the capacity only after draining, when no queued job is left to touch spare_layout_.
  writer_.drain();
  return spare_layout_.capacity();
}

void SettingsStore::changed(std::string_view name, const Store& store, Done done) {
  // Without autoSave the change stays in memory and done answers ok at once.
  if (!store.auto_save) return done(ok_status());
  save(name, std::move(done));
}

void SettingsStore::set(std::string_view name, std::string_view key, StoreValue value, Done done) {
  Result<Store*> open = find(name);
  if (!open.ok()) return done(Status::failure(open.error()));
  StoreEntries& entries = open.value()->entries;
  // An existing key keeps its place and gets the new value; a new key is appended at the end.
  if (auto it = find_key(entries, key); it != entries.end()) {
    it->json = std::move(value);
  } else {
    entries.push_back({std::string(key), std::move(value)});
  }
  changed(name, *open.value(), std::move(done));
}

void SettingsStore::erase(std::string_view name, std::string_view key,
                          std::function<void(Result<bool>)> done) {
  Result<Store*> open = find(name);
  if (!open.ok()) return done(Result<bool>::failure(open.error()));
  StoreEntries& entries = open.value()->entries;
  auto it = find_key(entries, key);
  // An absent key answers false and saves nothing. A removed key answers true only if the save
  // that follows succeeds.
  if (it == entries.end()) return done(false);
  entries.erase(it);
  changed(name, *open.value(), [done = std::move(done)](Status saved) {
    if (!saved.ok()) return done(Result<bool>::failure(saved.error()));
    done(true);
  });
}

void SettingsStore::clear(std::string_view name, Done done) {
  Result<Store*> open = find(name);
  if (!open.ok()) return done(Status::failure(open.error()));
  // With autoSave the store is saved even when it was already empty.
  open.value()->entries.clear();
  changed(name, *open.value(), std::move(done));
}

bool SettingsStore::is_loaded(std::string_view name) const { return find(name).ok(); }

Result<StoreValue> SettingsStore::get(std::string_view name, std::string_view key) const {
  Result<Store*> open = find(name);
  if (!open.ok()) return Result<StoreValue>::failure(open.error());
  StoreEntries& entries = open.value()->entries;
  auto it = find_key(entries, key);
  // An absent key gives an empty StoreValue, not a failure.
  return it == entries.end() ? StoreValue() : it->json;
}

Result<StoreEntries> SettingsStore::entries(std::string_view name) const {
  Result<Store*> open = find(name);
  if (!open.ok()) return Result<StoreEntries>::failure(open.error());
  // Returns a copy, so later changes to the store do not reach the caller.
  return open.value()->entries;
}

void SettingsStore::drain() { writer_.drain(); }

// The destructor also calls this, so queued writes finish before the store is gone.
void SettingsStore::finish() { writer_.finish(); }

}  // namespace vindle
