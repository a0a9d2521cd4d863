// Benchmark: the settings store at scale. For generated states of 1,000, 10,000 and 50,000 items,
// one save of the persisted state against a plain write and fsync of the same bytes, measured two
// ways: the store's own save (the text checked and set, the file laid out, written, flushed and
// renamed, answered once durable), and the same through the page bridge on the simulated desktop
// (store.set_text, then store.save, as the panel asks: this adds decoding the page's message).
// Also one load as the panel asks for it (store.load, then store.get_text), and, for comparison,
// what parsing and laying out the state as an insertion-ordered tree costs, as the store did before.
//
//   bench_scale                         the table
//   bench_scale write-state ITEMS FILE  writes a store file holding the generated state
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/answer_queue.h"
#include "bench/generated_state.h"
#include "config/app_context.h"
#include "framework/app_builder.h"
#include "framework/asset_provider.h"
#include "framework/json_text.h"
#include "framework/settings_store.h"
#include "framework/store_file.h"
#include "platform/sim/sim_platform.h"

namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

const vindle::EmbeddedAssetTable kNoAssets{};

double ms_since(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> samples) {
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

// The program's store service on the simulated desktop, asked the way the panel asks.
class Panel {
 public:
  explicit Panel(const fs::path& dir) {
    vindle::AppBuilder builder;
    builder.service(vindle::make_settings_store_service(dir));
    app_ = std::move(builder.build(*sim_, vindle::build_app_context(vindle::AssetProvider(kNoAssets)))
                         .value());
    (void)app_->run();
  }

  // Sends one invoke and turns the loop until it is answered; the answer's JSON text.
  std::string invoke(const std::string& body) {
    std::optional<vindle::Result<std::string>> answer;
    sim_->page_message("main", body, [&](vindle::Result<std::string> r) { answer.emplace(std::move(r)); });
    while (!answer) {
      sim_->run_pending();
      std::this_thread::yield();
    }
    if (!answer->ok()) {
      std::fprintf(stderr, "bench_scale: %s\n", answer->error().c_str());
      std::exit(1);
    }
    return answer->value();
  }

 private:
  std::unique_ptr<vindle::platform::SimPlatform> sim_ = vindle::platform::make_sim_platform();
  std::unique_ptr<vindle::App> app_;
};

std::string invoke_body(const std::string& cmd, json args) {
  return json{{"type", "invoke"}, {"cmd", cmd}, {"args", std::move(args)}}.dump();
}

double plain_write(const fs::path& file, const std::string& bytes) {
  const Clock::time_point start = Clock::now();
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  const bool ok = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ::fsync(fd) == 0;
  if (fd >= 0) ::close(fd);
  if (!ok) {
    std::perror("bench_scale: plain write");
    std::exit(1);
  }
  return ms_since(start);
}

std::string read_file(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The settings store itself, its answers run on this thread: one save is the value checked and
// set (its layout for the file starting on the writer meanwhile), then the file written, flushed
// and renamed, answered once durable.
class DirectStore {
 public:
  explicit DirectStore(const fs::path& dir)
      : store_(dir, answers_.post()) {
    bool loaded = false;
    store_.load("vindle.json", false, [&](auto) { loaded = true; });
    run_until([&] { return loaded; });
  }

  void save(const std::string& state) {
    // As the store service takes a text: laid out on the writer while it is checked here.
    auto value = std::make_shared<const std::string>(state);
    store_.prepare(value);
    if (!vindle::validate_json(*value).ok()) std::exit(1);
    bool saved = false;
    store_.set("vindle.json", "state", value, [](vindle::Status) {});
    store_.save("vindle.json", [&](vindle::Status s) {
      if (!s.ok()) std::exit(1);
      saved = true;
    });
    run_until([&] { return saved; });
  }

 private:
  void run_until(const std::function<bool()>& done) { answers_.run_until(done); }

  vindle::bench::AnswerQueue answers_;
  vindle::SettingsStore store_;
};

struct Figures {
  // plain: the store's own file bytes written and flushed; page: the page's text written likewise.
  double plain, page, store, bridge, load;
};

Figures measure(int items, const fs::path& dir) {
  const std::string state = vindle::bench::generated_state(items);
  const int runs = items >= 50000 ? 3 : 7;
  const std::string set_body =
      invoke_body("store.set_text", {{"name", "vindle.json"}, {"key", "state"}, {"text", state}});
  const std::string save_body = invoke_body("store.save", {{"name", "vindle.json"}});
  const std::string load_body = invoke_body("store.load", {{"name", "vindle.json"}, {"autoSave", false}});
  const std::string get_body = invoke_body("store.get_text", {{"name", "vindle.json"}, {"key", "state"}});

  std::vector<double> plains, pages, stores, bridges, loads;
  DirectStore store(dir / "direct");
  Panel panel(dir / "bridge");
  panel.invoke(load_body);
  for (int r = 0; r < runs; ++r) {
    Clock::time_point start = Clock::now();
    store.save(state);
    stores.push_back(ms_since(start));
    start = Clock::now();
    panel.invoke(set_body);
    panel.invoke(save_body);
    bridges.push_back(ms_since(start));
    // Whatever layout the store gives its file, the reference writes exactly those bytes.
    plains.push_back(plain_write(dir / "plain.json", read_file(dir / "direct" / "vindle.json")));
    pages.push_back(plain_write(dir / "page.json", state));
  }
  for (int r = 0; r < runs; ++r) {
    Panel fresh(dir / "bridge");
    const Clock::time_point start = Clock::now();
    fresh.invoke(load_body);
    const std::string text = fresh.invoke(get_body);
    loads.push_back(ms_since(start));
    if (text.size() < state.size()) std::exit(1);
  }
  return {median(plains), median(pages), median(stores), median(bridges), median(loads)};
}

// The store's own layout of the state alone, no write: whole into one fresh string, and in the
// pieces of a megabyte a save hands to the file.
void report_layout(const std::string& state, double plain) {
  std::vector<double> whole, pieces;
  std::size_t size = 0;
  for (int r = 0; r < 7; ++r) {
    Clock::time_point start = Clock::now();
    std::string out;
    vindle::append_pretty_json(state, 1, out);
    whole.push_back(ms_since(start));
    size = out.size();
    start = Clock::now();
    std::string piece;
    vindle::append_pretty_json(state, 1, piece, std::size_t{1} << 20, [](std::string& p) {
      p.clear();
      return true;
    });
    pieces.push_back(ms_since(start));
  }
  std::printf("%35s the store's layout alone (%.0f KiB from %.0f KiB, no write): whole %6.1f ms = "
              "%5.2fx, in 1 MiB pieces %6.1f ms\n", "", static_cast<double>(size) / 1024,
              static_cast<double>(state.size()) / 1024, median(whole), median(whole) / plain,
              median(pieces));
}

void report(int items, const fs::path& dir) {
  const Figures f = measure(items, dir);
  const double kib = static_cast<double>(fs::file_size(dir / "direct" / "vindle.json")) / 1024;
  const double page_kib = static_cast<double>(fs::file_size(dir / "page.json")) / 1024;
  std::printf("%6d items, file %8.0f KiB: plain write+fsync %6.1f ms | store save %6.1f ms = %5.2fx "
              "(target <= 2x) | through the bridge %6.1f ms = %5.2fx | load + get_text %6.1f ms\n",
              items, kib, f.plain, f.store, f.store / f.plain, f.bridge, f.bridge / f.plain, f.load);
  std::printf("%35s the page's text alone, %8.0f KiB: plain write+fsync %6.1f ms; store save = %5.2fx "
              "of it\n", "", page_kib, f.page, f.store / f.page);
  if (items <= 10000) {
    const std::string state = vindle::bench::generated_state(items);
    const Clock::time_point start = Clock::now();
    const std::string laid_out = json::parse(state).dump(2);
    const double tree = ms_since(start);
    std::printf("%35s the same state as an insertion-ordered tree (parse + lay out, no write): "
                "%6.1f ms = %5.2fx\n", "", tree, tree / f.plain);
    report_layout(state, f.plain);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::string(argv[1]) == "write-state") {
    const fs::path file = argv[3];
    vindle::StoreEntries entries = {
        {"state", std::make_shared<const std::string>(vindle::bench::generated_state(std::atoi(argv[2])))}};
    const vindle::Result<vindle::FileStamp> written =
        vindle::write_store_file(file.parent_path(), file.filename().string(), entries);
    if (!written.ok()) std::fprintf(stderr, "bench_scale: %s\n", written.error().c_str());
    return written.ok() ? 0 : 1;
  }
  std::string pattern = (fs::temp_directory_path() / "vindle-bench-scale-XXXXXX").string();
  if (!::mkdtemp(pattern.data())) {
    std::perror("bench_scale: mkdtemp");
    return 1;
  }
  const fs::path base = pattern;
  std::printf("settings store at scale: median of 7 runs (3 at 50,000), every ratio against a plain "
              "write and fsync of the same bytes in the same run; files in %s\n",
              base.parent_path().c_str());
  for (const int items : {1000, 10000, 50000}) report(items, base / std::to_string(items));
  fs::remove_all(base);
  return 0;
}
