// The bridge end to end on the simulated desktop: a page's message, the permission table, the
// framework operations and the invoke handler, and events back to the pages.
#include "framework/app.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "config/app_context.h"
#include "framework/app_builder.h"
#include "framework/settings_store.h"
#include "framework/sim_wait.h"
#include "framework/test_dirs.h"
#include "framework/updater_service.h"
#include "platform/sim/sim_platform.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using Events = std::vector<std::pair<std::string, std::string>>;

// An empty asset table with static storage, so it outlives every App built on it.
const EmbeddedAssetTable kNoAssets{};

class AppTest : public ::testing::Test {
 protected:
  void start(AppBuilder builder = AppBuilder()) {
    // Every fixture App gets the settings store, with its files under the temporary directory.
    builder.service(make_settings_store_service(temp_.path()));
    app_ = std::move(builder.build(*sim_, build_app_context(AssetProvider(kNoAssets))).value());
    // The simulated platform returns kStillRunning when no exit has been requested, so the test
    // can keep driving the App afterwards.
    ASSERT_EQ(app_->run().value(), platform::SimPlatform::kStillRunning);
  }

  // What the page of `label` gets back for one invoke.
  Result<json> invoke(const std::string& label, const std::string& cmd, json args = json::object()) {
    // Sends one invoke message as the page and runs the loop until the reply arrives. A missing
    // reply becomes "<no answer>", an error keeps its text, and a success is parsed as JSON.
    std::optional<Result<std::string>> answer;
    sim_->page_message(label, json{{"type", "invoke"}, {"cmd", cmd}, {"args", args}}.dump(),
                       [&](Result<std::string> r) { answer = std::move(r); });
    testing::run_until(*sim_, [&] { return answer.has_value(); });
    if (!answer) return Result<json>::failure("<no answer>");
    if (!answer->ok()) return Result<json>::failure(answer->error());
    return json::parse(answer->value());
  }
  void ready(const std::string& label) {
    // The reply is ignored; the message only marks the page ready, and events held for it are then
    // delivered.
    sim_->page_message(label, R"({"type":"ready"})", [](Result<std::string>) {});
  }

  // Members are destroyed in reverse order, so the App goes before the platform, and the temporary
  // directory is removed last.
  testing::TempDir temp_;
  std::unique_ptr<platform::SimPlatform> sim_ = platform::make_sim_platform();
  std::unique_ptr<App> app_;
};

TEST_F(AppTest, CreatesTheFiveWindowsInOrderWithOnlyMainVisible) {
  start();
  std::vector<std::string> labels;
  for (platform::Window* w : sim_->desktop().windows()) {
    labels.push_back(w->label());
    // is_visible() must succeed for every window, and it is true only for "main".
    EXPECT_EQ(w->is_visible().value(), w->label() == "main") << w->label();
  }
  EXPECT_THAT(labels, ElementsAre("main", "quick", "popup", "island", "toasts"));
  // Each floating page loads the same index.html, with its label in the w query parameter.
  EXPECT_EQ(sim_->page_url("quick"), "index.html?w=quick");
}

TEST_F(AppTest, EveryWindowCarriesTheDefaultIcon) {
  // A 2 x 1 icon: one red pixel, one half-transparent blue one.
  static constexpr char kPixels[] = "\xff\x00\x00\xff\x00\x00\xff\x80";
  // The table has only a window icon, so the App is built without the fixture's store service.
  static const EmbeddedAssetTable kIconOnly{
      .entries = {}, .script_hashes = {}, .window_icon = {2, 1, std::string_view(kPixels, 8)}};
  app_ = std::move(AppBuilder()
                       .build(*sim_, build_app_context(AssetProvider(kIconOnly)))
                       .value());
  ASSERT_EQ(app_->run().value(), platform::SimPlatform::kStillRunning);
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
    const platform::WindowOptions& options = sim_->window_options(label);
    ASSERT_TRUE(options.icon.has_value()) << label;
    EXPECT_EQ(options.icon->width, 2);
    EXPECT_EQ(options.icon->height, 1);
    // The icon's RGBA bytes are compared as a string, so all 8 bytes must match in order.
    EXPECT_EQ(std::string(options.icon->rgba.begin(), options.icon->rgba.end()),
              std::string(kPixels, 8));
    // None of the five windows may be resizable.
    EXPECT_FALSE(options.resizable) << label;
  }
}

