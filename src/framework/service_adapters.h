// The program's services behind the framework's service interfaces: the URL opener (GIO, plus the
// click rule every page gets), start at login (an XDG autostart entry), global shortcuts (hot
// keys of the platform) and process restart.
//
// Thread rules: main thread, as every service.
#pragma once

#include <functional>
#include <memory>

#include "framework/opener.h"
#include "framework/service.h"
#include "platform/hotkeys.h"

namespace vindle {

std::unique_ptr<UrlOpenerService> make_url_opener_service(UrlLauncher launch = make_gio_url_launcher());

// Finds the entry of the current user at init; if that fails, each operation fails with why.
std::unique_ptr<AutostartService> make_autostart_service();

// `make_hotkeys` runs at init (the toolkit is up by then).
std::unique_ptr<ShortcutService> make_shortcut_service(
    std::function<std::unique_ptr<platform::Hotkeys>()> make_hotkeys);

// restart() ends the loop with code 0; once it has ended the program starts afresh.
std::unique_ptr<ProcessService> make_process_service();

}  // namespace vindle
