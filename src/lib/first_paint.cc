#include "lib/first_paint.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "framework/json_text.h"

namespace vindle {
namespace {

std::optional<std::string_view> member(std::string_view object, std::string_view key) {
  for (const auto& [name, value] : object_members(object)) {
    if (name == key) return value;
  }
  return std::nullopt;
}

bool asks_dark(std::string_view gtk_theme) {
  // GTK_THEME is a theme name, optionally followed by ":" and a variant ("Adwaita:dark").
  const std::size_t colon = gtk_theme.rfind(':');
  return colon != std::string_view::npos && gtk_theme.substr(colon + 1) == "dark";
}

}  // namespace

platform::Rgb surface_for_saved_theme(std::string_view text, std::string_view gtk_theme) {
  const platform::Rgb system = asks_dark(gtk_theme) ? kDarkSurface : kLightSurface;
  // Validated once: the members' texts are parts of it and need no second check.
  if (!validate_json(text).ok()) return system;
  std::optional<std::string_view> value = member(text, "state");
  if (value) value = member(*value, "settings");
  if (value) value = member(*value, "theme");
  if (value == std::optional<std::string_view>("\"dark\"")) return kDarkSurface;
  if (value == std::optional<std::string_view>("\"light\"")) return kLightSurface;
  return system;
}

platform::Rgb surface_for_store_file(const std::filesystem::path& path, std::string_view gtk_theme) {
  std::ifstream file(path, std::ios::binary);
  const std::string text = file ? std::string(std::istreambuf_iterator<char>(file), {}) : std::string();
  return surface_for_saved_theme(text, gtk_theme);
}

}  // namespace vindle
