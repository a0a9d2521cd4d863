// The navigation decision as a pure function of what the view reports.
#include "platform/navigation.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace vindle::platform {
namespace {

bool starts_with_nocase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  return std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

bool is_page_url(std::string_view url) {
  if (!starts_with_nocase(url, kPageOrigin)) return false;
  // "vindle://localhost.evil/" or "vindle://localhost:81/" are other origins.
  const std::string_view rest = url.substr(kPageOrigin.size());
  return rest.empty() || rest.front() == '/' || rest.front() == '?' || rest.front() == '#';
}

bool is_openable_url(std::string_view url) {
  constexpr std::array<std::string_view, 4> kSchemes = {"http://", "https://", "mailto:", "tel:"};
  return std::any_of(kSchemes.begin(), kSchemes.end(),
                     [&](std::string_view scheme) { return starts_with_nocase(url, scheme); });
}

bool is_own_blob_url(std::string_view url) {
  constexpr std::string_view kBlob = "blob:";
  return starts_with_nocase(url, kBlob) && is_page_url(url.substr(kBlob.size()));
}

NavigationDecision decide_navigation(const NavigationRequest& request) {
  const std::string_view url = request.url;
  // Our pages never open windows of their own: a new window of our scheme is not followed.
  if (is_page_url(url)) {
    return request.new_window ? NavigationDecision::kBlock : NavigationDecision::kAllow;
  }
  if (is_own_blob_url(url)) return NavigationDecision::kDownload;
  if (request.user_link_click && is_openable_url(url)) return NavigationDecision::kOpenExternal;
  return NavigationDecision::kBlock;
}

}  // namespace vindle::platform
