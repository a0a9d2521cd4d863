// The crowd policy the local servers share: how many connections they keep and take a turn, and
// how often a kind of refusal reaches the log.
#include "framework/connection_crowd.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vindle {
namespace {

using namespace std::chrono_literals;

TEST(ConnectionCrowd, KeepsAQuarterOfTheDescriptorsBetween64And1024) {
  struct Row {
    std::size_t descriptors, max_open, accepts;
  };
  for (const Row& row :
       {Row{100, 64, 32}, Row{1024, 256, 128}, Row{4096, 1024, 512}, Row{1048576, 1024, 512}}) {
    const CrowdLimits limits = crowd_limits(row.descriptors);
    EXPECT_EQ(limits.max_open, row.max_open) << row.descriptors;
    EXPECT_EQ(limits.accepts_per_turn, row.accepts) << row.descriptors;
    EXPECT_FALSE(must_make_room(row.max_open - 1, limits));
    EXPECT_TRUE(must_make_room(row.max_open, limits));
  }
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
