// Navigation policy of the web views, shared by every backend.
//
// A view may only show documents of our own scheme. Any other navigation is cancelled; addresses
// that a person may reasonably mean to open (web pages, mail, phone numbers) go to the system
// opener instead, everything else is dropped.
#pragma once

#include <string_view>

namespace vindle::platform {

inline constexpr std::string_view kPageOrigin = "vindle://localhost";
inline constexpr std::string_view kPageScheme = "vindle";

enum class NavigationDecision {
  kAllow,         // our scheme and host: load it in the view
  kOpenExternal,  // cancel, hand the address to the system opener
  kBlock,         // cancel, do nothing else
};

NavigationDecision decide_navigation(std::string_view url);

// True for "vindle://localhost/..." (and the bare origin). Case of scheme and host is ignored.
bool is_page_url(std::string_view url);

// True for http:, https:, mailto: and tel: addresses (scheme case ignored).
bool is_openable_url(std::string_view url);

}  // namespace vindle::platform
