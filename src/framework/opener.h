// The URL opener behind the framework operation opener.open_url. It also takes the links of our
// pages that are not followed inside the view: the web views never navigate away from our own
// scheme, so a click on a link with target "_blank", or with Ctrl or Shift held, reaches the
// opener through the views' navigation policy instead of a script on the page.
//
// Only web, mail and telephone addresses leave the program: the scheme (case aside) must be http,
// https, mailto or tel. The address goes to the desktop's default handler through the platform's
// launcher, as one argument; no shell ever sees it. Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

// Success when `url` may be opened: one of the four schemes with something after it (an http or
// https address needs a host), and no control character anywhere. Otherwise the Spanish error
// the page receives.
Status check_openable_url(std::string_view url);

// Hands one address to the desktop; fails with a text that says why.
using UrlLauncher = std::function<Status(const std::string& url)>;

class Opener final {
 public:
  explicit Opener(UrlLauncher launch);

  // Opens `url` after check_openable_url; the launcher is not called for a refused address.
  Status open_url(const std::string& url) const;

 private:
  UrlLauncher launch_;
};

class UrlOpenerService;

// The framework's "opener" service over `launch`; without one, over the application platform's
// launcher.
std::unique_ptr<UrlOpenerService> make_url_opener_service(UrlLauncher launch = {});

}  // namespace vindle