TEST_F(AppTest, UnknownProgramCommandsAreNotFound) {
  start();
  // Whatever the name holds: a dot makes no framework operation of a name nothing serves.
  for (const char* name : {"list_monitors", "quit_app.x", ".", "x.y.z", "plugin:store|set",
                           "windows.show", "store"}) {
    // Each unserved name fails with the exact text "Command <name> not found", whatever dots or
    // separators it holds.
    EXPECT_EQ(invoke("main", name).error(), "Command " + std::string(name) + " not found");
  }
  // A name the framework serves is still checked against the table.
  EXPECT_EQ(invoke("main", "window.close").error(),
            make_command_permission_table().check("main", "window.close").error());
}

TEST_F(AppTest, ErrorTextsOfCommandsTravelUnchanged) {
  AppBuilder builder;
  // The handler's failure text and its JSON reply both reach the page untouched, and it sees the
  // calling page's label.
  builder.invoke_handler([](App&, const Invocation& inv, Reply reply) {
    if (inv.cmd == "oauth_refresh") return reply(Result<json>::failure("NO_SESSION"));
    reply(json{{"label", inv.label}, {"args", inv.args}});
  });
  start(std::move(builder));
  EXPECT_EQ(invoke("popup", "oauth_refresh").error(), "NO_SESSION");
  // Non-ASCII text in the arguments survives the round trip.
  EXPECT_EQ(invoke("toasts", "show_toasts", {{"w", "ñandú"}}).value(),
            (json{{"label", "toasts"}, {"args", {{"w", "ñandú"}}}}));
}

TEST_F(AppTest, FrameworkOperationsAreCheckedPerWindowLabel) {
  start();
  const CommandPermissionTable table = make_command_permission_table();
  for (const char* label : {"main", "quick", "popup", "island", "toasts"}) {
    SCOPED_TRACE(label);
    // Each of these is refused, and the page gets exactly the permission table's own error text
    // for its label.
    for (const char* refused : {"process.exit", "window.set_size", "window.close", "app.exit",
                                "shortcut.register_all", "store.nonsense"}) {
      EXPECT_EQ(invoke(label, refused).error(), table.check(label, refused).error()) << refused;
    }
    // app.version is allowed on every page and answers the same version.
    EXPECT_EQ(invoke(label, "app.version").value(), "0.1.5");
    EXPECT_EQ(invoke(label, "window.is_visible").value(), std::string(label) == "main");
  }
  EXPECT_EQ(invoke("main", "app.name").value(), "Vindle");
  EXPECT_EQ(invoke("main", "app.identifier").value(), "app.vindle.desktop");
}

// The updater service is registered with an empty configuration, while the opener and autostart
// services are not registered at all. The two cases give different errors.
TEST_F(AppTest, ServicesMissingOrUnconfiguredFailClearly) {
  AppBuilder builder;
  builder.service(make_updater_service({}));
  start(std::move(builder));
  EXPECT_THAT(invoke("main", "opener.open_url", {{"url", "https://example.com"}}).error(),
              ::testing::HasSubstr("not available"));
  EXPECT_THAT(invoke("main", "updater.check", {{"timeoutMs", 1000}}).error(),
              ::testing::HasSubstr("UPDATER_NOT_CONFIGURED"));
  EXPECT_THAT(invoke("main", "autostart.enable").error(), ::testing::HasSubstr("not available"));
}

