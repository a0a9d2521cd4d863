// The real backend: GTK 3 on X11 with one WebKitGTK web view per window.
//
// Run with GDK_SCALE=1: the toolkit then works in physical pixels, and the per-monitor scale table
// (VINDLE_SCALES, see platform/scale_table.h) gives each monitor its real scale, applied as the
// page zoom of the windows on it.
//
// Thread rules: create the platform on the thread that will run its loop.
#pragma once

#include <chrono>
#include <memory>

#include "base/result.h"
#include "platform/platform.h"

namespace vindle::platform {

// Fails when no display can be opened or the scale table does not parse.
Result<std::unique_ptr<Platform>> make_gtk_platform();

// The parts of the platform made alone, for the backend's own tests.

// The tray: a StatusNotifierItem with its menu served over D-Bus as com.canonical.dbusmenu while
// a StatusNotifierWatcher holds it, an XEmbed icon (shown by system trays such as trayer) while
// none does. Make it after the toolkit is initialised.
std::unique_ptr<Tray> make_gtk_tray();

// Global keys on the X11 display (keybinder); may be made before the toolkit is initialised, but
// binds only after.
std::unique_ptr<Hotkeys> make_gtk_hotkeys();

// The desktop keyring through libsecret (the Secret Service on the session bus). Items carry the
// attributes "service" and "user" and the label "USER.SERVICE". Needs no display and no running
// GTK loop: each call waits on a main context of its own.
std::unique_ptr<CredentialStore> make_libsecret_credential_store(
    std::chrono::milliseconds timeout = kCredentialTimeout);

// The desktop's default handlers through GIO (mimeapps.list); needs no display.
std::unique_ptr<Launcher> make_gio_launcher();

}  // namespace vindle::platform
