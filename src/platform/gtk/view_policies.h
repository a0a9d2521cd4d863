// What every web view of the program allows so the panel keeps its clocks and chimes while it is
// hidden, which is most of the day: full-rate DOM timers in hidden pages (WebKit would otherwise
// align them to a second or more) and audio that starts without a user gesture (a timer's chime
// never has one). Main thread only.
#pragma once

#include <webkit2/webkit2.h>

namespace vindle::platform::gtk {

// Turns off WebKit's throttling of DOM timers (in hidden pages and in general). Features this
// WebKitGTK does not know are left as they are.
void keep_timers_on_time(WebKitSettings* settings);

// New website policies that let pages start audio on their own. The caller owns the reference.
WebKitWebsitePolicies* new_view_policies();

}  // namespace vindle::platform::gtk