TEST_F(AppTest, WindowOperationsActOnTheCallingWindow) {
  start();
  sim_->clear_calls();
  // The call acts on the calling window ("popup"), and a setter answers null.
  EXPECT_TRUE(invoke("popup", "window.set_always_on_top", {{"on", false}}).value().is_null());
  EXPECT_TRUE(invoke("popup", "window.show").ok());
  EXPECT_EQ(invoke("popup", "window.is_focused").value(), true);
  EXPECT_EQ(invoke("popup", "window.scale_factor").value(), 1.0);
  // An "on" that is not a boolean is refused before any window call is made. Only two calls are
  // recorded, each as "label.operation".
  EXPECT_THAT(invoke("popup", "window.set_always_on_top", {{"on", "yes"}}).error(),
              ::testing::HasSubstr("\"on\" must be a boolean"));
  EXPECT_THAT(sim_->calls(), ElementsAre("popup.set_always_on_top false", "popup.show"));
}

TEST_F(AppTest, StoreOperationsReachTheFile) {
  start();
  EXPECT_TRUE(invoke("main", "store.load", {{"name", "vindle.json"}, {"autoSave", false}}).ok());
  EXPECT_TRUE(invoke("main", "store.set", {{"name", "vindle.json"}, {"key", "state"}, {"value", {{"a", 1}}}}).ok());
  EXPECT_EQ(invoke("main", "store.get", {{"name", "vindle.json"}, {"key", "state"}}).value(), (json{{"a", 1}}));
  EXPECT_EQ(invoke("main", "store.has", {{"name", "vindle.json"}, {"key", "nope"}}).value(), false);
  EXPECT_EQ(invoke("main", "store.entries", {{"name", "vindle.json"}}).value(), json::parse(R"([["state",{"a":1}]])"));
  EXPECT_EQ(invoke("main", "store.length", {{"name", "vindle.json"}}).value(), 1);
  EXPECT_TRUE(invoke("main", "store.save", {{"name", "vindle.json"}}).ok());
  EXPECT_TRUE(std::filesystem::exists(temp_.path() / "vindle.json"));
  // A name that climbs out of the store folder is refused.
  EXPECT_THAT(invoke("main", "store.load", {{"name", "../x"}}).error(), ::testing::HasSubstr("invalid store name"));
}

// A page that could not use the stored file as it stands keeps it before its first save.
TEST_F(AppTest, AStoreFileCopiedAsideOutlivesTheNextSave) {
  start();
  const json file = {{"name", "vindle.json"}};
  // Before the file exists there is nothing to copy, and the error names the file.
  EXPECT_THAT(invoke("main", "store.copy_aside", file).error(), ::testing::HasSubstr("vindle.json"));
  {
    std::ofstream out(temp_.path() / "vindle.json");
    out << R"({"state": {"data": {"items": [{"id": "i1"}]}}})";
  }
  EXPECT_TRUE(invoke("main", "store.load", {{"name", "vindle.json"}, {"autoSave", false}}).ok());
  const Result<json> copy = invoke("main", "store.copy_aside", file);
  ASSERT_TRUE(copy.ok()) << copy.error();
  const std::filesystem::path aside = copy.value().get<std::string>();
  EXPECT_EQ(aside.parent_path(), temp_.path());
  // The copy is placed in the same folder under a name that starts with "vindle.json.copy-".
  EXPECT_THAT(aside.filename().string(), ::testing::StartsWith("vindle.json.copy-"));
  EXPECT_TRUE(invoke("main", "store.set_text", {{"name", "vindle.json"}, {"key", "state"}, {"text", "{}"}}).ok());
  // Saving new content over the store file must leave the copy with the old bytes.
  EXPECT_TRUE(invoke("main", "store.save", file).ok());
  std::ifstream in(aside);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), R"({"state": {"data": {"items": [{"id": "i1"}]}}})");
  // A second copy in the same second gets a name of its own.
  EXPECT_NE(invoke("main", "store.copy_aside", file).value(), copy.value());
}

