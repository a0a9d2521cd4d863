// Navigation policy of the web views, shared by every backend.
//
// A view may only show documents of our own scheme. Blob addresses that our own pages made are
// saved as downloads (the pages' exports). Any other navigation is cancelled; only a link that a
// person clicked hands its address to the system opener, and only a web, mail or phone address.
// A frame's own load, a script's navigation and a form submission out of the scheme are
// cancelled silently, so a page cannot open the browser without a click.
#pragma once

#include <string>
#include <string_view>

namespace vindle::platform {

inline constexpr std::string_view kPageOrigin = "vindle://localhost";
inline constexpr std::string_view kPageScheme = "vindle";

// What a web view tells about a navigation it asks the program to decide.
struct NavigationRequest {
  std::string url;
  // A person clicked a link: the view reports a link click made with a user gesture.
  bool user_link_click = false;
  // The navigation asks for a new window (a link with target "_blank", window.open()).
  bool new_window = false;
};

enum class NavigationDecision {
  kAllow,         // our scheme and host: load it in the view
  kDownload,      // a blob of our own pages: save it as a download
  kOpenExternal,  // cancel, hand the address to the system opener
  kBlock,         // cancel, do nothing else
};

NavigationDecision decide_navigation(const NavigationRequest& request);

// True for "vindle://localhost/..." (and the bare origin). Case of scheme and host is ignored.
bool is_page_url(std::string_view url);

// True for "blob:vindle://localhost/...": an object address that one of our pages created.
bool is_own_blob_url(std::string_view url);

// True for http:, https:, mailto: and tel: addresses (scheme case ignored).
bool is_openable_url(std::string_view url);

}  // namespace vindle::platform
