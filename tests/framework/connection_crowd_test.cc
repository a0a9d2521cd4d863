// The connection budget the local servers share: how many connections each keeps and takes a
// turn, how a crowd reaches the log, and how often a kind of refusal does.
#include "framework/connection_crowd.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include <string>
#include <vector>

namespace vindle {
namespace {

using namespace std::chrono_literals;

// Half the descriptors for every server together, the other half for the program's own files,
// whatever the number of servers; each server keeps an even share of it.
TEST(ConnectionCrowd, OneBudgetOfHalfTheDescriptorsIsSharedEvenlyByEveryServer) {
  struct Row {
    std::size_t descriptors, servers, total, share, accepts;
  };
  for (const Row& row : {
           Row{40, 1, 32, 32, 16},
           Row{1024, 1, 512, 512, 256},
           Row{1024, 5, 512, 102, 51},
           Row{1024, 600, 512, 1, 1},
           Row{1048576, 2, 4096, 2048, 1024},
       }) {
    auto budget = std::make_shared<ConnectionBudget>(row.descriptors, [](std::string_view) {});
    std::vector<std::unique_ptr<ConnectionBudget::Share>> shares;
    for (std::size_t i = 0; i < row.servers; ++i) shares.push_back(budget->join());
    const std::string name = std::to_string(row.descriptors) + " for " + std::to_string(row.servers);
    EXPECT_EQ(budget->total(), row.total) << name;
    for (const auto& share : shares) {
      EXPECT_EQ(share->max_open(), row.share) << name;
      EXPECT_EQ(share->accepts_per_turn(), row.accepts) << name;
      EXPECT_FALSE(share->must_make_room(row.share - 1)) << name;
      EXPECT_TRUE(share->must_make_room(row.share)) << name;
    }
  }
}

TEST(ConnectionCrowd, AShareGrowsBackWhenAnotherServerLeaves) {
  auto budget = std::make_shared<ConnectionBudget>(1024, [](std::string_view) {});
  auto instance = budget->join();
  {
    auto attempt = budget->join();
    EXPECT_EQ(instance->max_open(), 256u);
    EXPECT_EQ(attempt->max_open(), 256u);
  }
  EXPECT_EQ(instance->max_open(), 512u);
}

// One line when a crowd begins, whatever the number of connections it turns away and of servers
// it reaches; a crowd after a quiet spell is a new one, and its line counts the last.
TEST(ConnectionCrowd, ACrowdIsLoggedOnceWhateverItTurnsAway) {
  ConnectionBudget::Clock::time_point now{};
  std::vector<std::string> lines;
  auto budget = std::make_shared<ConnectionBudget>(
      1024, [&](std::string_view line) { lines.emplace_back(line); }, [&] { return now; });
  auto instance = budget->join();
  auto attempt = budget->join();
  for (int i = 0; i < 1000; ++i) {
    EXPECT_TRUE(instance->must_make_room(256));
    EXPECT_TRUE(attempt->must_make_room(300));
    now += 5ms;
  }
  EXPECT_FALSE(attempt->must_make_room(10));
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0],
            "local servers: too many connections for the 512 the program keeps for 2 servers; "
            "the oldest are closed to make room until the crowd ends");
  now += ConnectionBudget::kCrowdQuiet;
  EXPECT_TRUE(instance->must_make_room(256));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_THAT(lines[1], ::testing::EndsWith("(the last crowd turned away 2000)"));
}

TEST(ConnectionCrowd, AFloodOfOneKindOfWarningIsALineAnIntervalWithWhatWasLeftOut) {
  QuietWarnings::Clock::time_point now{};
  std::vector<std::string> lines;
  QuietWarnings quiet(
      10s, [&](std::string_view line) { lines.emplace_back(line); }, [&] { return now; });
  for (int i = 0; i < 1000; ++i) quiet.warn("silent");
  quiet.warn("junk");
  now += 9s;
  quiet.warn("silent");
  EXPECT_EQ(lines, (std::vector<std::string>{"silent", "junk"}));
  now += 1s;
  quiet.warn("silent");
  quiet.warn("silent");
  now += 10s;
  quiet.warn("silent");
  quiet.warn("junk");
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "silent", "junk", "silent (and 1000 more like it since the last such line)",
                       "silent (and 1 more like it since the last such line)", "junk"}));
}

}  // namespace
}  // namespace vindle