// The original of a Drive document is the download itself: whatever a store file would change
// (its layout, a repeated key, a lone surrogate, a number no double holds) stays as it came.
TEST_F(AppTest, AKeptFileHoldsTheTextExactlyAndIsNeverWrittenOver) {
  start();
  const std::vector<std::string> texts = {
      "{\"app\":\"vindle\",\"data\":{\"items\":{}}}",
      " {\t\"a\" :1 ,\r\n  \"a\": 2}\n\n",
      R"({"k\ud800":"\udc00","n":12345678901234567891,"m":[1e400,1.0,-0]})",
      "{\"t\":\"ñandú 𝄞 \\u00f1\"}",
      "no es JSON {",
      "",
  };
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(texts[i]);
    // Each text gets its own name, because keep_file refuses a name that already exists.
    const std::string name = "vindle-drive-" + std::to_string(i) + ".json";
    const Result<json> kept = invoke("main", "store.keep_file", {{"name", name}, {"text", texts[i]}});
    ASSERT_TRUE(kept.ok()) << kept.error();
    const std::filesystem::path path = kept.value().get<std::string>();
    EXPECT_EQ(path, temp_.path() / name);
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    EXPECT_EQ(bytes.str(), texts[i]);
    // Masking with perms::all keeps only the permission bits. The kept file must be readable and
    // writable by its owner alone.
    EXPECT_EQ(std::filesystem::status(path).permissions() & std::filesystem::perms::all,
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  }
  // Keeping under an existing name fails, and the first file stays as it was.
  EXPECT_THAT(invoke("main", "store.keep_file", {{"name", "vindle-drive-0.json"}, {"text", "{}"}}).error(),
              ::testing::HasSubstr("could not keep vindle-drive-0.json"));
  std::ifstream first(temp_.path() / "vindle-drive-0.json");
  std::stringstream still;
  still << first.rdbuf();
  EXPECT_EQ(still.str(), texts[0]);
  EXPECT_THAT(invoke("main", "store.keep_file", {{"name", "../x.json"}, {"text", "{}"}}).error(),
              ::testing::HasSubstr("invalid store name"));
}

TEST_F(AppTest, StoreValuesTravelAsTextKeptAsGiven) {
  start();
  const json file = {{"name", "vindle.json"}};
  // Loading a file that does not exist yet reports no move aside and gives the file's full path.
  EXPECT_EQ(invoke("main", "store.load", {{"name", "vindle.json"}, {"autoSave", false}}).value(),
            (json{{"movedAside", nullptr},
                  {"file", (temp_.path() / "vindle.json").string()},
                  {"asideReason", nullptr}}));
  const std::string text = R"({"z":1,"a":[1.50,"\u00f1"],"m":{}})";
  // set_text answers null on success.
  EXPECT_TRUE(invoke("main", "store.set_text", {{"name", "vindle.json"}, {"key", "state"}, {"text", text}})
                  .value().is_null());
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "state"}}).value(), text);
  // get parses the same stored text into a tree; get_text for a missing key answers null.
  EXPECT_EQ(invoke("main", "store.get", {{"name", "vindle.json"}, {"key", "state"}}).value(), json::parse(text));
  EXPECT_TRUE(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "nope"}}).value().is_null());
  // A text of quotes, backslashes and escapes comes back as it was set, byte for byte.
  const std::string tricky = "[\"comillas \\\" barra \\\\ \\u0001 \\n ñ 😀 </script>\"]";
  EXPECT_TRUE(invoke("main", "store.set_text", {{"name", "vindle.json"}, {"key", "tricky"}, {"text", tricky}}).ok());
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "tricky"}}).value(), tricky);
  // Asked for in ASCII, the same value comes with every other character as its escape.
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "tricky"}, {"ascii", true}}).value(),
            "[\"comillas \\\" barra \\\\ \\u0001 \\n \\u00f1 \\ud83d\\ude00 </script>\"]");
  // A missing key is null in ASCII mode as well.
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "nope"}, {"ascii", true}}).value(), json());
  EXPECT_TRUE(invoke("main", "store.delete", {{"name", "vindle.json"}, {"key", "tricky"}}).ok());
  // Valid JSON whose values no tree can hold is kept as the page wrote it.
  const std::string exotic = R"({"n":1e400,"t":"\ud800"})";
  EXPECT_TRUE(invoke("main", "store.set_text", {{"name", "vindle.json"}, {"key", "exotic"}, {"text", exotic}}).ok());
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "exotic"}}).value(), exotic);
  EXPECT_TRUE(invoke("main", "store.delete", {{"name", "vindle.json"}, {"key", "exotic"}}).ok());
  // Invalid JSON is refused, and the error gives the byte and what was expected.
  EXPECT_EQ(invoke("main", "store.set_text", {{"name", "vindle.json"}, {"key", "state"}, {"text", "{\"a\":}"}}).error(),
            "invalid args for store.set_text: \"text\" must be valid JSON (not valid JSON at byte 6: "
            "expected a value, found '}')");
  // The refused set_text left the earlier "state" text in place.
  EXPECT_EQ(invoke("main", "store.get_text", {{"name", "vindle.json"}, {"key", "state"}}).value(), text);
  EXPECT_TRUE(invoke("main", "store.save", file).ok());
  std::ifstream in(temp_.path() / "vindle.json");
  std::stringstream written;
  written << in.rdbuf();
  EXPECT_EQ(written.str(), "{\n  \"state\": {\n    \"z\": 1,\n    \"a\": [\n      1.50,\n      \"\\u00f1\"\n"
                           "    ],\n    \"m\": {}\n  }\n}\n");
}

