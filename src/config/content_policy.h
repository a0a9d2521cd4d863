// The content security policy of the pages. Notes arrive from Drive as rich HTML, so the pages
// run only the program's own scripts, talk only to their own scheme and to the Google endpoints
// they use (Drive and its uploads, as configured: loopback servers in tests), show images from
// https and data: addresses, and load no plugin objects, no frames and no base address, and send
// no form anywhere (the navigation policy refuses such a navigation too; the policy stops it in
// the page first). Inline style stays allowed: the editor and the pages' components set styles of
// their own. This policy is the boundary of the bridge: any script it lets run can use the host.
#pragma once

#include <string>

#include "config/runtime_config.h"
#include "framework/asset_provider.h"

namespace vindle {

// The policy for pages served from `assets` under `config`. Beside the scheme's own scripts it
// allows the table's script hashes, so a page whose table carries the hash of an inline script
// (a test's own page) may run it.
std::string content_security_policy(const AssetProvider& assets, const RuntimeConfig& config);

}  // namespace vindle
