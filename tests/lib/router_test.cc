/*
 * Tests the command router on its own, through the RouterContext of the CommandTest fixture, whose
 * pool hook only queues jobs so each test decides when and on which thread they run. A call goes
 * from start, which builds a CommandCall whose Responder appends to an Outcome, into
 * route_command; call then drains the queued jobs and turns the simulated main loop so answers
 * posted back arrive. The tests pin exact name matching, exactly one answer per handled call, the
 * router's argument error texts, payload shapes, window bounds after each command, and the sign-in
 * session commands.
 */
#include "lib/router.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <thread>

#include "platform/sim/credential_store_sim.h"
#include "tests/lib/command_fixture.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// What the page got back from one call.
struct Outcome {
  // Whatever route_command returned; for an unknown name it stays false and no reply is ever
  // given, as MatchesNamesWholeAndByteForByte shows.
  bool handled = false;
  // Every Responder invocation is appended rather than stored in one slot, so a doubled answer
  // shows up as size 2.
  std::vector<Result<json>> replies;

  // The one reply as "ok: TEXT" or "error: TEXT"; "" when not exactly one.
  std::string reply() const {
    // Returning "" for zero or several replies makes a comparison against any expected text fail
    // when an answer is missing or doubled.
    if (replies.size() != 1) return "";
    return replies[0].ok() ? "ok: " + replies[0].value().dump() : "error: " + replies[0].error();
  }
};

class RouterTest : public testing::CommandTest {
 protected:
  // The pool as the test runs it: a job computes its answer (on whichever thread the test picks)
  // and hands it to the main loop.
  RouterTest()
      : router_{ctx_, [this](PoolWork work, PoolAnswer done) {
                  // The hook does not run the work; it queues a closure in pool_, and the test
                  // later runs it in place or on a std::thread.
                  pool_.push_back([this, work = std::move(work), done = std::move(done)] {
                    // A default-constructed stop_token can never be stop-requested, so the work
                    // runs to its end; done is then called only when the main loop turns, not on
                    // the thread that ran the job.
                    auto answer = std::make_shared<Answer>(work(std::stop_token()));
                    (void)sim_->loop().post([done, answer] { done(std::move(*answer)); });
                  });
                }} {}

  // Returns a shared_ptr because the Responder keeps its own reference and may fill the Outcome
  // after start has returned, as with pooled token commands.
  std::shared_ptr<Outcome> start(std::string command, std::variant<json, BytesPayload> payload,
                                 std::string caller = "main") {
    auto outcome = std::make_shared<Outcome>();
    CommandCall command_call{
        std::move(command), std::move(payload), std::move(caller),
        Responder([outcome](Result<json> r) { outcome->replies.push_back(std::move(r)); })};
    // Recorded before any answer arrives, so handled is known even while replies is still empty.
    outcome->handled = route_command(router_, command_call);
    return outcome;
  }

  // Starts the call, runs the worker jobs and lets the main loop turn.
  Outcome call(std::string command, std::string payload = "{}", std::string caller = "main") {
    // With no callback and exceptions off, a malformed payload yields a discarded value instead of
    // throwing; the EXPECT reports the test's own bad JSON.
    const json parsed = json::parse(payload, nullptr, false);
    EXPECT_FALSE(parsed.is_discarded()) << payload;
    auto outcome = start(std::move(command), parsed, std::move(caller));
    drain();
    return *outcome;
  }

  // Runs queued jobs first in, first out, then turns the loop once so the answers they posted
  // reach their Responders.
  void drain() {
    while (!pool_.empty()) {
      // The job is taken out and erased before it runs, so pool_ is already consistent if running
      // it queues more work, and the loop condition picks that up too.
      auto job = std::move(pool_.front());
      pool_.erase(pool_.begin());
      job();
    }
    sim_->run_pending();
  }

  // Declared before pool_, but its hook touches pool_ only when a command is routed, which is
  // after both members exist.
  RouterContext router_;
  std::vector<std::function<void()>> pool_;
};

