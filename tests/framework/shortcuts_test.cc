/*
 * Tests accelerator translation and the shortcut registry. `accelerator_to_keystring` turns the
 * page's accelerator text into a keystring, or fails with a Spanish message that quotes the input.
 * `ShortcutRegistry` binds keystrings on simulated hotkeys and passes each press to its callback
 * with the view's label, the event name and a payload. The last fixture runs the same service
 * through the simulated app's bridge, where presses wait until the registering view is ready.
 */
#include "framework/shortcuts.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/service_sim_app.h"

namespace vindle {
namespace {

using ::testing::HasSubstr;

// Each keystring lists modifiers in one order (Ctrl, Alt, Shift, Super), lowercases letter keys
// and gives named keys their keystring names, e.g. "Ctrl+PageDown" becomes "<Ctrl>Page_Down".
TEST(AcceleratorToKeystring, TranslatesThePagesAccelerators) {
  struct Row {
    const char* accelerator;
    const char* keystring;
  };
  const Row rows[] = {
      {"CommandOrControl+Alt+T", "<Ctrl><Alt>t"},
      {"CommandOrControl+Alt+N", "<Ctrl><Alt>n"},
      {"CommandOrControl+Backslash", "<Ctrl>backslash"},
      {"CommandOrControl+Shift+K", "<Ctrl><Shift>k"},
      {"CommandOrControl+Shift+2", "<Ctrl><Shift>2"},
      {"Alt+F4", "<Alt>F4"},
      {"CmdOrCtrl+F12", "<Ctrl>F12"},
      {"Ctrl+Alt+Shift+Super+Z", "<Ctrl><Alt><Shift><Super>z"},
      // Modifiers may come in any order; they are written out in one.
      {"Shift+Ctrl+A", "<Ctrl><Shift>a"},
      {"commandorcontrol+alt+t", "<Ctrl><Alt>t"},
      {"Control+Space", "<Ctrl>space"},
      {"Alt+,", "<Alt>comma"},
      {"Ctrl+ArrowUp", "<Ctrl>Up"},
      {"Ctrl+PageDown", "<Ctrl>Page_Down"},
      {"Ctrl+Enter", "<Ctrl>Return"},
      {"Ctrl+\\", "<Ctrl>backslash"},
      {"F5", "F5"},
  };
  for (const Row& row : rows) {
    Result<std::string> keystring = accelerator_to_keystring(row.accelerator);
    // Asserting first means a failed row prints its error instead of reading value() from an error
    // result.
    ASSERT_TRUE(keystring.ok()) << row.accelerator << ": " << keystring.error();
    EXPECT_EQ(keystring.value(), row.keystring) << row.accelerator;
  }
}

// Each row breaks one rule: nothing after a modifier, no key, a repeated modifier, a key before or
// after the key, an unknown modifier, a function key outside 1 to 24 or with a leading zero, a
// space, or a non-ASCII letter.
TEST(AcceleratorToKeystring, RefusesTextsThatNameNoSingleKey) {
  const char* rows[] = {
      "",       "Ctrl+",          "CommandOrControl",   "Ctrl+Alt", "Ctrl+Ctrl+T",
      "T+Ctrl", "Ctrl+Alt+T+Y",   "Ctrl+Hyper+T",       "Ctrl+F0",  "Ctrl+F25",
      "Ctrl++", "Ctrl+Alt+Tecla", "CommandOrControl+ñ", "Ctrl+ T",  "Ctrl+F05",
  };
  for (const char* accelerator : rows) {
    Result<std::string> keystring = accelerator_to_keystring(accelerator);
    // The streamed message is built only when the assertion fails, which is exactly when a value
    // exists to print.
    ASSERT_FALSE(keystring.ok()) << accelerator << " gave " << keystring.value();
    EXPECT_EQ(keystring.error(), std::string("Atajo no válido: \"") + accelerator + "\"");
  }
}

// One call of the registry's callback, copied so tests can inspect it after the press.
struct Delivered {
  std::string label;
  std::string event;
  nlohmann::ordered_json payload;
};

class ShortcutServiceTest : public ::testing::Test {
 protected:
  std::unique_ptr<platform::SimHotkeys> hotkeys_ = platform::make_sim_hotkeys();
  std::vector<Delivered> delivered_;
  // Declared after hotkeys_ and delivered_ so that both exist when the registry is built around
  // them.
  ShortcutRegistry service_{*hotkeys_, [this](const std::string& label, const std::string& event,
                                              const nlohmann::ordered_json& payload) {
                              delivered_.push_back({label, event, payload});
                            }};
};

// The payload echoes the accelerator as the page wrote it, not the keystring. A true return from
// press means a binding caught it.
TEST_F(ShortcutServiceTest, DeliversPressesToTheRegisteringViewAsThePageSpelledThem) {
  ASSERT_TRUE(service_.register_shortcut("main", "CommandOrControl+Alt+T").ok());
  ASSERT_TRUE(service_.register_shortcut("quick", "CommandOrControl+Backslash").ok());

  EXPECT_TRUE(hotkeys_->press("<Ctrl><Alt>t"));
  EXPECT_TRUE(hotkeys_->press("<Ctrl>backslash"));

  ASSERT_EQ(delivered_.size(), 2u);
  EXPECT_EQ(delivered_[0].label, "main");
  EXPECT_EQ(delivered_[0].event, "shortcut:pressed");
  EXPECT_EQ(delivered_[0].payload,
            nlohmann::ordered_json({{"accelerator", "CommandOrControl+Alt+T"}, {"state", "Pressed"}}));
  EXPECT_EQ(delivered_[1].label, "quick");
  EXPECT_EQ(delivered_[1].payload["accelerator"], "CommandOrControl+Backslash");
}

TEST_F(ShortcutServiceTest, ACombinationAnotherProgramHoldsFailsWithATextThePageCanShow) {
  // The simulated hotkeys report this combination as taken by another program, so binding it
  // fails.
  hotkeys_->hold_elsewhere("<Ctrl><Alt>t");

  Status taken = service_.register_shortcut("main", "CommandOrControl+Alt+T");
  ASSERT_FALSE(taken.ok());
  EXPECT_EQ(taken.error(),
            "No se pudo registrar el atajo CommandOrControl+Alt+T: otro programa ya lo usa");
  EXPECT_FALSE(service_.is_registered("CommandOrControl+Alt+T").value());

  // The next one in the page's map still goes through.
  EXPECT_TRUE(service_.register_shortcut("main", "CommandOrControl+Alt+N").ok());
  EXPECT_TRUE(hotkeys_->is_bound("<Ctrl><Alt>n"));
}

// Spellings that map to the same keystring count as one shortcut, so "Alt+Control+t" collides with
// "CommandOrControl+Alt+T", and either spelling can query or release it.
TEST_F(ShortcutServiceTest, OneCombinationIsOneShortcutWhateverItsSpelling) {
  ASSERT_TRUE(service_.register_shortcut("main", "CommandOrControl+Alt+T").ok());

  EXPECT_TRUE(service_.is_registered("Ctrl+Alt+T").value());
  Status again = service_.register_shortcut("main", "Alt+Control+t");
  ASSERT_FALSE(again.ok());
  EXPECT_THAT(again.error(), HasSubstr("ya está registrado"));

  ASSERT_TRUE(service_.unregister("Ctrl+Alt+T").ok());
  EXPECT_FALSE(service_.is_registered("CommandOrControl+Alt+T").value());
  EXPECT_FALSE(hotkeys_->is_bound("<Ctrl><Alt>t"));
  // After release the press finds no binding and returns false, and nothing reaches the callback.
  EXPECT_FALSE(hotkeys_->press("<Ctrl><Alt>t"));
  EXPECT_TRUE(delivered_.empty());
}

TEST_F(ShortcutServiceTest, UnregisterAllReleasesEveryViewsShortcuts) {
  ASSERT_TRUE(service_.register_shortcut("main", "CommandOrControl+Alt+T").ok());
  ASSERT_TRUE(service_.register_shortcut("popup", "CommandOrControl+Alt+N").ok());

  service_.unregister_all();

  EXPECT_FALSE(hotkeys_->is_bound("<Ctrl><Alt>t"));
  EXPECT_FALSE(hotkeys_->is_bound("<Ctrl><Alt>n"));
  EXPECT_FALSE(service_.is_registered("CommandOrControl+Alt+N").value());
  // Released combinations can be taken again, as the page does on every registration run.
  EXPECT_TRUE(service_.register_shortcut("main", "CommandOrControl+Alt+T").ok());
}

// Releasing an unheld shortcut succeeds. Text that names no key fails in unregister, is_registered
// and register_shortcut alike.
TEST_F(ShortcutServiceTest, UnregisteringWhatIsNotHeldIsFineButBadTextIsNot) {
  EXPECT_TRUE(service_.unregister("CommandOrControl+Alt+T").ok());

  EXPECT_FALSE(service_.unregister("Ctrl+").ok());
  EXPECT_FALSE(service_.is_registered("Ctrl+").ok());
  Status bad = service_.register_shortcut("main", "Ctrl+Alt");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error(), "Atajo no válido: \"Ctrl+Alt\"");
}

// The service as the pages reach it: through the bridge, with presses queued for the
// registering view until it is ready.
class ShortcutPagesTest : public testing::SimApp {
 protected:
  void SetUp() override {
    // The app is built with the shortcut service alone, so every page event comes from it.
    AppBuilder builder;
    builder.service(make_shortcut_service());
    start(std::move(builder));
  }
  // Returns the label's page events named "shortcut:pressed", in arrival order. Each pair's second
  // element is JSON text.
  std::vector<std::pair<std::string, std::string>> pressed(const std::string& label) {
    std::vector<std::pair<std::string, std::string>> found;
    for (const auto& event : sim_->page_events(label)) {
      if (event.first == "shortcut:pressed") found.push_back(event);
    }
    return found;
  }
};

TEST_F(ShortcutPagesTest, PressesReachOnlyTheRegisteringView) {
  ASSERT_TRUE(
      invoke("main", "shortcut.register", {{"accelerator", "CommandOrControl+Alt+T"}}).ok());
  EXPECT_EQ(invoke("quick", "shortcut.is_registered", {{"accelerator", "Ctrl+Alt+T"}}).value(),
            true);
  ASSERT_TRUE(sim_->sim_hotkeys().press("<Ctrl><Alt>t"));
  // The press is queued for "main" because no view has reported ready yet.
  EXPECT_TRUE(pressed("main").empty());  // not ready yet: queued

  // Readying "main" flushes its queued press. Readying "quick" shows that no press reached a view
  // that did not register.
  ready("main");
  ready("quick");
  ASSERT_EQ(pressed("main").size(), 1u);
  EXPECT_EQ(nlohmann::ordered_json::parse(pressed("main")[0].second),
            nlohmann::ordered_json({{"accelerator", "CommandOrControl+Alt+T"}, {"state", "Pressed"}}));
  EXPECT_TRUE(pressed("quick").empty());
}

TEST_F(ShortcutPagesTest, TheErrorsThePageShows) {
  sim_->sim_hotkeys().hold_elsewhere("<Ctrl><Alt>n");
  EXPECT_EQ(
      invoke("main", "shortcut.register", {{"accelerator", "CommandOrControl+Alt+N"}}).error(),
      "No se pudo registrar el atajo CommandOrControl+Alt+N: otro programa ya lo usa");
  EXPECT_EQ(invoke("main", "shortcut.register", {{"accelerator", "Ctrl+Alt"}}).error(),
            "Atajo no válido: \"Ctrl+Alt\"");
  ASSERT_TRUE(
      invoke("main", "shortcut.register", {{"accelerator", "CommandOrControl+Alt+T"}}).ok());
  // unregister_all takes no arguments over the bridge and releases the binding in the simulated
  // hotkeys.
  ASSERT_TRUE(invoke("main", "shortcut.unregister_all").ok());
  EXPECT_FALSE(sim_->sim_hotkeys().is_bound("<Ctrl><Alt>t"));
}

}  // namespace
}  // namespace vindle