TEST_F(AppTest, EventsReachEveryPageOnceItIsReady) {
  start();
  // Emitted before any page is ready, so both events are held.
  EXPECT_TRUE(invoke("popup", "event.emit", {{"event", "popup-action"}, {"payload", {{"id", 3}}}}).ok());
  EXPECT_TRUE(invoke("main", "event.emit_to", {{"label", "island"}, {"event", "island-update"}}).ok());
  // emit_to an unknown label fails, and the error names the label.
  EXPECT_THAT(invoke("main", "event.emit_to", {{"label", "nope"}, {"event", "x"}}).error(),
              ::testing::HasSubstr("nope"));
  EXPECT_TRUE(sim_->page_events("main").empty());
  ready("main");
  ready("island");
  // "main" took focus at creation; that event waited for its page too.
  EXPECT_EQ(sim_->page_events("main"),
            (Events{{"window:focus", "null"}, {"popup-action", R"({"id":3})"}}));
  // The island gets the broadcast and its own targeted event; "main" does not get the targeted
  // one.
  EXPECT_EQ(sim_->page_events("island"),
            (Events{{"popup-action", R"({"id":3})"}, {"island-update", "null"}}));
  // An event from native code carries its payload JSON-encoded, so the string note arrives in
  // quotes.
  app_->emit("tray", "note");
  EXPECT_EQ(sim_->page_events("main").back(), (std::pair<std::string, std::string>("tray", "\"note\"")));
}