// Unknown names are neither handled nor answered, so the not-found text is checked directly
// through command_not_found.
TEST_F(RouterTest, MatchesNamesWholeAndByteForByte) {
  for (const char* name : {"QUIT_APP", "quit", "quit_app ", " quit_app", "quit_app2", "",
                           "Quit_app", "plugin:quit_app", "quit_app\n"}) {
    SCOPED_TRACE(name);
    const Outcome outcome = call(name);
    EXPECT_FALSE(outcome.handled);
    EXPECT_THAT(outcome.replies, IsEmpty());
  }
  EXPECT_EQ(command_not_found("quit_app2"), "Command quit_app2 not found");
  // The name goes into the text verbatim: a trailing space yields two spaces before "not".
  EXPECT_EQ(command_not_found("quit_app "), "Command quit_app  not found");
  // Confirms no exit code is set yet, so the 0 seen later comes from quit_app.
  EXPECT_FALSE(sim_->exit_code().has_value());
  const Outcome quit = call("quit_app");
  EXPECT_TRUE(quit.handled);
  EXPECT_EQ(quit.reply(), "ok: null");
  EXPECT_EQ(sim_->exit_code(), 0);
}

TEST_F(RouterTest, EveryCommandIsAnsweredExactlyOnce) {
  // The count pins the command table, so adding or removing a command must update this test.
  EXPECT_EQ(command_names().size(), 21u);
  for (const std::string_view name : command_names()) {
    // An empty object, null and an array each reach every command; whether decoding succeeds or
    // fails, the call must be handled and answered once.
    for (const char* payload : {"{}", "null", "[1,2]"}) {
      SCOPED_TRACE(std::string(name) + " " + payload);
      const Outcome outcome = call(std::string(name), payload);
      EXPECT_TRUE(outcome.handled);
      EXPECT_EQ(outcome.replies.size(), 1u);
    }
  }
}

TEST_F(RouterTest, RejectsBadArgumentsWithTheirWholeText) {
  struct Case {
    const char* command;
    const char* payload;
    const char* reply;
  };
  const Case cases[] = {
      {"set_glass", R"({"dark":true})",
       "error: invalid args `reduce` for command `set_glass`: command set_glass missing required "
       "key reduce"},
      // Arguments are taken in order: the first failure ends the call.
      {"set_glass", R"({"dark":"yes"})",
       "error: invalid args `dark` for command `set_glass`: invalid type: string \"yes\", "
       "expected a boolean"},
      {"show_island", R"({"width":392,"height":76,"monitor":-1})",
       "error: invalid args `monitor` for command `show_island`: invalid value: integer `-1`, "
       "expected usize"},
      {"show_island", R"({"width":392,"height":76,"monitor":1.5})",
       "error: invalid args `monitor` for command `show_island`: invalid type: floating point "
       "`1.5`, expected usize"},
      {"show_toasts", R"({"width":"300","height":160,"pad":22,"side":"right"})",
       "error: invalid args `width` for command `show_toasts`: invalid type: string \"300\", "
       "expected f64"},
      {"show_toasts", R"({"width":null,"height":160,"pad":22,"side":"right"})",
       "error: invalid args `width` for command `show_toasts`: invalid type: null, expected f64"},
      {"show_toasts", R"({"width":300,"height":true,"pad":"x"})",
       "error: invalid args `height` for command `show_toasts`: invalid type: boolean `true`, "
       "expected f64"},
      {"show_toasts", R"({"width":300,"height":160,"pad":22})",
       "error: invalid args `side` for command `show_toasts`: command show_toasts missing "
       "required key side"},
      // The drawn areas may be left out; given, each is four numbers.
      {"show_toasts", R"({"width":300,"height":160,"pad":22,"side":"right","drawn":[[22,22,340]]})",
       "error: invalid args `drawn` for command `show_toasts`: invalid length 3, expected an "
       "array of length 4"},
      {"show_island", R"({"width":392,"height":76,"monitor":0,"drawn":{"x":16}})",
       "error: invalid args `drawn` for command `show_island`: invalid type: map, expected a "
       "sequence"},
      {"show_toasts", R"([300,160,22,"right"])",
       "error: invalid args `width` for command `show_toasts`: command show_toasts missing "
       "required key width"},
      {"resize_popup", R"({"width":300})",
       "error: invalid args `height` for command `resize_popup`: command resize_popup missing "
       "required key height"},
      {"set_panel_visible", R"({"visible":1,"focus":true})",
       "error: invalid args `visible` for command `set_panel_visible`: invalid type: integer "
       "`1`, expected a boolean"},
      {"set_centered_window", R"({"width":560,"height":"640"})",
       "error: invalid args `height` for command `set_centered_window`: invalid type: string "
       "\"640\", expected f64"},
      {"set_panel_layout", R"({"layout":{"monitor":0,"side":"left","mode":"docked"}})",
       "error: invalid args `layout` for command `set_panel_layout`: missing field `width`"},
      {"set_panel_layout", R"({"layout":[0,"left","docked",288,0,false]})",
       "error: invalid args `layout` for command `set_panel_layout`: invalid length 6, expected "
       "struct PanelLayout with 7 elements"},
      {"set_panel_layout", R"({"appbar":true})",
       "error: invalid args `layout` for command `set_panel_layout`: command set_panel_layout "
       "missing required key layout"},
      {"show_popup", R"({"req":"palette"})",
       "error: invalid args `req` for command `show_popup`: invalid type: string \"palette\", "
       "expected struct PopupReq"},
      {"show_popup",
       R"({"req":{"kind":"menu","width":1,"height":1,"pad":0,"side":"left","anchor":[1,2,3]}})",
       "error: invalid args `req` for command `show_popup`: invalid length 3, expected an array "
       "of length 4"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.command) + " " + c.payload);
    // call drains the pool, so token commands whose answers come through the main loop are checked
    // the same way.
    const Outcome outcome = call(c.command, c.payload);
    EXPECT_TRUE(outcome.handled);
    EXPECT_EQ(outcome.reply(), c.reply);
  }
  // Bad arguments change nothing and write no diagnostic line.
  EXPECT_THAT(take_calls(), IsEmpty());
  EXPECT_THAT(diagnostics_, IsEmpty());
  // No case created a placement for the panel window.
  EXPECT_FALSE(placements_->find("main").has_value());
}

