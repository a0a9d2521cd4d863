#include "lib/first_paint.h"

#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "framework/store_file.h"

namespace vindle {
namespace {

// The theme lies after the data in the saved state, which may run to megabytes: the file is
// walked in pieces, with no copy of it, and a file larger than this is left to the system's theme.
constexpr std::size_t kLargestFileWalked = 64 << 20;

bool asks_dark(std::string_view gtk_theme) {
  // GTK_THEME is a theme name, optionally followed by ":" and a variant ("Adwaita:dark").
  const std::size_t colon = gtk_theme.rfind(':');
  return colon != std::string_view::npos && gtk_theme.substr(colon + 1) == "dark";
}

// Walks JSON text fed a piece at a time for the member "state" › "settings" › "theme". The answer
// counts only once the settings object is whole, so a file cut short in it reads as no theme; the
// rest of the file is not checked (the store's own load judges it). Keys are matched as spelled.
class SavedThemeWalk final {
 public:
  // False once the answer is known.
  bool feed(std::string_view piece) {
    for (const char c : piece) {
      if (!step(c)) return false;
    }
    return true;
  }

  // The theme's text when the settings object was read whole and named one as a string.
  std::optional<std::string> theme() const {
    return settings_closed_ && theme_is_text_ ? std::optional<std::string>(theme_) : std::nullopt;
  }

 private:
  static constexpr std::size_t kLongestName = 16;
  static constexpr std::string_view kPath[] = {"state", "settings"};
  static constexpr std::size_t kSettingsDepth = 3;

  bool step(char c) {
    if (in_string_) return string_step(c);
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') return true;
    if (awaiting_value_) value_starts(c);
    switch (c) {
      case '"':
        in_string_ = true;
        string_is_key_ = expect_key_;
        text_.clear();
        break;
      case '{':
      case '[':
        stack_.push_back(c);
        expect_key_ = c == '{';
        if (c == '{' && opens_on_path_) on_path_ = stack_.size();
        opens_on_path_ = false;
        break;
      case '}':
      case ']':
        if (stack_.empty()) return false;
        if (on_path_ == stack_.size()) {
          if (on_path_ == kSettingsDepth) {
            settings_closed_ = true;
            return false;
          }
          --on_path_;
        }
        stack_.pop_back();
        expect_key_ = false;
        break;
      case ':':
        awaiting_value_ = true;
        break;
      case ',':
        expect_key_ = !stack_.empty() && stack_.back() == '{';
        break;
      default:
        break;
    }
    return true;
  }

  bool string_step(char c) {
    if (escaped_) {
      escaped_ = false;
    } else if (c == '\\') {
      escaped_ = true;
    } else if (c == '"') {
      in_string_ = false;
      if (string_is_key_) key_read();
      if (capturing_) theme_ = text_;
      capturing_ = false;
      expect_key_ = false;
      return true;
    }
    if (text_.size() <= kLongestName) text_ += c;
    return true;
  }

  void key_read() {
    const std::size_t depth = stack_.size();
    member_on_path_ = on_path_ == depth && depth <= std::size(kPath) && text_ == kPath[depth - 1];
    member_is_theme_ = on_path_ == kSettingsDepth && depth == kSettingsDepth && text_ == "theme";
  }

  void value_starts(char c) {
    awaiting_value_ = false;
    opens_on_path_ = member_on_path_ && c == '{';
    if (member_is_theme_) {
      // A repeated key counts with its last value, as the store reads it.
      theme_is_text_ = c == '"';
      capturing_ = theme_is_text_;
      theme_.clear();
    }
    member_on_path_ = member_is_theme_ = false;
  }

  std::vector<char> stack_;
  std::size_t on_path_ = 0;  // the depth of the innermost open object on the path (the root: 1)
  bool in_string_ = false;
  bool escaped_ = false;
  bool string_is_key_ = false;
  bool expect_key_ = false;
  bool awaiting_value_ = false;
  bool member_on_path_ = false;
  bool member_is_theme_ = false;
  bool opens_on_path_ = true;  // the root object is on the path
  bool capturing_ = false;
  bool theme_is_text_ = false;
  bool settings_closed_ = false;
  std::string text_;
  std::string theme_;
};

platform::Rgb surface_of(const SavedThemeWalk& walk, std::string_view gtk_theme) {
  const std::optional<std::string> theme = walk.theme();
  if (theme == "dark") return kDarkSurface;
  if (theme == "light") return kLightSurface;
  return asks_dark(gtk_theme) ? kDarkSurface : kLightSurface;
}

}  // namespace

platform::Rgb surface_for_saved_theme(std::string_view text, std::string_view gtk_theme) {
  SavedThemeWalk walk;
  walk.feed(text);
  return surface_of(walk, gtk_theme);
}

platform::Rgb surface_for_store_file(const std::filesystem::path& path, std::string_view gtk_theme) {
  SavedThemeWalk walk;
  // The store's own open: a FIFO, a folder or a device is refused at once, and the store's load
  // shows the user why in the panel's window.
  const Status walked = scan_store_file(path.parent_path(), path.filename().string(), kLargestFileWalked,
                                        [&walk](std::string_view piece) { return walk.feed(piece); });
  return walked.ok() ? surface_of(walk, gtk_theme) : surface_of(SavedThemeWalk(), gtk_theme);
}

}  // namespace vindle
