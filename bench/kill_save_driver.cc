// The driver of bench/kill_save.sh: the real settings store saving a generated state over and
// over, to be killed (SIGKILL) at a random moment. Each save carries the next sequence number in
// its value ({"n": N, "s": STATE}); once a save has been answered (the file is durable) the
// driver prints "acked N". The first number follows the one the file holds.
//
//   bench_kill_save DIR ITEMS          saves until it is killed
//   bench_kill_save DIR ITEMS once     loads (which clears away interrupted writes), saves once
//                                      and ends
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "bench/answer_queue.h"
#include "bench/generated_state.h"
#include "framework/settings_store.h"

namespace {

// The owning thread's side of the store: answers are queued by the writer and run here.
class Driver {
 public:
  explicit Driver(const std::string& dir)
      : store_(dir, answers_.post()) {}

  void load() {
    bool loaded = false;
    store_.load("vindle.json", false, [&](auto result) {
      if (!result.ok()) fail(result.error());
      loaded = true;
    });
    run_until([&] { return loaded; });
  }

  long stored_number() {
    const vindle::Result<vindle::StoreValue> value = store_.get("vindle.json", "state");
    if (!value.ok() || !value.value()) return 0;
    return std::strtol(value.value()->c_str() + std::string_view("{\"n\":").size(), nullptr, 10);
  }

  // As the store service takes a text from the page: laid out ahead, set, saved.
  void save(long n, const std::string& state) {
    auto value = std::make_shared<const std::string>("{\"n\":" + std::to_string(n) + ",\"s\":" + state + "}");
    store_.prepare(value);
    bool saved = false;
    store_.set("vindle.json", "state", value, [](vindle::Status) {});
    store_.save("vindle.json", [&](vindle::Status status) {
      if (!status.ok()) fail(status.error());
      saved = true;
    });
    run_until([&] { return saved; });
    std::printf("acked %ld\n", n);
    std::fflush(stdout);
  }

 private:
  [[noreturn]] static void fail(const std::string& error) {
    std::fprintf(stderr, "bench_kill_save: %s\n", error.c_str());
    std::exit(1);
  }

  void run_until(const std::function<bool()>& done) { answers_.run_until(done); }

  vindle::bench::AnswerQueue answers_;
  vindle::SettingsStore store_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_kill_save DIR ITEMS [once]\n");
    return 2;
  }
  const std::string state = vindle::bench::generated_state(std::atoi(argv[2]));
  Driver driver(argv[1]);
  driver.load();
  long n = driver.stored_number();
  if (argc > 3) {
    driver.save(n + 1, state);
    return 0;
  }
  for (;;) driver.save(++n, state);
}