// start is used because a bytes payload cannot go through call's JSON parsing; named arguments
// cannot be read from bytes, and the error names the first required key.
TEST_F(RouterTest, ABytesPayloadHasNoNamedValues) {
  EXPECT_EQ(start("show_toasts", BytesPayload{1, 2, 3})->reply(),
            "error: invalid args `width` for command `show_toasts`: command show_toasts expected "
            "a value for key width but the IPC call used a bytes payload");
  // A command with no named arguments accepts even an empty bytes payload.
  EXPECT_EQ(start("hide_popup", BytesPayload{})->reply(), "ok: null");
}

TEST_F(RouterTest, CommandsWithoutNamedArgumentsIgnoreThePayload) {
  // Object, string, array, number and null payloads are all ignored by the three hide commands.
  for (const char* payload : {R"({"x":1})", "\"text\"", "[]", "7", "null"}) {
    EXPECT_EQ(call("hide_popup", payload).reply(), "ok: null");
    EXPECT_EQ(call("hide_island", payload).reply(), "ok: null");
    EXPECT_EQ(call("hide_toasts", payload).reply(), "ok: null");
  }
  EXPECT_EQ(call("quit_app", "[1]").reply(), "ok: null");
}

TEST_F(RouterTest, AnExtraAppbarKeyChangesNothing) {
  const std::string layout =
      R"("layout":{"monitor":0,"side":"right","mode":"floating","width":288,"reserve":0,)"
      R"("strip":false})";
  ASSERT_EQ(call("set_panel_layout", "{" + layout + "}").reply(), "ok: null");
  // The platform calls made without the extra key are the baseline the second call must match
  // exactly.
  const std::vector<std::string> without = take_calls();
  ASSERT_EQ(call("set_panel_layout", "{" + layout + R"(,"appbar":{"registered":true}})").reply(),
            "ok: null");
  EXPECT_EQ(take_calls(), without);
  // The appbar key in the payload does not register the app bar.
  EXPECT_FALSE(app_bar_.registered());
}

