/*
 * Tests the tray. build_tray puts up an icon with a fixed menu on a simulated tray, and the
 * TrayActions given to it turn menu choices and icon clicks into show, quit and emit calls.
 * TrayTest records those calls as strings so that each case can be compared. TrayOnTheApplication
 * instead builds the tray from the application's setup hook and reads what every page receives. A
 * last test checks the pixels of the drawn icon image.
 */
#include "lib/tray.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "framework/service_sim_app.h"
#include "layout/placements.h"

namespace vindle {
namespace {

// Records what the handlers asked of the application, in order.
class TrayTest : public ::testing::Test {
 protected:
  // Each handler appends a line to calls_ instead of acting. Payloads are dumped as JSON, so a
  // string payload keeps its quotes, as in emit tray "toggle".
  TrayActions actions() {
    return {
        [this] { calls_.push_back("show"); },
        [this] { calls_.push_back("quit"); },
        [this](const std::string& event, const nlohmann::ordered_json& payload) {
          calls_.push_back("emit " + event + " " + payload.dump());
        },
    };
  }

  // A fresh simulated tray for each test, because a second build on the same tray fails.
  std::unique_ptr<platform::SimTray> tray_ = platform::make_sim_tray();
  std::vector<std::string> calls_;
};

TEST_F(TrayTest, PutsUpTheIconWithTheEightRowMenu) {
  ASSERT_TRUE(build_tray(*tray_, actions()).ok());

  const TrayIcon& icon = tray_->icon().value();
  EXPECT_EQ(icon.id, "vindle");
  EXPECT_EQ(icon.tooltip, "Vindle");
  std::vector<std::pair<std::string, std::string>> menu;
  for (const TrayMenuEntry& entry : icon.menu) menu.emplace_back(entry.id, entry.text);
  // The rows are compared as one ordered sequence, the two rows with an empty id and empty text
  // included.
  EXPECT_EQ(menu, (std::vector<std::pair<std::string, std::string>>{
                      {"toggle", "Mostrar u ocultar Vindle"},
                      {"quick", "Captura rápida"},
                      {"note", "Nueva nota"},
                      {"", ""},
                      {"pause", "Pausar o reanudar sincronización"},
                      {"settings", "Ajustes"},
                      {"", ""},
                      {"quit", "Salir de Vindle"},
                  }));
  // Putting up the tray must not call any action.
  EXPECT_TRUE(calls_.empty());
}

TEST_F(TrayTest, MenuChoices) {
  ASSERT_TRUE(build_tray(*tray_, actions()).ok());
  struct Row {
    const char* id;
    std::vector<std::string> calls;
  };
  // Every choice except quick and quit shows the panel before it emits. Quit emits nothing at all.
  const Row rows[] = {
      {"toggle", {"show", "emit tray \"toggle\""}},     {"quick", {"emit tray \"quick\""}},
      {"note", {"show", "emit tray \"note\""}},         {"pause", {"show", "emit tray \"pause\""}},
      {"settings", {"show", "emit tray \"settings\""}}, {"quit", {"quit"}},
  };
  for (const Row& row : rows) {
    // Cleared for each row, so that each expectation covers only its own choice.
    calls_.clear();
    ASSERT_TRUE(tray_->choose(row.id)) << row.id;
    EXPECT_EQ(calls_, row.calls) << row.id;
  }
}

TEST_F(TrayTest, AnUnknownIdStillShowsThePanelAndIsPassedOn) {
  // Called directly, with no tray built. An id that is not in the menu still takes the path of
  // show, then emit.
  handle_tray_menu_event(actions(), "later");
  EXPECT_EQ(calls_, (std::vector<std::string>{"show", "emit tray \"later\""}));
}

TEST_F(TrayTest, OnlyALeftButtonReleaseOnTheIconSendsToggle) {
  ASSERT_TRUE(build_tray(*tray_, actions()).ok());
  using Kind = TrayPointerEvent::Kind;
  struct Row {
    TrayPointerEvent event;
    bool sends;
  };
  // Only the first row, a left button release with kind kClick, expects toggle. Every other kind,
  // button or state sends nothing.
  const Row rows[] = {
      {{Kind::kClick, PointerButton::kLeft, ButtonState::kUp}, true},
      {{Kind::kClick, PointerButton::kLeft, ButtonState::kDown}, false},
      {{Kind::kClick, PointerButton::kRight, ButtonState::kUp}, false},
      {{Kind::kClick, PointerButton::kRight, ButtonState::kDown}, false},
      {{Kind::kClick, PointerButton::kMiddle, ButtonState::kUp}, false},
      {{Kind::kDoubleClick, PointerButton::kLeft, ButtonState::kUp}, false},
      {{Kind::kEnter, PointerButton::kLeft, ButtonState::kUp}, false},
      {{Kind::kMove, PointerButton::kLeft, ButtonState::kUp}, false},
      {{Kind::kLeave, PointerButton::kLeft, ButtonState::kUp}, false},
  };
  for (size_t i = 0; i < std::size(rows); ++i) {
    calls_.clear();
    ASSERT_TRUE(tray_->point(rows[i].event));
    // The click never shows the panel: the page decides.
    EXPECT_EQ(calls_, rows[i].sends ? std::vector<std::string>{"emit tray \"toggle\""}
                                    : std::vector<std::string>{})
        << "row " << i;
  }
}

TEST_F(TrayTest, ATrayThatCannotBePutUpIsTheSetupsError) {
  ASSERT_TRUE(build_tray(*tray_, actions()).ok());
  // Building a second time on the same simulated tray reports a failure.
  EXPECT_FALSE(build_tray(*tray_, actions()).ok());
}

// The tray as the setup hook puts it up on the application: choices reach every page as "tray",
// the panel comes forward first except for "quick", and "quit" ends the loop with code 0.
class TrayOnTheApplication : public testing::SimApp {
 protected:
  void SetUp() override {
    AppBuilder builder;
    // The quit path releases the application bar through AppBarState, which run() registers.
    builder.manage(std::make_shared<AppBarState>());
    // The tray comes from the App overload of build_tray run as the setup hook, not from the
    // test's TrayActions.
    builder.setup([](App& app) { return build_tray(app); });
    start(std::move(builder));
    // All five pages are marked ready before any choice is made.
    for (const char* label : kLabels) ready(label);
  }
  // The "tray" payloads each page got, all pages alike.
  std::vector<std::string> tray_events() {
    std::vector<std::string> seen;
    for (const char* label : kLabels) {
      std::vector<std::string> page;
      for (const auto& [event, payload] : sim_->page_events(label)) {
        if (event == "tray") page.push_back(payload);
      }
      // The first page's list is the reference, and each later page must match it, so one list
      // stands for all of them.
      if (seen.empty()) seen = page;
      EXPECT_EQ(page, seen) << label;
    }
    return seen;
  }
  static constexpr const char* kLabels[] = {"main", "quick", "popup", "island", "toasts"};
};

TEST_F(TrayOnTheApplication, MenuChoicesShowThePanelAndTellThePages) {
  ASSERT_TRUE(sim_->sim_tray().icon().has_value());
  platform::Window* main = app_->window("main");

  ASSERT_TRUE(main->hide().ok());
  // Quick emits without showing the panel, so main stays hidden.
  ASSERT_TRUE(sim_->sim_tray().choose("quick"));
  EXPECT_FALSE(main->is_visible().value());
  EXPECT_EQ(tray_events(), std::vector<std::string>{"\"quick\""});

  ASSERT_TRUE(sim_->sim_tray().choose("settings"));
  EXPECT_TRUE(main->is_visible().value());
  EXPECT_TRUE(main->is_focused().value());

  ASSERT_TRUE(main->hide().ok());
  // A left button release only emits toggle, so main stays hidden here.
  ASSERT_TRUE(sim_->sim_tray().point(
      {TrayPointerEvent::Kind::kClick, PointerButton::kLeft, ButtonState::kUp}));
  EXPECT_FALSE(main->is_visible().value());
  EXPECT_EQ(tray_events(), (std::vector<std::string>{"\"quick\"", "\"settings\"", "\"toggle\""}));

  EXPECT_FALSE(sim_->exit_code().has_value());
  ASSERT_TRUE(sim_->sim_tray().choose("quit"));
  EXPECT_EQ(sim_->exit_code(), 0);
  // Quit sets exit code 0 and sends no tray event, so the count stays at three.
  EXPECT_EQ(tray_events().size(), 3u);
}

TEST(TrayImage, IsAVioletBubbleWithTwoWhiteEyesOnTransparency) {
  TrayImage image = draw_tray_image();
  ASSERT_EQ(image.width, 64);
  ASSERT_EQ(image.height, 64);
  ASSERT_EQ(image.rgba.size(), 64u * 64u * 4u);
  // The image is row-major with four bytes per pixel. For example, pixel (32,40) starts at byte
  // (40*64+32)*4 = 10368.
  auto pixel = [&](int x, int y) {
    const std::uint8_t* p = &image.rgba[(y * 64 + x) * 4];
    return std::vector<int>{p[0], p[1], p[2], p[3]};
  };
  const std::vector<int> violet{106, 31, 240, 255}, white{255, 255, 255, 255};
  // Three corners are fully transparent, with alpha 0.
  EXPECT_EQ(pixel(0, 0)[3], 0);
  EXPECT_EQ(pixel(63, 63)[3], 0);
  EXPECT_EQ(pixel(63, 0)[3], 0);
  EXPECT_EQ(pixel(32, 40), violet);  // body, below the eyes
  EXPECT_EQ(pixel(13, 52), violet);  // the tail
  EXPECT_EQ(pixel(24, 26), white);   // left eye
  EXPECT_EQ(pixel(40, 26), white);   // right eye
  EXPECT_EQ(pixel(32, 26), violet);  // between the eyes
  // Edges are smoothed: some pixels are partly covered.
  int partial = 0;
  // Starting at 3 and stepping by 4 visits only the alpha bytes. A pixel counts as partial when
  // its alpha lies strictly between 0 and 255.
  for (size_t i = 3; i < image.rgba.size(); i += 4)
    partial += image.rgba[i] > 0 && image.rgba[i] < 255;
  EXPECT_GT(partial, 50);
}

}  // namespace
}  // namespace vindle
