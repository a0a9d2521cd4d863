// The call log lines shared by the backdrop backends.
#include "platform/backdrop.h"

#include <cstdio>

namespace vindle::platform {

// The fields are joined by single spaces and written in decimal.
std::string attribute_call_line(std::string_view window, std::uint32_t attribute,
                                std::uint32_t value) {
  return "attribute " + std::string(window) + " " + std::to_string(attribute) + " " +
         std::to_string(value);
}

// The colour is written as eight zero-padded uppercase hex digits, so 0x01020304 gives "01020304";
// the 16-byte buffer holds them and the terminator.
std::string accent_call_line(std::string_view window, const AccentPolicy& policy) {
  char colour[16];
  std::snprintf(colour, sizeof colour, "%08X", policy.gradient_color);
  return "accent " + std::string(window) + " " + std::to_string(policy.accent_state) + " " +
         std::to_string(policy.accent_flags) + " " + colour + " " +
         std::to_string(policy.animation_id);
}

}  // namespace vindle::platform