TEST_F(AppTest, APageThatTellsItsListenersGetsOnlyTheirEvents) {
  start();
  // Like invoke, but sends any message type and returns the raw reply text.
  auto say = [&](const std::string& label, const json& message) {
    std::optional<Result<std::string>> answer;
    sim_->page_message(label, message.dump(), [&](Result<std::string> r) { answer = std::move(r); });
    testing::run_until(*sim_, [&] { return answer.has_value(); });
    return answer.value_or(Result<std::string>::failure("<no answer>"));
  };
  EXPECT_TRUE(say("island", {{"type", "listen"}, {"event", "island-update"}}).ok());
  // A listen message without an event is refused.
  EXPECT_FALSE(say("island", {{"type", "listen"}}).ok());
  ready("island");
  EXPECT_TRUE(invoke("main", "event.emit", {{"event", "popup-open"}, {"payload", 1}}).ok());
  EXPECT_TRUE(invoke("main", "event.emit", {{"event", "island-update"}, {"payload", 2}}).ok());
  EXPECT_TRUE(say("island", {{"type", "unlisten"}, {"event", "island-update"}}).ok());
  EXPECT_TRUE(invoke("main", "event.emit_to", {{"label", "island"}, {"event", "island-update"}}).ok());
  // After listen, the island gets only "island-update". The broadcast "popup-open" is skipped, and
  // after unlisten even a targeted emit is skipped.
  EXPECT_EQ(sim_->page_events("island"), (Events{{"island-update", "2"}}));
}

TEST_F(AppTest, FocusChangesReachTheWindowsOwnPage) {
  std::vector<std::string> hooked;
  AppBuilder builder;
  builder.on_window_event([&](App&, platform::Window& w, platform::WindowEvent& e) {
    // The hook sees every window event; here it keeps only blur events.
    if (e.kind == platform::WindowEventKind::kBlurred) hooked.push_back(w.label());
  });
  start(std::move(builder));
  ready("main");
  ready("quick");
  // Showing "quick" moves focus there, so "main" gets a blur and "quick" a focus.
  ASSERT_TRUE(sim_->desktop().window("quick")->show().ok());
  EXPECT_EQ(sim_->page_events("main"), (Events{{"window:focus", "null"}, {"window:blur", "null"}}));
  EXPECT_EQ(sim_->page_events("quick"), (Events{{"window:focus", "null"}}));
  EXPECT_THAT(hooked, ElementsAre("main"));
}

TEST_F(AppTest, MalformedMessagesAreRefused) {
  start();
  for (const char* body : {"not json", "[]", R"({"type":"invoke"})", R"({"type":"other"})"}) {
    std::optional<Result<std::string>> answer;
    sim_->page_message("main", body, [&](Result<std::string> r) { answer = std::move(r); });
    // No loop is run, so each refusal arrives during the page_message call itself. The four bodies
    // are not JSON, an array, an invoke without "cmd", and an unknown type.
    ASSERT_TRUE(answer.has_value()) << body;
    EXPECT_FALSE(answer->ok()) << body;
  }
}

TEST_F(AppTest, LinksLeavingThePagesGoToTheOpener) {
  class Opener final : public UrlOpenerService {
   public:
    explicit Opener(std::vector<std::string>& opened) : opened_(opened) {}
    Status open_url(std::string_view url) override {
      opened_.emplace_back(url);
      return ok_status();
    }
    // Refers to the test's vector, which outlives the App.
    std::vector<std::string>& opened_;
  };
  std::vector<std::string> opened;
  AppBuilder builder;
  builder.service(std::make_unique<Opener>(opened));
  start(std::move(builder));
  // Only a person's click on a link leaves the program; a frame's own load or a script does not.
  sim_->page_navigate("main", {.url = "https://example.com/a", .user_link_click = true});
  sim_->page_navigate("main", {.url = "http://127.0.0.1:9/frame", .user_link_click = false});
  sim_->page_navigate("main", {.url = "file:///etc/passwd", .user_link_click = true});
  sim_->page_navigate("main", {.url = "mailto:a@b.c", .user_link_click = true, .new_window = true});
  EXPECT_THAT(opened, ElementsAre("https://example.com/a", "mailto:a@b.c"));
  // The opener.open_url command reaches the same service.
  EXPECT_TRUE(invoke("main", "opener.open_url", {{"url", "tel:+54"}}).ok());
  EXPECT_THAT(opened, ElementsAre("https://example.com/a", "mailto:a@b.c", "tel:+54"));
}

