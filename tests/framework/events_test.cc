#include "framework/events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace vindle {
namespace {

using ::testing::ElementsAre;

class EventHubTest : public ::testing::Test {
 protected:
  EventHubTest()
      : hub_([this](std::string_view label, std::string_view event, std::string_view json) {
          delivered_.push_back(std::string(label) + " " + std::string(event) + " " +
                               std::string(json));
        },
             [this] { return now_; }) {
    hub_.add_view("main");
    hub_.add_view("popup");
  }
  std::vector<std::string> delivered_;
  std::chrono::steady_clock::time_point now_{};
  EventHub hub_;
};

TEST_F(EventHubTest, QueuesUntilEachPageIsReadyThenDeliversInOrder) {
  hub_.emit("tray", "\"note\"");
  EXPECT_EQ(hub_.emit_to("popup", "popup-open", "{}"), EventHub::Delivery::kHeld);
  EXPECT_TRUE(delivered_.empty());
  hub_.page_ready("popup");
  EXPECT_THAT(delivered_, ElementsAre("popup tray \"note\"", "popup popup-open {}"));
  hub_.emit("tray", "\"quick\"");
  hub_.page_ready("main");
  EXPECT_THAT(delivered_, ElementsAre("popup tray \"note\"", "popup popup-open {}",
                                      "popup tray \"quick\"", "main tray \"note\"",
                                      "main tray \"quick\""));
}

TEST_F(EventHubTest, AReloadingPageIsNotReadyAgain) {
  hub_.page_ready("main");
  hub_.page_started("main");
  hub_.emit_to("main", "x", "1");
  EXPECT_TRUE(delivered_.empty());
  hub_.page_ready("main");
  EXPECT_THAT(delivered_, ElementsAre("main x 1"));
}

TEST_F(EventHubTest, UnknownLabelsAreRefusedAndQueuesAreBounded) {
  EXPECT_EQ(hub_.emit_to("nope", "x", "1"), EventHub::Delivery::kDropped);
  for (size_t i = 0; i < EventHub::kMaxQueued + 3; ++i) hub_.emit_to("main", "e", std::to_string(i));
  hub_.page_ready("main");
  ASSERT_EQ(delivered_.size(), EventHub::kMaxQueued);
  EXPECT_EQ(delivered_.front(), "main e 3");
}

TEST_F(EventHubTest, APageThatSaysWhatItListensToGetsOnlyThat) {
  hub_.page_listens("popup", "popup-open", true);
  hub_.page_listens("popup", "palette-rows", true);
  hub_.emit("island-update", "1");  // queued: sorted when the page is ready
  hub_.page_ready("popup");
  hub_.page_ready("main");  // has said nothing: gets every event
  hub_.emit("popup-open", "2");
  hub_.emit("island-update", "3");
  EXPECT_EQ(hub_.emit_to("popup", "toasts-update", "4"), EventHub::Delivery::kHeld);
  hub_.page_listens("popup", "popup-open", false);
  hub_.emit("popup-open", "5");
  hub_.emit_to("popup", "palette-rows", "6");
  EXPECT_THAT(delivered_, ElementsAre("main island-update 1", "main popup-open 2", "popup popup-open 2",
                                      "main island-update 3", "main popup-open 5",
                                      "popup palette-rows 6"));

  // A new document starts with no listeners told: everything again until it says.
  delivered_.clear();
  hub_.page_started("popup");
  hub_.emit("island-update", "7");
  hub_.page_ready("popup");
  EXPECT_THAT(delivered_, ElementsAre("main island-update 7", "popup island-update 7"));
}

// A page's "listen" travels on its own: an event sent between the page's "ready" and that word is
// kept for it, and handed over when the word comes.
TEST_F(EventHubTest, AnEventThatComesBeforeThePagesListenIsHeldForIt) {
  hub_.page_listens("popup", "popup-open", true);
  hub_.emit_to("popup", "palette-rows", "1");  // before ready, not listened to: held at ready
  hub_.page_ready("popup");
  EXPECT_EQ(hub_.emit_to("popup", "popup-open", "2"), EventHub::Delivery::kDelivered);
  EXPECT_EQ(hub_.emit_to("popup", "palette-rows", "3"), EventHub::Delivery::kHeld);
  for (size_t i = 0; i < EventHub::kMaxHeld + 2; ++i)
    hub_.emit_to("popup", "toasts-update", std::to_string(i));
  EXPECT_THAT(delivered_, ElementsAre("popup popup-open 2"));

  hub_.page_listens("popup", "palette-rows", true);
  EXPECT_THAT(delivered_,
              ElementsAre("popup popup-open 2", "popup palette-rows 1", "popup palette-rows 3"));
  delivered_.clear();
  hub_.page_listens("popup", "toasts-update", true);
  ASSERT_EQ(delivered_.size(), EventHub::kMaxHeld);  // the last of a name that nobody heard
  EXPECT_EQ(delivered_.front(), "popup toasts-update 2");
  delivered_.clear();
  hub_.page_listens("popup", "palette-rows", true);  // said twice: nothing is handed twice
  EXPECT_TRUE(delivered_.empty());

  // A listener that comes long after gets no old news.
  hub_.page_listens("popup", "shortcut:pressed", false);
  hub_.emit_to("popup", "shortcut:pressed", "\"Ctrl+Alt+N\"");
  now_ += EventHub::kHoldFor + std::chrono::seconds(1);
  hub_.page_listens("popup", "shortcut:pressed", true);
  EXPECT_TRUE(delivered_.empty());

  // A new document does not get what was held for the last one.
  hub_.page_listens("popup", "palette-rows", false);
  hub_.emit_to("popup", "palette-rows", "4");
  hub_.page_started("popup");
  hub_.page_listens("popup", "palette-rows", true);
  hub_.page_ready("popup");
  EXPECT_TRUE(delivered_.empty());
}

}  // namespace
}  // namespace vindle
