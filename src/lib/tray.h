// The tray icon and its menu, built once by the setup hook, and the two handlers that turn what
// the user does there into the event "tray" for the pages.
//
// The menu, in order: "toggle" "Mostrar u ocultar Vindle", "quick" "Captura rápida", "note"
// "Nueva nota", a separator, "pause" "Pausar o reanudar sincronización", "settings" "Ajustes", a
// separator, "quit" "Salir de Vindle". Only quitting is handled natively; every other choice, and
// a left click on the icon, reaches the pages as "tray" with the id ("toggle" for the click).
// Everything here runs on the main thread.
#pragma once

#include <functional>
#include <nlohmann/json.hpp>
#include <string>

#include "base/result.h"
#include "framework/app.h"
#include "platform/tray.h"

namespace vindle {

using platform::ButtonState;
using platform::PointerButton;
using platform::Tray;
using platform::TrayIcon;
using platform::TrayImage;
using platform::TrayMenuEntry;
using platform::TrayPointerEvent;

inline constexpr char kTrayEvent[] = "tray";

// What the tray's handlers ask of the application.
struct TrayActions {
  // Shows the panel window without activating it, restores it when minimised and gives it the
  // keyboard focus; every failure, a missing window included, is ignored.
  std::function<void()> show_main_window;
  // The quit path: releases the panel's application-bar registration and asks the loop to end
  // with code 0.
  std::function<void()> quit;
  // Sends an event to every web view; a failure to send is ignored.
  std::function<void(const std::string& event, const nlohmann::ordered_json& payload)> emit;
};

// The 64 x 64 image: a violet (106, 31, 240) rounded speech bubble with two white upright bars as
// eyes, on a transparent background. Drawn here, so it needs no file.
TrayImage draw_tray_image();

// The icon as the tray shows it: id "vindle", tooltip "Vindle", the image and the menu.
TrayIcon vindle_tray_icon();

// "quit" runs the quit path and sends nothing; "quick" only sends "tray" "quick"; every other id
// shows the panel first and then sends "tray" with the id.
void handle_tray_menu_event(const TrayActions& actions, const std::string& id);

// A release of the left button sends "tray" "toggle" without showing the panel; every other
// pointer event does nothing.
void handle_tray_icon_event(const TrayActions& actions, const TrayPointerEvent& event);

// Puts up the icon with its menu and both handlers. An error is the setup hook's error.
Status build_tray(Tray& tray, TrayActions actions);

// The same on the application's platform tray: the panel is brought forward through
// bring_panel_forward, quitting is the quit path, and events go to every view.
Status build_tray(App& app);

}  // namespace vindle
