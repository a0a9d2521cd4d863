// The glass backdrop of the panel window: which backdrop attributes to ask for on which Windows
// build, and applying that plan through the backdrop seam.
//
// The decision is pure (parse_ver_build, plan_glass) and tested as tables. Glass applies it through
// the platform's backdrop and reads the build from the "ver" text once, the first time a call is
// not reduced; a reduced call never reads it (so it never starts a process). The App owns one
// Glass as a managed state, so what it remembers lives and ends with that App. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/backdrop.h"

namespace vindle {

// The build number of the first run of digits and dots (at least 5 long) that starts with
// "10.0.": its third dot-separated part as an unsigned 32-bit decimal number.
// Nothing when there is no such run or its third part is not a number; later runs never count.
std::optional<std::uint32_t> parse_ver_build(std::string_view ver_output);

struct SetAttribute {
  std::uint32_t attribute;
  std::uint32_t value;
  friend bool operator==(const SetAttribute&, const SetAttribute&) = default;
};
struct SetAccent {
  platform::AccentPolicy policy;
  friend bool operator==(const SetAccent&, const SetAccent&) = default;
};
using BackdropCall = std::variant<SetAttribute, SetAccent>;

struct GlassFacts {
  std::uint32_t kernel_build = 0;          // 0: not Windows
  std::optional<std::uint32_t> ver_build;  // only looked at when not reduced
  bool has_native_window = true;
};

// The calls, in order, that put the glass on a window: clear the backdrop, clear the early Mica
// effect, then (unless reduced, and only above build 22620) acrylic, then round corners.
std::vector<BackdropCall> plan_glass(const GlassFacts& facts, bool dark, bool reduce);

class Glass final {
 public:
  // `backdrop` is the one platform's backdrop, the same on every call.
  void apply_glass(platform::Backdrop& backdrop, std::string_view window, bool dark, bool reduce);

 private:
  std::optional<std::uint32_t> ver_build(platform::Backdrop& backdrop);

  bool ver_read_ = false;
  std::optional<std::uint32_t> ver_build_;
};

}  // namespace vindle
