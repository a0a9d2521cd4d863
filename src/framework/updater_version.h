// Semantic versions (semver.org 2.0.0) and their order, as the updater compares the published
// version with the running one.
//
// Text form: MAJOR.MINOR.PATCH, then an optional pre-release "-id.id…" and optional build data
// "+id.id…". Numbers have no leading zeros; identifiers are [0-9A-Za-z-]. Order: by the three
// numbers, then a version with a pre-release comes before the same version without one, and
// pre-releases compare identifier by identifier (numbers numerically and below names, names by
// ASCII, a longer list after its own prefix). Build data never counts. Thread rules: none (pure).
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vindle {

struct SemanticVersion {
  std::uint64_t major = 0;
  std::uint64_t minor = 0;
  std::uint64_t patch = 0;
  std::vector<std::string> prerelease;  // empty for a release
};

// Nothing when `text` is not a semantic version (a leading "v" is not accepted).
std::optional<SemanticVersion> parse_semantic_version(std::string_view text);

std::strong_ordering compare_versions(const SemanticVersion& a, const SemanticVersion& b);

}  // namespace vindle
