// Exec-line quoting, the entry's text and its atomic replacement on disk.
#include "framework/autostart.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <utility>

#include "framework/process.h"
#include "framework/service.h"

namespace vindle {
namespace {

// Any of these characters, or an empty argument, makes quote_exec_argument wrap the argument in
// double quotes.
constexpr std::string_view kReserved = " \t\n\"'\\><~|&;$*?#()`";
constexpr char kEntryName[] = "vindle.desktop";

// The lead byte sets how many continuation bytes follow and the smallest code point allowed for
// that length, so overlong forms, surrogates and values above U+10FFFF are refused; C3 A9 gives
// (0x03 << 6) | 0x29 = 0xE9, above 0x80, accepted.
bool valid_utf8(std::string_view text) {
  size_t i = 0;
  while (i < text.size()) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    size_t extra;
    unsigned int min;
    if (c < 0x80) {
      ++i;
      continue;
    } else if ((c & 0xE0) == 0xC0) {
      extra = 1, min = 0x80;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2, min = 0x800;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3, min = 0x10000;
    } else {
      return false;
    }
    // Refuses a sequence cut short by the end of the text.
    if (i + extra >= text.size()) return false;
    // Keeps the lead byte's payload bits: mask 0x1F, 0x0F or 0x07 for two, three or four bytes.
    unsigned int code = c & (0x3F >> extra);
    for (size_t k = 1; k <= extra; ++k) {
      unsigned char next = static_cast<unsigned char>(text[i + k]);
      if ((next & 0xC0) != 0x80) return false;
      code = (code << 6) | (next & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// The escapes of a desktop-entry string value, applied over the quoted Exec line.
std::string escape_string_value(std::string_view value) {
  std::string out;
  for (char c : value) {
    switch (c) {
      case '\\':
        out += "\\\\";
        break;
      case '\n':
        out += "\\n";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\r':
        out += "\\r";
        break;
      default:
        out += c;
    }
  }
  return out;
}

std::string errno_text() { return std::strerror(errno); }

// Creates `dir` and its missing parents with mode 0700.
Status make_directories(const std::string& dir) {
  // Creates each prefix ending before a "/" after the first character, then the whole path once
  // find gives npos; for "/h/u/.config/autostart" it tries /h, /h/u, /h/u/.config and the full
  // path, treating EEXIST as success.
  for (size_t slash = dir.find('/', 1);; slash = dir.find('/', slash + 1)) {
    std::string prefix = dir.substr(0, slash);
    if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
      return Status::failure(prefix + ": " + errno_text());
    }
    if (slash == std::string::npos) return ok_status();
  }
}

// Writes into a temporary file beside the target and renames it over the target, so readers see
// the old entry or the new one; every failure after mkstemp removes the temporary file.
Status write_atomically(const std::string& path, const std::string& text) {
  std::string dir = path.substr(0, path.rfind('/'));
  if (Status made = make_directories(dir); !made) return made;
  std::string temp = path + ".XXXXXX";
  // mkstemp replaces the XXXXXX in place, so temp names the real file from here on.
  int fd = mkstemp(temp.data());
  if (fd < 0) return Status::failure(dir + ": " + errno_text());
  auto fail = [&](std::string why) {
    close(fd);
    unlink(temp.c_str());
    return Status::failure(std::move(why));
  };
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    // A write interrupted by a signal is retried, and a partial write advances done until every
    // byte is out.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return fail(temp + ": " + errno_text());
    done += static_cast<size_t>(n);
  }
  // The entry is made 0644 and synced before the rename, so the new name never points at content
  // still unwritten.
  if (fchmod(fd, 0644) != 0 || fsync(fd) != 0) return fail(temp + ": " + errno_text());
  if (close(fd) != 0) {
    unlink(temp.c_str());
    return Status::failure(temp + ": " + errno_text());
  }
  // The temporary file sits in the target's directory, which keeps rename on one filesystem and so
  // atomic.
  if (rename(temp.c_str(), path.c_str()) != 0) {
    std::string why = path + ": " + errno_text();
    unlink(temp.c_str());
    return Status::failure(why);
  }
  // Syncing the directory makes the rename itself durable; a failure here is not reported because
  // the entry is already in place.
  int dir_fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    fsync(dir_fd);
    close(dir_fd);
  }
  return ok_status();
}

// Adapts Autostart to the service interface, building a fresh Autostart through entry_ at every
// call and passing on its error when it cannot be made.
class StartAtLogin final : public AutostartService {
 public:
  explicit StartAtLogin(std::function<Result<Autostart>()> entry) : entry_(std::move(entry)) {}

  Result<bool> is_enabled() override {
    Result<Autostart> entry = entry_();
    if (!entry) return Result<bool>::failure(entry.error());
    return entry.value().is_enabled();
  }
  Status enable() override {
    Result<Autostart> entry = entry_();
    return entry ? entry.value().enable() : Status::failure(entry.error());
  }
  Status disable() override {
    Result<Autostart> entry = entry_();
    return entry ? entry.value().disable() : Status::failure(entry.error());
  }