TEST_F(RouterTest, FromAJsonCommandToWindowBounds) {
  const Outcome outcome =
      call("set_panel_layout",
           R"({"layout":{"monitor":0,"side":"right","mode":"floating","width":288,"reserve":300,)"
           R"("strip":false,"height":null}})");
  EXPECT_EQ(outcome.reply(), "ok: null");
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));
  // The follow-up checks hold the placement against a drag for 1.7 s.
  advance_to(100);
  sim_->user_move("main", {300, 300});
  advance_to(240);
  EXPECT_EQ(rect("main"), (platform::Rect{2110, 18, 432, 1364}));

  // The layout also decodes from a seven-element array in field order, where six elements are
  // rejected in the table above.
  EXPECT_EQ(call("set_panel_layout", R"({"layout":[1,"left","docked",300,0,true,null]})").reply(),
            "ok: null");
  EXPECT_EQ(rect("main"), (platform::Rect{-1920, 0, 6, 1050}));
  EXPECT_EQ(call("set_centered_window", R"({"width":560,"height":640})").reply(), "ok: null");
  // Centred on monitor 1, the panel's monitor: x = -1920 + (1920 - 560) / 2 = -1240.
  EXPECT_EQ(rect("main"), (platform::Rect{-1240, 205, 560, 640}));

  EXPECT_EQ(call("show_popup",
                 R"({"req":{"kind":"update","width":300,"height":200,"pad":22,"side":"right"}})")
                .reply(),
            "ok: null");
  EXPECT_EQ(rect("popup"), (platform::Rect{1055, 550, 450, 300}));
  EXPECT_EQ(call("resize_popup", R"({"width":300,"height":250})").reply(), "ok: null");
  EXPECT_EQ(call("hide_popup").reply(), "ok: null");  // the update offer gives no focus back
  // Hiding the popup emitted exactly one event, with panelFocus false.
  EXPECT_THAT(events_, ElementsAre(std::pair<std::string, std::string>("popup-closed", R"({"panelFocus":false})")));
  EXPECT_EQ(call("show_island", R"({"width":392,"height":76,"monitor":0})").reply(), "ok: null");
  EXPECT_EQ(call("show_toasts", R"({"width":384,"height":160,"pad":22,"side":"left"})").reply(),
            "ok: null");
  EXPECT_EQ(call("show_quick_window").reply(), "ok: null");
  EXPECT_EQ(call("hide_quick_window").reply(), "ok: null");
  EXPECT_EQ(call("set_panel_visible", R"({"visible":false,"focus":false})").reply(), "ok: null");
  EXPECT_FALSE(visible("main"));
}

TEST_F(RouterTest, BodiesFailWithTheirOwnTexts) {
  // With the toasts window closed, the command body fails and its own text becomes the error
  // reply.
  sim_->user_close("toasts");
  EXPECT_EQ(call("show_toasts", R"({"width":384,"height":160,"pad":22,"side":"left"})").reply(),
            "error: Falta la ventana de avisos");
  // With no monitors, centring fails while list_monitors answers an empty array rather than an
  // error.
  sim_->set_monitors({});
  EXPECT_EQ(call("set_centered_window", R"({"width":560,"height":640})").reply(),
            "error: No se encontró ningún monitor");
  EXPECT_EQ(call("list_monitors").reply(), "ok: []");
}

TEST_F(RouterTest, ListsMonitorsForTheCallingWindow) {
  // The monitor list does not depend on which window asks.
  EXPECT_EQ(call("list_monitors", "{}", "popup").reply(),
            R"(ok: [{"index":0,"name":"DP-1","width":1707,"height":960,"primary":true},)"
            R"({"index":1,"name":"HDMI-1","width":1920,"height":1080,"primary":false}])");
}

