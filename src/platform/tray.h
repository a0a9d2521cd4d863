// Tray: the program's icon in the desktop's notification area, with a tooltip and a menu.
//
// One icon per Tray object, put up once by show() and kept until the object goes. The menu opens
// on the secondary button; choosing an item calls the menu handler with the item's id. Pointer
// events on the icon itself go to the icon handler: at least a click of the primary button, its
// press and its release; other events as far as the desktop reports them (see each backend).
// Every method and every callback runs on the main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/result.h"

namespace vindle::platform {

struct TrayMenuEntry {
  // Empty for a separator.
  std::string id;
  std::string text;
  bool is_separator() const { return id.empty(); }
};

// Straight (not premultiplied) 8-bit RGBA, row after row, no padding.
struct TrayImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> rgba;
};

struct TrayIcon {
  std::string id;
  std::string tooltip;
  TrayImage image;
  std::vector<TrayMenuEntry> menu;
};

enum class PointerButton { kLeft, kRight, kMiddle };
enum class ButtonState { kDown, kUp };

struct TrayPointerEvent {
  enum class Kind { kClick, kDoubleClick, kEnter, kMove, kLeave };
  Kind kind = Kind::kClick;
  // Meaningful for kClick and kDoubleClick.
  PointerButton button = PointerButton::kLeft;
  ButtonState state = ButtonState::kUp;
};

class Tray {
 public:
  using MenuHandler = std::function<void(const std::string& id)>;
  using PointerHandler = std::function<void(const TrayPointerEvent& event)>;

  virtual ~Tray() = default;

  // Puts the icon up with its menu and handlers. Fails, showing nothing, when the icon or its menu
  // cannot be made (an empty or inconsistent image, an entry without text, a second call).
  virtual Status show(const TrayIcon& icon, MenuHandler on_menu, PointerHandler on_pointer) = 0;
};

}  // namespace vindle::platform
