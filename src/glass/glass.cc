// The glass decision and its application through the backdrop seam.
#include "glass/glass.h"

#include <charconv>
#include <string>

namespace vindle {
namespace {

using platform::AccentPolicy;
using platform::kAttrCornerPreference;
using platform::kAttrMicaSwitch;
using platform::kAttrSystemBackdropType;
using platform::kBackdropAcrylic;
using platform::kBackdropNone;
using platform::kCornersRound;

// For each feature, a kernel build at or above its threshold chooses the newer call: the
// backdrop-type attribute from kBuildSystemBackdrop, the accent policy from kBuildAccent, the Mica
// switch from kBuildMica.
constexpr std::uint32_t kBuildSystemBackdrop = 22523;
constexpr std::uint32_t kBuildAccent = 17763;
constexpr std::uint32_t kBuildMica = 22000;
constexpr std::uint32_t kLastBuildWithoutAcrylic = 22620;

constexpr std::uint32_t kAccentDisabled = 0;
constexpr std::uint32_t kAccentAcrylicBlur = 4;
constexpr std::uint32_t kAccentFlagsClear = 2;

// Packs the tint into four bytes, red lowest and alpha highest: the dark tint is 18 | 16<<8 |
// 26<<16 | 40<<24, which is 0x281A1012.
std::uint32_t tint(bool dark) {
  const std::uint32_t red = dark ? 18 : 248, green = dark ? 16 : 247, blue = dark ? 26 : 252;
  const std::uint32_t alpha = 40;
  return red | (green << 8) | (blue << 16) | (alpha << 24);
}

bool is_version_char(char c) { return (c >= '0' && c <= '9') || c == '.'; }

std::optional<std::uint32_t> parse_build_part(std::string_view part) {
  if (part.empty()) return std::nullopt;
  std::uint32_t value = 0;
  const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), value);
  if (error != std::errc() || end != part.data() + part.size()) return std::nullopt;
  return value;
}

}  // namespace

// Scans runs of digits and dots and skips runs that do not start with "10.0."; the first matching
// run ends the search whether or not its build part parses. For "[Version 10.0.22631.4602]" the
// run is "10.0.22631.4602", the rest is "22631.4602", and the result is 22631.
std::optional<std::uint32_t> parse_ver_build(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    if (!is_version_char(text[i])) {
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && is_version_char(text[end])) ++end;
    const std::string_view run = text.substr(i, end - i);
    i = end;
    if (run.size() < 5 || !run.starts_with("10.0.")) continue;
    std::string_view rest = run.substr(5);
    return parse_build_part(rest.substr(0, rest.find('.')));
  }
  return std::nullopt;
}

// Without a native window there are no calls at all, not even the corner request; a kernel build
// of 0 skips every clearing and acrylic step and leaves only the round corners.
std::vector<BackdropCall> plan_glass(const GlassFacts& facts, bool dark, bool reduce) {
  std::vector<BackdropCall> calls;
  if (!facts.has_native_window) return calls;
  const std::uint32_t build = facts.kernel_build;
  // Clear acrylic, then the early Mica effect: a later call starts from a clean window.
  if (build >= kBuildSystemBackdrop) {
    calls.push_back(SetAttribute{kAttrSystemBackdropType, kBackdropNone});
  } else if (build >= kBuildAccent) {
    calls.push_back(SetAccent{AccentPolicy{kAccentDisabled, kAccentFlagsClear, 0, 0}});
  }
  if (build >= kBuildSystemBackdrop) {
    calls.push_back(SetAttribute{kAttrSystemBackdropType, kBackdropNone});
  } else if (build >= kBuildMica) {
    calls.push_back(SetAttribute{kAttrMicaSwitch, 0});
  }
  // Acrylic needs a ver build, which is absent when reduced or unreadable. For kernel 22621 with
  // ver 22631, not reduced, the plan is two backdrop-none attributes, then acrylic, then round
  // corners.
  if (!reduce && facts.ver_build && *facts.ver_build > kLastBuildWithoutAcrylic) {
    if (build >= kBuildSystemBackdrop) {
      calls.push_back(SetAttribute{kAttrSystemBackdropType, kBackdropAcrylic});
    } else if (build >= kBuildAccent) {
      calls.push_back(SetAccent{AccentPolicy{kAccentAcrylicBlur, 0, tint(dark), 0}});
    }
  }
  calls.push_back(SetAttribute{kAttrCornerPreference, kCornersRound});
  return calls;
}

void Glass::apply_glass(platform::Backdrop& backdrop, std::string_view window, bool dark,
                        bool reduce) {
  // The kernel build and the native-window check are asked of the backdrop on every call; only the
  // ver build is cached.
  GlassFacts facts{
      .kernel_build = backdrop.kernel_build(),
      .ver_build = reduce ? std::nullopt : ver_build(backdrop),
      .has_native_window = backdrop.has_native_window(window),
  };
  // Calls are issued in plan order; a call that is not a SetAttribute is a SetAccent, the
  // variant's only other alternative.
  for (const BackdropCall& call : plan_glass(facts, dark, reduce)) {
    if (const auto* attribute = std::get_if<SetAttribute>(&call)) {
      backdrop.set_window_attribute(window, attribute->attribute, attribute->value);
    } else {
      backdrop.set_accent_policy(window, std::get<SetAccent>(call).policy);
    }
  }
}

std::optional<std::uint32_t> Glass::ver_build(platform::Backdrop& backdrop) {
  // ver_read_ is set even when parsing gives nothing, so a text without a build is never read
  // again and this Glass never plans acrylic.
  if (!ver_read_) {
    ver_build_ = parse_ver_build(backdrop.version_text());
    ver_read_ = true;
  }
  return ver_build_;
}

}  // namespace vindle
