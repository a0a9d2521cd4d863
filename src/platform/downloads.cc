// The download folder from the XDG user directories, and exclusive name reservation.
#include "platform/downloads.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <optional>
#include <system_error>

namespace vindle::platform {
namespace {

// Upper bound on the numbered names tried: once "name (9999)" is taken, the reservation fails.
constexpr int kMaxNumberedNames = 9999;

// XDG_DOWNLOAD_DIR="$HOME/Descargas" or an absolute path; anything else is no setting.
std::optional<std::filesystem::path> user_dirs_download(const std::filesystem::path& file,
                                                        const std::filesystem::path& home) {
  // A missing or unreadable file gives no lines and so no setting. Every matching line is read,
  // and the last one decides, even when it turns the folder off.
  std::ifstream in(file);
  std::string line;
  constexpr std::string_view kKey = "XDG_DOWNLOAD_DIR=\"";
  std::optional<std::filesystem::path> found;
  while (std::getline(in, line)) {
    if (!line.starts_with(kKey) || !line.ends_with('"')) continue;
    const std::string value = line.substr(kKey.size(), line.size() - kKey.size() - 1);
    // With HOME unset, home is empty and "$HOME/Dl" gives the relative path "Dl", which
    // download_directory rejects.
    if (value.starts_with("$HOME/") && value.size() > 6) {
      found = home / value.substr(6);
    } else if (value.starts_with("/")) {
      found = value;
    } else {
      // "$HOME" alone turns the folder off; relative values are not valid.
      found.reset();
    }
  }
  return found;
}

// Puts the number before the last extension: ("vindle.json", 2) gives "vindle (2).json". A leading
// dot is no extension, so ".cfg" gives ".cfg (2)".
std::string numbered(const std::string& name, int number) {
  if (number == 1) return name;
  const std::string suffix = " (" + std::to_string(number) + ")";
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return name + suffix;
  return name.substr(0, dot) + suffix + name.substr(dot);
}

}  // namespace

Result<std::filesystem::path> download_directory(const EnvironmentVariable& environment) {
  const char* home_value = environment("HOME");
  const std::filesystem::path home = home_value != nullptr ? home_value : "";
  const char* config_value = environment("XDG_CONFIG_HOME");
  // A relative XDG_CONFIG_HOME is ignored, and $HOME/.config is used instead.
  std::filesystem::path config =
      config_value != nullptr && config_value[0] == '/' ? config_value : "";
  if (config.empty() && home.is_absolute()) config = home / ".config";
  if (!config.empty()) {
    if (auto chosen = user_dirs_download(config / "user-dirs.dirs", home)) {
      if (chosen->is_absolute()) return *chosen;
    }
  }
  if (!home.is_absolute()) {
    return Result<std::filesystem::path>::failure("no se sabe dónde está la carpeta personal");
  }
  return home / "Downloads";
}

std::string download_file_name(std::string_view suggested) {
  // "a/b\c.txt" keeps "c.txt".
  const size_t slash = suggested.find_last_of("/\\");
  if (slash != std::string_view::npos) suggested.remove_prefix(slash + 1);
  std::string name;
  for (const char c : suggested) {
    const auto byte = static_cast<unsigned char>(c);
    // Bytes 0x80 and above are kept, so UTF-8 names pass unchanged.
    if (byte >= 0x20 && byte != 0x7f) name += c;
  }
  if (name.empty() || name == "." || name == "..") return "descarga";
  return name;
}

Result<std::filesystem::path> reserve_download(const std::filesystem::path& directory,
                                               const std::string& name) {
  using Out = Result<std::filesystem::path>;
  std::error_code error;
  std::filesystem::create_directories(directory, error);
  if (error) return Out::failure(directory.string() + ": " + error.message());
  for (int number = 1; number <= kMaxNumberedNames; ++number) {
    const std::filesystem::path path = directory / numbered(name, number);
    // O_EXCL makes creation fail with EEXIST when the name is taken, so two downloads never get
    // the same path. The descriptor is closed at once, and the empty file stays as the
    // reservation.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return path;
    }
    // Any error other than a taken name ends the search.
    if (errno != EEXIST) return Out::failure(path.string() + ": " + std::strerror(errno));
  }
  return Out::failure(directory.string() + ": no queda ningún nombre libre para " + name);
}

}  // namespace vindle::platform
