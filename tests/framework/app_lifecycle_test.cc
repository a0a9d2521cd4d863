// The application's beginning and end on the simulated desktop: native listeners of page events,
// floating pages that load after the panel, the orderly quit with the panel's save, termination
// requests, and the services' shutdown that finishes the store's writes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "framework/service_sim_app.h"
#include "framework/settings_store.h"
#include "framework/test_dirs.h"

namespace vindle {
namespace {

using namespace std::chrono_literals;
using json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
using Events = std::vector<std::pair<std::string, std::string>>;

// The panel "main" is asked to save with a "flush-save" event, and quitting waits for its
// "save-flushed" answer. The tests below show that the wait lasts 2 seconds at most and that only
// the answer from "main" ends it.
const PageFlush kFlush{"main", "flush-save", "save-flushed", 2s};
// Floating pages wait for "panel-painted" from "main", or for a 5 second fallback; the fallback
// test shows them still empty at 4900ms and loaded at 5000ms.
const DeferredPages kDeferred{"main", "panel-painted", 5s};

class AppLifecycleTest : public testing::SimApp {
 protected:
  // The payload defaults to null, which pages then receive as the text "null". The event is sent
  // as if the page `label` had invoked event.emit.
  void emit(const std::string& label, const std::string& event, json payload = nullptr) {
    ASSERT_TRUE(invoke(label, "event.emit", {{"event", event}, {"payload", payload}}).ok());
  }
  // Counts the "flush-save" events delivered to the panel's page. Each matching event adds the
  // bool's 1, so a second quit or an unready panel shows up as a count other than 1.
  int flush_requests() {
    int n = 0;
    for (const auto& [event, payload] : sim_->page_events("main")) n += event == "flush-save";
    return n;
  }
};

// The popup's emit and the panel's emit_to towards "island" both reach native listeners. Each
// carries the sending page's label, and the payload is null when none is given. The last emit is
// heard by nobody because "first" was removed, and "other" never fires.
TEST_F(AppLifecycleTest, NativeListenersHearWhatPagesEmit) {
  start(AppBuilder());
  std::vector<std::string> heard;
  // Declared before "first" is registered, because the first listener captures it by reference and
  // reads it only when it is called.
  EventHub::ListenerId second = 0;
  const EventHub::ListenerId first =
      app_->on_page_event("ping", [&](std::string_view sender, std::string_view payload) {
        heard.push_back("first " + std::string(sender) + " " + std::string(payload));
        app_->off_page_event(second);  // a later listener stopped from an earlier one is skipped
      });
  second = app_->on_page_event("ping", [&](std::string_view, std::string_view) {
    heard.push_back("second");
  });
  app_->on_page_event("other", [&](std::string_view, std::string_view) { heard.push_back("other"); });
  emit("popup", "ping", {{"n", 1}});
  ASSERT_TRUE(invoke("main", "event.emit_to", {{"label", "island"}, {"event", "ping"}}).ok());
  app_->off_page_event(first);
  emit("main", "ping");
  EXPECT_THAT(heard, ElementsAre(R"(first popup {"n":1})", "first main null"));
}

TEST_F(AppLifecycleTest, FloatingPagesLoadOnceThePanelHasPainted) {
  AppBuilder builder;
  builder.defer_hidden_pages(kDeferred);
  start(std::move(builder));
  // Only the panel loads at start; the floating windows exist but have no URL yet.
  EXPECT_EQ(sim_->page_url("main"), "index.html");
  for (const char* label : {"quick", "popup", "island", "toasts"}) {
    EXPECT_EQ(sim_->page_url(label), "") << label;
    EXPECT_NE(sim_->desktop().window(label), nullptr) << label;
  }
  ready("main");
  // Sent while "island" has no page; the event is held, and it is delivered first once that page
  // is ready.
  ASSERT_TRUE(invoke("main", "event.emit_to", {{"label", "island"}, {"event", "island-update"},
                                               {"payload", {{"n", 1}}}}).ok());
  emit("popup", "panel-painted");  // only the panel's own word counts
  EXPECT_EQ(sim_->page_url("island"), "");

  // The panel's word loads the floating pages at once, without waiting for the fallback.
  emit("main", "panel-painted");
  EXPECT_EQ(sim_->page_url("quick"), "index.html?w=quick");
  EXPECT_EQ(sim_->page_url("island"), "index.html?w=island");
  // Loading alone does not deliver events: nothing arrives until the page says it is ready.
  sim_->run_pending();
  EXPECT_THAT(sim_->page_events("island"), IsEmpty());
  ready("island");
  // Both "panel-painted" events are delivered, the popup's and the panel's, even though only the
  // panel's one triggered loading.
  EXPECT_EQ(sim_->page_events("island"), (Events{{"island-update", R"({"n":1})"},
                                                 {"panel-painted", "null"},
                                                 {"panel-painted", "null"}}));
  sim_->clear_calls();
  emit("main", "panel-painted");  // once loaded, they are not loaded again
  // 10 seconds passes the 5 second fallback too, so neither trigger can load the pages a second
  // time.
  sim_->advance(10s);
  EXPECT_THAT(sim_->calls(), IsEmpty());
}

TEST_F(AppLifecycleTest, FloatingPagesLoadAnywayWhenThePanelNeverSaysItPainted) {
  AppBuilder builder;
  builder.defer_hidden_pages(kDeferred);
  start(std::move(builder));
  sim_->advance(4900ms);
  EXPECT_EQ(sim_->page_url("toasts"), "");
  sim_->advance(100ms);
  EXPECT_EQ(sim_->page_url("toasts"), "index.html?w=toasts");
  EXPECT_EQ(sim_->page_url("popup"), "index.html?w=popup");
}

// What the first paint does not need waits for the panel's word, or the fallback, and runs once
// the floating pages start loading; what comes later, or where no page waits, runs at once.
TEST_F(AppLifecycleTest, WorkThatWaitsForTheFirstPaintRunsWithTheFloatingPages) {
  // Three ways the first paint can be reached: the panel's own event, the 5 second fallback, or no
  // deferred pages at all.
  enum class Paint { kPanelSaysSo, kFallback, kNoPageWaits };
  const struct {
    const char* what;
    Paint paint;
  } cases[] = {
      {"the panel says it painted", Paint::kPanelSaysSo},
      {"the panel never says so", Paint::kFallback},
      {"no page waits", Paint::kNoPageWaits},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case needs a fresh App and platform. The old App is released before the platform it was
    // built on is replaced.
    app_.reset();
    sim_ = platform::make_sim_platform();
    const bool deferred = c.paint != Paint::kNoPageWaits;
    std::vector<std::string> ran;
    AppBuilder builder;
    if (deferred) builder.defer_hidden_pages(kDeferred);
    // Work is registered during setup, so it exists before any paint could have happened.
    builder.setup([&ran](App& app) {
      app.after_first_paint([&ran](App&) { ran.push_back("first"); });
      return ok_status();
    });
    start(std::move(builder));
    if (deferred) {
      emit("popup", "panel-painted");  // only the panel's own word counts
      // 4900ms is just short of the 5 second fallback, so nothing may have run and no floating
      // page may have loaded.
      sim_->advance(4900ms);
      EXPECT_THAT(ran, IsEmpty());
      EXPECT_EQ(sim_->page_url("quick"), "");
    }
    if (c.paint == Paint::kPanelSaysSo) emit("main", "panel-painted");
    // Another 100ms reaches exactly 5000ms, the fallback's moment.
    if (c.paint == Paint::kFallback) sim_->advance(100ms);
    EXPECT_THAT(ran, ElementsAre("first"));
    if (deferred) {
      EXPECT_EQ(sim_->page_url("quick"), "index.html?w=quick");
    }
    // Registered after the first paint has already happened, this work must run once and must not
    // wait for a new "panel-painted".
    app_->after_first_paint([&ran](App&) { ran.push_back("later"); });
    emit("main", "panel-painted");
    sim_->advance(10s);
    EXPECT_THAT(ran, ElementsAre("first", "later")) << "each runs once";
  }
}

TEST_F(AppLifecycleTest, QuitLetsThePanelSaveFirst) {
  AppBuilder builder;
  builder.flush_before_exit(kFlush);
  start(std::move(builder));
  ready("main");
  app_->quit(0);
  app_->quit(3);  // already quitting: no second request, no other code
  EXPECT_EQ(flush_requests(), 1);
  EXPECT_FALSE(sim_->exit_code().has_value());
  emit("popup", "save-flushed");  // another page's answer does not count
  // 1900ms is still inside the 2 second limit, so the quit must still be waiting.
  sim_->advance(1900ms);
  EXPECT_FALSE(sim_->exit_code().has_value());
  emit("main", "save-flushed");
  // The panel's answer ends the wait, and the code of the first quit, 0, is the one used.
  EXPECT_EQ(sim_->exit_code(), 0);
}

TEST_F(AppLifecycleTest, QuitWaitsTwoSecondsAtMostAndNotForAPanelThatIsNotReady) {
  {
    AppBuilder builder;
    builder.flush_before_exit(kFlush);
    start(std::move(builder));
    ready("main");
    app_->quit(0);
    // 1999ms is one short of the limit; the next millisecond ends the wait with code 0.
    sim_->advance(1999ms);
    EXPECT_FALSE(sim_->exit_code().has_value());
    sim_->advance(1ms);
    EXPECT_EQ(sim_->exit_code(), 0);
  }
  // Second case: a panel that never sent "ready" is not asked to save, and the quit exits at once.
  app_.reset();
  sim_ = platform::make_sim_platform();
  AppBuilder builder;
  builder.flush_before_exit(kFlush);
  start(std::move(builder));
  app_->quit(0);
  EXPECT_EQ(sim_->exit_code(), 0);
  EXPECT_EQ(flush_requests(), 0);
}

TEST_F(AppLifecycleTest, ATerminationRequestQuitsAndASecondOneStopsWaiting) {
  AppBuilder builder;
  builder.flush_before_exit(kFlush);
  start(std::move(builder));
  ready("main");
  // The first termination request starts an ordinary quit with its save request. The second one
  // abandons the wait and exits with 0.
  sim_->request_termination();
  sim_->run_pending();
  EXPECT_EQ(flush_requests(), 1);
  EXPECT_FALSE(sim_->exit_code().has_value());
  sim_->request_termination();
  sim_->run_pending();
  EXPECT_EQ(sim_->exit_code(), 0);
}

// Records its shutdown in a shared list, and whether the pool had stopped by then.
class Recorder final : public Service {
 public:
  // Holds a reference to the log, so the log must outlive the service; in the test both live in
  // the same scope.
  Recorder(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
  std::string_view prefix() const override { return ""; }
  void shutdown(App& app) override {
    // The suffix is added only if the pool was already stopping. The expected log has no suffix,
    // which shows that services shut down while the pool still runs.
    log_.push_back(name_ + (app.pool().stopping() ? " after the pool" : ""));
  }

 private:
  std::string name_;
  std::vector<std::string>& log_;
};

// Services end their own threads while the pool still runs; then the pool stops and the handles
// let go of the App.
TEST(AppShutdownTest, ServicesShutDownInReverseOnceTheLoopHasEndedAndTheLastSaveIsOnDisk) {
  testing::TempDir temp;
  std::vector<std::string> log;
  auto sim = platform::make_sim_platform();
  AppBuilder builder;
  // Services are added in the order first, store, last. The log expects "last" then "first", so
  // shutdown runs in reverse order of adding.
  builder.service(std::make_unique<Recorder>("first", log))
      .service(make_settings_store_service(temp.path()))
      .service(std::make_unique<Recorder>("last", log))
      .flush_before_exit(kFlush);
  static const EmbeddedAssetTable kNoAssets{};
  // Built directly rather than through the fixture, so the test controls the whole run and its
  // end.
  auto app = builder.build(*sim, build_app_context(AssetProvider(kNoAssets))).value();
  // Filled by the page's replies; stays empty until the App answers.
  std::optional<Result<std::string>> loaded, saved;
  // The driver plays the panel's page while app->run() drives the loop.
  sim->set_driver([&] {
    auto send = [&](const json& body, std::optional<Result<std::string>>* answer) {
      sim->page_message("main", body.dump(), [answer](Result<std::string> r) {
        // A null target means the reply is ignored.
        if (answer) answer->emplace(std::move(r));
      });
    };
    send(json{{"type", "ready"}}, nullptr);
    send(json{{"type", "invoke"}, {"cmd", "store.load"}, {"args", {{"name", "vindle.json"}, {"autoSave", false}}}}, &loaded);
    // The store must be loaded before set_text can write to it.
    testing::run_until(*sim, [&] { return loaded.has_value(); });
    send(json{{"type", "invoke"}, {"cmd", "store.set_text"},
              {"args", {{"name", "vindle.json"}, {"key", "state"}, {"text", R"({"last":true})"}}}}, nullptr);
    send(json{{"type", "invoke"}, {"cmd", "store.save"}, {"args", {{"name", "vindle.json"}}}}, &saved);
    // Quitting with the save still unanswered. The empty log shows that no service has shut down
    // while the loop runs.
    app->quit(0);
    EXPECT_THAT(log, IsEmpty());
    // The panel answers before its save has been answered; the store still finishes the write.
    send(json{{"type", "invoke"}, {"cmd", "event.emit"}, {"args", {{"event", "save-flushed"}}}}, nullptr);
  });
  EXPECT_EQ(app->run().value(), 0);
  EXPECT_THAT(log, ElementsAre("last", "first"));
  EXPECT_TRUE(app->pool().stopping());
  EXPECT_EQ(app->handle()->app(), nullptr);
  std::ifstream in(temp.path() / "vindle.json");
  std::stringstream text;
  text << in.rdbuf();
  // set_text's value is written pretty-printed with two-space indents and a final newline, which
  // proves the save finished before exit.
  EXPECT_EQ(text.str(), "{\n  \"state\": {\n    \"last\": true\n  }\n}\n");
  ASSERT_TRUE(loaded.has_value());
  // Loading a file that does not exist yet reports nothing moved aside, the file's path, and no
  // reason.
  EXPECT_EQ(loaded->value(), json({{"movedAside", nullptr},
                                   {"file", (temp.path() / "vindle.json").string()},
                                   {"asideReason", nullptr}})
                                 .dump());
  app.reset();
  EXPECT_THAT(log, ElementsAre("last", "first"));  // once only
}

}  // namespace
}  // namespace vindle
