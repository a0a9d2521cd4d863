// The simulated tray and hot keys: what a test drives as the user would (choose a menu item,
// press a combination). The simulated platform owns one of each (sim_platform.h); the factories
// serve tests of the framework parts that use them alone.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/hotkeys.h"
#include "platform/tray.h"

namespace vindle::platform {

// The simulated tray for tests: keeps what was put up and lets a test act as the user.
class SimTray : public Tray {
 public:
  // What show() put up, or nothing before it.
  virtual const std::optional<TrayIcon>& icon() const = 0;
  // Chooses the menu item `id` as a user would; false when the menu has no such item.
  virtual bool choose(const std::string& id) = 0;
  // A pointer event on the icon; false before show().
  virtual bool point(const TrayPointerEvent& event) = 0;
};

// The simulated hot keys for tests: combinations that "another program" holds can be declared,
// and a press can be sent as a user would.
class SimHotkeys : public Hotkeys {
 public:
  // From now on binding `keystring` fails as if another program held it.
  virtual void hold_elsewhere(const std::string& keystring) = 0;
  // Runs the press handler of `keystring`; returns false when nothing is bound to it.
  virtual bool press(const std::string& keystring) = 0;
  virtual bool is_bound(const std::string& keystring) const = 0;
};

std::unique_ptr<SimTray> make_sim_tray();
std::unique_ptr<SimHotkeys> make_sim_hotkeys();

}  // namespace vindle::platform
