// The URL opener behind the framework operation opener.open_url, and the click rule that sends
// qualifying link clicks of our pages to it.
//
// Only web, mail and telephone addresses leave the program: the scheme (case aside) must be http,
// https, mailto or tel. The address goes to the desktop's default handler as one argument through
// GIO; no shell ever sees it. Main thread only.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "framework/result.h"

namespace vindle {

// Success when `url` may be opened: one of the four schemes with something after it (an http or
// https address needs a host), and no control character anywhere. Otherwise the Spanish error
// the page receives.
Status check_openable_url(std::string_view url);

// Hands one address to the desktop; fails with a text that says why.
using UrlLauncher = std::function<Status(const std::string& url)>;

// The desktop's default handler for the address's scheme, through GIO.
UrlLauncher make_gio_url_launcher();

class Opener final {
 public:
  explicit Opener(UrlLauncher launch);

  // Opens `url` after check_openable_url; the launcher is not called for a refused address.
  Status open_url(const std::string& url) const;

 private:
  UrlLauncher launch_;
};

// The click rule, as a page script that runs after the host object exists (the framework injects
// it with the host script). A click is taken over when it is made with the primary button,
// without Meta or Alt, has not been handled by the page (not default-prevented once it bubbles
// to the window), and lands on or inside a link with an address; the link's target is "_blank"
// or Ctrl or Shift is held; and the address is http, https, mailto or tel. The page then does not
// follow it: the address goes to opener.open_url.
extern const char kOpenerClickScript[];

}  // namespace vindle