TEST_F(RouterTest, TokenCommandsAreHandledAtOnceAndAnsweredOnTheMainThread) {
  auto outcome = start("oauth_exchange", json::parse(R"({"code":"c","verifier":"v",)"
                                                     R"("redirectUri":"http://127.0.0.1:1/",)"
                                                     R"("clientId":"id"})"));
  // The call is handled at once, but no answer exists until the queued job has run and the loop
  // has turned.
  EXPECT_TRUE(outcome->handled);
  EXPECT_THAT(outcome->replies, IsEmpty());
  ASSERT_EQ(pool_.size(), 1u);
  // The job runs on a worker thread; its answer waits for the main loop.
  std::thread worker(std::move(pool_.front()));
  // The job was moved out, so clearing the now-hollow entry leaves pool_ empty for the later
  // call's drain.
  pool_.clear();
  worker.join();
  // Joining the worker is not enough: the answer waits on the main loop.
  EXPECT_THAT(outcome->replies, IsEmpty());
  sim_->run_pending();
  // Even an argument error for a token command arrives through the pool and the main loop.
  EXPECT_EQ(outcome->reply(),
            "error: invalid args `clientSecret` for command `oauth_exchange`: command "
            "oauth_exchange missing required key clientSecret");

  EXPECT_EQ(call("oauth_refresh", R"({"clientSecret":"s"})").reply(),
            "error: invalid args `clientId` for command `oauth_refresh`: command oauth_refresh "
            "missing required key clientId");
}

TEST_F(RouterTest, GlassGoesToTheCallingWindowAndNeverFails) {
  std::vector<std::string> applied;
  // The real glass routine is replaced by a recorder of the target window's label and the two
  // flags.
  router_.apply_glass = [&](platform::Window& w, bool dark, bool reduce) {
    applied.push_back(w.label() + (dark ? " dark" : " light") + (reduce ? " reduced" : ""));
  };
  EXPECT_EQ(call("set_glass", R"({"dark":true,"reduce":false})").reply(), "ok: null");
  EXPECT_EQ(call("set_glass", R"({"dark":false,"reduce":true})", "popup").reply(), "ok: null");
  EXPECT_THAT(applied, ElementsAre("main dark", "popup light reduced"));
}

TEST_F(RouterTest, SessionCommandsUseTheSignInSession) {
  // Without a session, asking answers false and signing out does nothing.
  EXPECT_EQ(call("oauth_has_session").reply(), "ok: false");
  EXPECT_EQ(call("oauth_signout").reply(), "ok: null");
  // With no sign_in_listeners set, oauth_listen answers that the feature is unavailable.
  EXPECT_EQ(call("oauth_listen").reply(), "error: Función no disponible: oauth_listen");
  SignInListeners listeners;
  router_.sign_in_listeners = &listeners;
  router_.emit_from_any_thread = [](const std::string&, const std::string&) {};
  // With listeners in place the reply is a positive number, the port the listener opened.
  EXPECT_THAT(call("oauth_listen", R"({"state":"s"})").reply(),
              ::testing::MatchesRegex("ok: [1-9][0-9]*"));
  // The listener answers only its own attempt: it cannot open without knowing it.
  EXPECT_THAT(call("oauth_listen").reply(), ::testing::HasSubstr("state"));
  // An empty state is refused with kNoAttemptState rather than opening a listener.
  EXPECT_EQ(call("oauth_listen", R"({"state":""})").reply(),
            "error: " + std::string(kNoAttemptState));
  // The page gives an attempt up by its state; one that is not listening is no error.
  EXPECT_EQ(call("oauth_cancel", R"({"state":"s"})").reply(), "ok: null");
  EXPECT_EQ(call("oauth_cancel", R"({"state":"gone"})").reply(), "ok: null");
  EXPECT_THAT(call("oauth_cancel").reply(), ::testing::HasSubstr("state"));
  // Stops the listener opened above before the local set goes away at the end of the test.
  listeners.stop();

  std::shared_ptr<platform::SimCredentialStore> credentials = platform::make_sim_credential_store();
  OAuthSession session;
  session.credentials = credentials;
  router_.oauth = session;
  // A session with a credential store but no stored secret still answers false.
  EXPECT_EQ(call("oauth_has_session").reply(), "ok: false");
  ASSERT_TRUE(credentials->write_secret(session.address, "1//refresh").ok());
  // Once a secret is written at the session's address the answer is true, and an unknown argument
  // key is ignored.
  EXPECT_EQ(call("oauth_has_session", R"({"ignored":1})").reply(), "ok: true");
}

}  // namespace
}  // namespace vindle