TEST_F(AppTest, EveryPageGetsTheHostConfig) {
  AppBuilder builder;
  builder.page_config({{"googleClientId", "id"}, {"updaterConfigured", false}});
  start(std::move(builder));
  for (platform::Window* w : sim_->desktop().windows()) {
    // The page config arrives as compact JSON with its keys in the order given.
    EXPECT_EQ(sim_->window_options(w->label()).host_config,
              R"({"googleClientId":"id","updaterConfigured":false})")
        << w->label();
  }
}

// A page's arguments reach the handler as the page sent them, objects or not.
TEST_F(AppTest, ArgumentsReachTheHandlerWhateverTheirType) {
  std::vector<json> seen;
  AppBuilder builder;
  builder.invoke_handler([&](App&, const Invocation& invocation, Reply reply) {
    seen.push_back(invocation.args);
    reply(json());
  });
  start(std::move(builder));
  // Arrays, strings, numbers, null and objects all pass through as sent.
  for (const json& args : {json::array({1, 2}), json("text"), json(7), json(), json::object()}) {
    EXPECT_TRUE(invoke("main", "cmd", args).ok()) << args;
  }
  EXPECT_THAT(seen,
              ElementsAre(json::array({1, 2}), json("text"), json(7), json(), json::object()));
}

TEST_F(AppTest, ADownloadIsToldToItsPageWithWhereItWentOrThatItFailed) {
  start();
  ready("main");
  ready("quick");
  auto told = [&](const std::string& label, const std::string& kind) {
    Events out;
    for (const auto& event : sim_->page_events(label)) {
      if (event.first == kind) out.push_back(event);
    }
    return out;
  };
  auto failures = [&](const std::string& label) { return told(label, "download-failed"); };
  // A regular file where the download folder should be: nothing can be saved there, not even by
  // the superuser.
  const std::filesystem::path blocked = temp_.path() / "not-a-folder";
  // The temporary stream writes and closes at the end of the statement, so a regular file stands
  // where the folder should be before the download.
  std::ofstream(blocked) << "x";
  sim_->set_download_directory(blocked);
  sim_->page_download("main", "vindle.json", "{}");
  // The failure goes only to the page that downloaded, with the file's name.
  EXPECT_EQ(failures("main"), (Events{{"download-failed", R"({"name":"vindle.json"})"}}));
  EXPECT_EQ(failures("quick"), Events{});

  sim_->set_download_directory(temp_.path() / "Downloads");
  sim_->page_download("main", "vindle.json", "{}");
  // A second download under the same name gets "vindle (2).json" instead of overwriting.
  sim_->page_download("main", "vindle.json", "[]");
  // The count is still 1: both later downloads succeeded.
  EXPECT_EQ(failures("main").size(), 1u);
  const std::string folder = (temp_.path() / "Downloads").string();
  EXPECT_EQ(told("main", "download-saved"),
            (Events{{"download-saved", json{{"name", "vindle.json"}, {"folder", folder}}.dump()},
                    {"download-saved", json{{"name", "vindle (2).json"}, {"folder", folder}}.dump()}}));
  EXPECT_EQ(told("quick", "download-saved"), Events{});
  EXPECT_TRUE(std::filesystem::exists(temp_.path() / "Downloads/vindle.json"));
  EXPECT_TRUE(std::filesystem::exists(temp_.path() / "Downloads/vindle (2).json"));
}

TEST(StateRegistryTest, StatesAreFoundByTypeAndMissingOnesAreFatal) {
  struct Flag { bool on = false; };
  StateRegistry states;
  states.manage(std::make_shared<Flag>(Flag{true}));
  // A second state of the same type does not replace the first, so get still sees true.
  states.manage(std::make_shared<Flag>(Flag{false}));  // never replaced
  EXPECT_TRUE(states.get<Flag>().on);
  EXPECT_EQ(states.try_get<int>(), nullptr);
  // try_get gives null for an unregistered type, while get ends the process with this message.
  EXPECT_DEATH(states.get<int>(), "state used before it was registered");
}

}  // namespace
}  // namespace vindle
