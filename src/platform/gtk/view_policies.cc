// See view_policies.h.
#include "platform/gtk/view_policies.h"

#include <array>
#include <cstring>
#include <string>

#include "base/log.h"

namespace vindle::platform::gtk {
namespace {

// Both identifiers are looked up: the first names throttling in hidden pages, the second
// throttling in general, and each one this WebKit lists is turned off.
constexpr std::array<const char*, 2> kTimerThrottling = {"HiddenPageDOMTimerThrottling",
                                                         "DOMTimersThrottling"};

}  // namespace

void keep_timers_on_time(WebKitSettings* settings) {
#if WEBKIT_CHECK_VERSION(2, 42, 0)
  // The list is a reference of our own, released once both names have been searched.
  WebKitFeatureList* features = webkit_settings_get_all_features();
  for (const char* wanted : kTimerThrottling) {
    bool found = false;
    // A linear search for each wanted name; the first feature with that identifier is disabled and
    // the search stops there.
    for (gsize i = 0; i < webkit_feature_list_get_length(features); ++i) {
      WebKitFeature* feature = webkit_feature_list_get(features, i);
      if (std::strcmp(webkit_feature_get_identifier(feature), wanted) != 0) continue;
      webkit_settings_set_feature_enabled(settings, feature, FALSE);
      found = true;
      break;
    }
    // A missing name is only logged at debug level, and that feature stays as WebKit set it.
    if (!found)
      log_debug(std::string("WebKit has no feature ") + wanted + "; timers keep its pace");
  }
  webkit_feature_list_unref(features);
#else
  (void)settings;
  log_debug("this WebKitGTK cannot turn off timer throttling; hidden pages run slower timers");
#endif
}

WebKitWebsitePolicies* new_view_policies() {
  // Only autoplay is set; the policy name and value pairs end with nullptr.
  return webkit_website_policies_new_with_policies("autoplay", WEBKIT_AUTOPLAY_ALLOW, nullptr);
}

}  // namespace vindle::platform::gtk
