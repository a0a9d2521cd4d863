// The seam to the window manager's backdrop: the window attributes and accent policy that give a
// window its system backdrop and rounded corners, and the two facts about the system that the
// glass decision needs. The decision itself lives above the seam (glass/glass.h).
//
// Windows are named by their label ("main", "popup", ...). All calls come from the main thread.
// Every setter is best effort: its outcome is never looked at.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace vindle::platform {

// Attribute numbers and values of the window manager, as the Windows SDK numbers them.
inline constexpr std::uint32_t kAttrSystemBackdropType = 38;
inline constexpr std::uint32_t kAttrMicaSwitch = 1029;
inline constexpr std::uint32_t kAttrCornerPreference = 33;
inline constexpr std::uint32_t kBackdropNone = 1;
inline constexpr std::uint32_t kBackdropAcrylic = 3;
inline constexpr std::uint32_t kCornersRound = 2;

// The accent policy of the composition attribute 19: four 32-bit fields in this order.
struct AccentPolicy {
  std::uint32_t accent_state = 0;
  std::uint32_t accent_flags = 0;
  std::uint32_t gradient_color = 0;  // red in the lowest byte, then green, blue, alpha
  std::uint32_t animation_id = 0;

  friend bool operator==(const AccentPolicy&, const AccentPolicy&) = default;
};

class Backdrop {
 public:
  virtual ~Backdrop() = default;

  // The text the system's "ver" command prints; empty where there is none or it cannot run.
  // May start a process: callers read it once and keep the result.
  virtual std::string version_text() = 0;
  // The running Windows build (the kernel's own record); 0 where the system is not Windows.
  virtual std::uint32_t kernel_build() = 0;
  // Whether the window exists with a native window the attributes can be set on.
  virtual bool has_native_window(std::string_view window) = 0;
  virtual void set_window_attribute(std::string_view window, std::uint32_t attribute,
                                    std::uint32_t value) = 0;
  virtual void set_accent_policy(std::string_view window, const AccentPolicy& policy) = 0;
};

// The lines both backends log for their calls, so a test reads one format whichever it drives:
// "attribute main 38 3" and "accent main 4 2 01020304 0" (the colour as eight hex digits).
std::string attribute_call_line(std::string_view window, std::uint32_t attribute,
                                std::uint32_t value);
std::string accent_call_line(std::string_view window, const AccentPolicy& policy);

}  // namespace vindle::platform
