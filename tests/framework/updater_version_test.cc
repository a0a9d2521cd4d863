/*
 * Checks parse_semantic_version and compare_versions against semantic-version precedence. The
 * parser must refuse anything outside the grammar, such as leading zeros, missing or extra parts,
 * empty identifiers and numbers past 64 bits. It splits a prerelease on dots. compare_versions
 * returns a std::strong_ordering in which build data after "+" never counts.
 */
#include "framework/updater_version.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vindle {
namespace {

// A parse failure is recorded for that row and a default SemanticVersion is returned, so one bad
// row does not stop the loop.
SemanticVersion version(const std::string& text) {
  const std::optional<SemanticVersion> parsed = parse_semantic_version(text);
  EXPECT_TRUE(parsed.has_value()) << text;
  return parsed.value_or(SemanticVersion{});
}

TEST(UpdaterVersion, OrdersByPrecedence) {
  // Each row: the first version comes strictly before the second.
  const std::vector<std::pair<std::string, std::string>> before = {
      {"0.1.5", "0.1.6"},
      {"0.1.5", "0.1.10"},
      {"0.9.9", "0.10.0"},
      {"0.1.5", "0.2.0"},
      {"1.9.9", "2.0.0"},
      {"2.0.0", "10.0.0"},
      {"1.0.0-alpha", "1.0.0-alpha.1"},
      {"1.0.0-alpha.1", "1.0.0-alpha.beta"},
      {"1.0.0-alpha.beta", "1.0.0-beta"},
      {"1.0.0-beta", "1.0.0-beta.2"},
      {"1.0.0-beta.2", "1.0.0-beta.11"},
      {"1.0.0-beta.11", "1.0.0-rc.1"},
      {"1.0.0-rc.1", "1.0.0"},
      {"0.1.5", "0.1.6-rc.1"},
      {"1.0.0-9", "1.0.0-10"},
      {"1.0.0-99999999999999999999", "1.0.0-100000000000000000000"},
      {"1.0.0-Z", "1.0.0-a"},
      {"18446744073709551614.0.0", "18446744073709551615.0.0"},
  };
  // Each pair is checked in both directions and against itself. Numeric prerelease parts compare
  // as numbers even past 64 bits (99999999999999999999 comes before 100000000000000000000). Text
  // parts compare by ASCII, so Z comes before a, and a prerelease comes before its release.
  for (const auto& [low, high] : before) {
    EXPECT_EQ(compare_versions(version(low), version(high)), std::strong_ordering::less)
        << low << " < " << high;
    EXPECT_EQ(compare_versions(version(high), version(low)), std::strong_ordering::greater)
        << high << " > " << low;
    EXPECT_EQ(compare_versions(version(low), version(low)), std::strong_ordering::equal) << low;
  }
}

TEST(UpdaterVersion, BuildDataNeverCounts) {
  EXPECT_EQ(compare_versions(version("1.0.0+build.7"), version("1.0.0")),
            std::strong_ordering::equal);
  EXPECT_EQ(compare_versions(version("1.0.0-rc.1+a"), version("1.0.0-rc.1+b.2")),
            std::strong_ordering::equal);
}

TEST(UpdaterVersion, RefusesWhatIsNotASemanticVersion) {
  for (const char* text :
       {"", "1", "1.0", "1.0.0.0", "v1.0.0", " 1.0.0", "1.0.0 ", "01.0.0", "1.02.0", "1.0.00",
        "-1.0.0", "1.0.x", "1.0.0-", "1.0.0-01", "1.0.0-a..b", "1.0.0-a$", "1.0.0+", "1.0.0+a+b",
        "1.0.0+a..b", "18446744073709551616.0.0", "1..0"}) {
    // 18446744073709551616 is one past the largest uint64_t, so it is refused, while
    // 18446744073709551615 parses in the ordering table.
    EXPECT_FALSE(parse_semantic_version(text).has_value()) << '"' << text << '"';
  }
  const SemanticVersion v = version("1.2.3-alpha-1.0.x7+build-5.003");
  EXPECT_EQ(v.major, 1u);
  EXPECT_EQ(v.minor, 2u);
  EXPECT_EQ(v.patch, 3u);
  // Hyphens stay inside prerelease identifiers. The build part, even with its leading zero, is
  // accepted and is not kept in prerelease.
  EXPECT_EQ(v.prerelease, (std::vector<std::string>{"alpha-1", "0", "x7"}));
}

}  // namespace
}  // namespace vindle