 private:
  std::function<Result<Autostart>()> entry_;
};

// HOME is used only when absolute; otherwise the password database entry of the real user, and "/"
// when there is none.
std::string home_directory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] == '/') return home;
  const passwd* entry = getpwuid(getuid());
  return entry != nullptr && entry->pw_dir != nullptr ? entry->pw_dir : "/";
}

}  // namespace

std::string quote_exec_argument(std::string_view argument) {
  std::string quoted;
  bool needs_quotes =
      argument.empty() || argument.find_first_of(kReserved) != std::string_view::npos;
  if (needs_quotes) quoted += '"';
  for (char c : argument) {
    if (needs_quotes && (c == '"' || c == '`' || c == '$' || c == '\\')) quoted += '\\';
    quoted += c;
    if (c == '%') quoted += '%';
  }
  if (needs_quotes) quoted += '"';
  return quoted;
}

Result<std::string> desktop_entry_text(std::string_view program) {
  auto refuse = [](std::string why) {
    return Result<std::string>::failure(
        "La ruta del programa no sirve para el inicio automático: " + why);
  };
  // The checks run in this order and the first one that fails gives the message.
  if (program.empty() || program[0] != '/') return refuse("no es absoluta");
  if (!valid_utf8(program)) return refuse("no está en UTF-8");
  if (program.find('=') != std::string_view::npos) return refuse("contiene \"=\"");
  for (char c : program) {
    unsigned char u = static_cast<unsigned char>(c);
    // Tab, newline and carriage return pass because escape_string_value writes them as \t, \n and
    // \r; other bytes below 0x20 and DEL are refused.
    if ((u < 0x20 && c != '\t' && c != '\n' && c != '\r') || u == 0x7F) {
      return refuse("contiene caracteres de control");
    }
  }
  // Quoting comes first and the string-value escapes are applied on top, so a backslash added by
  // quoting is itself doubled.
  std::string exec = quote_exec_argument(program) + " " + quote_exec_argument(kAutostartArgument);
  return "[Desktop Entry]\n"
         "Type=Application\n"
         "Version=1.0\n"
         "Name=Vindle\n"
         "Comment=Listas, notas y tareas en un panel lateral\n"
         "Exec=" +
         escape_string_value(exec) +
         "\n"
         "Terminal=false\n"
         "X-GNOME-Autostart-enabled=true\n";
}

std::string autostart_entry_path() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Trailing slashes are trimmed so "/x/cfg//" yields "/x/cfg/autostart/vindle.desktop"; a base of
  // "/" alone is kept.
  std::string base = config != nullptr && config[0] == '/' ? config : home_directory() + "/.config";
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return base + "/autostart/" + kEntryName;
}

Autostart::Autostart(std::string entry_path, std::string program)
    : entry_path_(std::move(entry_path)), program_(std::move(program)) {}

Result<Autostart> Autostart::for_current_user() {
  Result<std::string> program = own_executable_path();
  if (!program) return Result<Autostart>::failure(program.error());
  return Autostart(autostart_entry_path(), std::move(program).value());
}

// A missing file means disabled and any other access error is reported; only the [Desktop Entry]
// group is read, with keys and values trimmed of spaces and tabs, and an entry with neither skip
// key counts as enabled.
Result<bool> Autostart::is_enabled() const {
  auto unreadable = [this](std::string why) {
    return Result<bool>::failure("No se pudo leer el inicio automático: " + entry_path_ + ": " +
                                 why);
  };
  if (access(entry_path_.c_str(), F_OK) != 0) {
    if (errno == ENOENT) return false;
    return unreadable(errno_text());
  }
  std::ifstream in(entry_path_);
  if (!in) return unreadable("no se puede abrir");
  bool in_main_group = false;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line[0] == '[') {
      in_main_group = line == "[Desktop Entry]";
      continue;
    }
    if (!in_main_group) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    auto trim = [](std::string s) {
      size_t b = s.find_first_not_of(" \t"), e = s.find_last_not_of(" \t");
      return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
    };
    std::string key = trim(line.substr(0, eq)), value = trim(line.substr(eq + 1));
    if ((key == "Hidden" && value == "true") ||
        (key == "X-GNOME-Autostart-enabled" && value == "false")) {
      return false;
    }
  }
  return true;
}

Status Autostart::enable() const {
  Result<std::string> text = desktop_entry_text(program_);
  if (!text) return Status::failure(text.error());
  Status written = write_atomically(entry_path_, text.value());
  if (!written)
    return Status::failure("No se pudo activar el inicio automático: " + written.error());
  return ok_status();
}

Status Autostart::disable() const {
  // ENOENT counts as success, so disabling twice, or with no entry, succeeds.
  if (unlink(entry_path_.c_str()) != 0 && errno != ENOENT) {
    return Status::failure("No se pudo desactivar el inicio automático: " + entry_path_ + ": " +
                           errno_text());
  }
  return ok_status();
}

std::unique_ptr<AutostartService> make_autostart_service(std::function<Result<Autostart>()> entry) {
  return std::make_unique<StartAtLogin>(std::move(entry));
}

}  // namespace vindle
