// The glass decision as tables (the "ver" parser, the planner) and its application through the
// simulated backdrop.
#include "glass/glass.h"

#include <gtest/gtest.h>

#include "platform/sim/backdrop_sim.h"

namespace vindle {
namespace {

using platform::AccentPolicy;

// Only the first run starting "10.0." that is not preceded by a digit counts, and it gives its
// third part. Earlier dotted versions are skipped. If that part is not plain digits fitting in 32
// bits (4294967295 passes, 4294967296 fails), the result is empty even when a later run is good.
TEST(VerBuild, ReadsTheThirdPartOfTheFirstTenZeroRun) {
  const std::vector<std::pair<std::string, std::optional<std::uint32_t>>> rows = {
      {"\r\nMicrosoft Windows [Version 10.0.22621.1]\r\n", 22621},
      {"Microsoft Windows [Versión 10.0.22620.3007]", 22620},
      {"Microsoft Windows [Version 10.0.22000.2538]", 22000},
      {"Microsoft Windows [Version 10.0.19045.3803]", 19045},
      {"10.0.17763", 17763},
      {"10.0.4294967295.1", 4294967295u},
      {"v 1.2.3 then 10.0.22621.1", 22621},
      {"6.1.7601 10.0.22621", 22621},
      {"", std::nullopt},
      {"Microsoft Windows", std::nullopt},
      {"10.0.", std::nullopt},
      {"10.0", std::nullopt},
      {"10.0.x.1 10.0.22621.1", std::nullopt},
      {"10.0..1 10.0.22621.1", std::nullopt},
      {"10.0.4294967296.1", std::nullopt},
      {"10.0.++1.1", std::nullopt},
      {"10.0.+22631.1", std::nullopt},  // "+" ends the run: "10.0." decides, with no build
      {"10.0.-1.1", std::nullopt},
      {"110.0.22621.1", std::nullopt},
      {"1.0.22621.1", std::nullopt},
  };
  for (const auto& [text, build] : rows) {
    SCOPED_TRACE(text);
    EXPECT_EQ(parse_ver_build(text), build);
  }
}

// One planner case: the kernel build, the build read from ver (empty when none was found), the
// dark-theme and reduce flags, and the calls expected, in order.
struct PlanRow {
  std::string name;
  std::uint32_t kernel;
  std::optional<std::uint32_t> ver;
  bool dark;
  bool reduce;
  std::vector<BackdropCall> calls;
};

TEST(GlassPlan, DecidesTheCallsForEachBuild) {
  const BackdropCall clear_backdrop = SetAttribute{38, 1};
  const BackdropCall acrylic = SetAttribute{38, 3};
  const BackdropCall clear_mica = SetAttribute{1029, 0};
  const BackdropCall round = SetAttribute{33, 2};
  const BackdropCall clear_accent = SetAccent{AccentPolicy{0, 2, 0, 0}};
  const BackdropCall dark_accent = SetAccent{AccentPolicy{4, 0, 0x281A1012, 0}};
  const BackdropCall light_accent = SetAccent{AccentPolicy{4, 0, 0x28FCF7F8, 0}};
  // In these rows, the kernel build picks the clearing calls: attribute 38 cleared twice from
  // 22620 up, accent and Mica cleared at 22000, accent alone at 19045, and none at 17134 or 0. The
  // ver build picks the fill: acrylic when both builds say 22621 and reduce is off, and a themed
  // accent tint when ver says 22621 but the kernel is older. The round-corner attribute always
  // comes last.
  const std::vector<PlanRow> rows = {
      {"22621 gets acrylic",
       22621,
       22621,
       true,
       false,
       {clear_backdrop, clear_backdrop, acrylic, round}},
      {"light theme, same attribute",
       22621,
       22621,
       false,
       false,
       {clear_backdrop, clear_backdrop, acrylic, round}},
      {"22620 no acrylic", 22620, 22620, true, false, {clear_backdrop, clear_backdrop, round}},
      {"reduce", 22631, 22631, true, true, {clear_backdrop, clear_backdrop, round}},
      {"22000 clears Mica", 22000, 22000, true, false, {clear_accent, clear_mica, round}},
      {"Windows 10", 19045, 19045, true, false, {clear_accent, round}},
      {"old Windows 10", 17134, 17134, true, false, {round}},
      {"accent path, dark tint",
       22000,
       22621,
       true,
       false,
       {clear_accent, clear_mica, dark_accent, round}},
      {"accent path, light tint", 19045, 22621, false, false, {clear_accent, light_accent, round}},
      {"no version run", 22631, std::nullopt, true, false, {clear_backdrop, clear_backdrop, round}},
      {"not Windows", 0, std::nullopt, true, false, {round}},
  };
  for (const PlanRow& row : rows) {
    SCOPED_TRACE(row.name);
    // The third GlassFacts field is true in every row. With it false, the plan is empty even for a
    // 22621 build.
    EXPECT_EQ(plan_glass(GlassFacts{row.kernel, row.ver, true}, row.dark, row.reduce), row.calls);
  }
  EXPECT_TRUE(plan_glass(GlassFacts{22621, 22621, false}, true, false).empty())
      << "no native window, nothing to set";
}

TEST(Glass, ReadsTheVersionOnceAndNeverWhenReduced) {
  auto backdrop = platform::make_sim_backdrop(
      {.version_text = "Microsoft Windows [Version 10.0.22621.1]", .kernel_build = 22621});
  Glass glass;

  // With reduce on, the plan has no acrylic and the backdrop records no "ver" read.
  glass.apply_glass(*backdrop, "main", true, true);
  EXPECT_EQ(backdrop->calls(),
            (std::vector<std::string>{"attribute main 38 1", "attribute main 38 1",
                                      "attribute main 33 2"}))
      << "reduce reads no version (starts no process)";

  backdrop->clear();
  glass.apply_glass(*backdrop, "main", true, false);
  glass.apply_glass(*backdrop, "main", false, false);
  // Two applies record "ver" only once, so the version read on the first non-reduced apply is
  // reused. Switching to the light theme leaves the calls unchanged.
  EXPECT_EQ(backdrop->calls(),
            (std::vector<std::string>{"ver", "attribute main 38 1", "attribute main 38 1",
                                      "attribute main 38 3", "attribute main 33 2",
                                      "attribute main 38 1", "attribute main 38 1",
                                      "attribute main 38 3", "attribute main 33 2"}));

  backdrop->clear();
  // The label "missing" records no calls at all, not even the corner request.
  glass.apply_glass(*backdrop, "missing", true, false);
  EXPECT_TRUE(backdrop->calls().empty());
}

TEST(Glass, OnLinuxOnlyTheCornersAreAskedFor) {
  auto backdrop = platform::make_sim_backdrop({.version_text = "", .kernel_build = 0});
  Glass glass;
  glass.apply_glass(*backdrop, "main", true, false);
  // An empty version text with kernel 0 still costs one "ver" read, after which only the
  // round-corner attribute is set.
  EXPECT_EQ(backdrop->calls(), (std::vector<std::string>{"ver", "attribute main 33 2"}));
}

}  // namespace
}  // namespace vindle
