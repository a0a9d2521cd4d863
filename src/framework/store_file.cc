#include "framework/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "base/log.h"
#include "framework/json_text.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

Status ensure_directory(const fs::path& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return Status::failure("cannot create " + directory.string() + ": " + ec.message());
  // Only the directory we own is narrowed; its parents are the user's business.
  if (::chmod(directory.c_str(), 0700) != 0) {
    return Status::failure(errno_text("chmod " + directory.string()));
  }
  return ok_status();
}

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::failure(std::strerror(errno));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

// Lays `entries` out into `fd` a piece at a time.
Status write_entries(int fd, const StoreEntries& entries, const LaidOutValues& laid_out) {
  constexpr std::size_t kChunk = 1 << 20;
  std::string out;
  Status status = ok_status();
  const auto drain = [&](std::string& piece) {
    status = write_all(fd, piece);
    piece.clear();
    return status.ok();
  };
  out += entries.empty() ? "{" : "{\n  ";
  for (std::size_t i = 0; i < entries.size() && status.ok(); ++i) {
    if (i > 0) out += ",\n  ";
    out += json_string_literal(entries[i].key);
    out += ": ";
    if (auto ready = laid_out.find(entries[i].json); ready != laid_out.end()) {
      if (drain(out)) status = write_all(fd, ready->second);
    } else {
      append_pretty_json(*entries[i].json, 1, out, kChunk, drain);
    }
  }
  out += entries.empty() ? "}\n" : "\n}\n";
  if (status.ok()) drain(out);
  return status;
}

// Writes `entries` to a temporary file, flushes it and renames it over `name`.
Status replace_file(const fs::path& directory, const std::string& name, const StoreEntries& entries,
                    const LaidOutValues& laid_out) {
  std::string temp = (directory / ("." + name + std::string(kTempMarker) + "XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Status::failure(errno_text("cannot create a file in " + directory.string()));
  // mkstemp made the file 0600.
  Status status = write_entries(fd, entries, laid_out);
  if (status.ok() && ::fsync(fd) != 0) status = Status::failure(errno_text("fsync"));
  if (::close(fd) != 0 && status.ok()) status = Status::failure(errno_text("close"));
  const fs::path target = directory / name;
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    status = Status::failure(errno_text("rename"));
  }
  if (!status.ok()) {
    ::unlink(temp.c_str());
    return status;
  }
  // The rename is durable only once the directory itself is flushed.
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return Status::failure(errno_text("open " + directory.string()));
  const bool flushed = ::fsync(dir_fd) == 0;
  const int error = errno;
  ::close(dir_fd);
  if (!flushed) {
    errno = error;
    return Status::failure(errno_text("fsync " + directory.string()));
  }
  return ok_status();
}

// Gives `file` a second name "FILE.MARKER-YYYYMMDDTHHMMSSZ" (with a counter when that exists) that
// never replaces another file. A save renames a new file over the store's name, so the second name
// keeps the original contents.
Result<fs::path> link_aside(const fs::path& file, std::string_view marker) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string aside = file.string() + "." + std::string(marker) + "-" + stamp;
    if (attempt > 0) aside += "-" + std::to_string(attempt);
    // link() fails when the target exists, so nothing is overwritten.
    if (::link(file.c_str(), aside.c_str()) == 0) return fs::path(aside);
    if (errno != EEXIST) {
      return Result<fs::path>::failure(errno_text("cannot keep a copy of " + file.string()));
    }
  }
  return Result<fs::path>::failure("cannot keep a copy of " + file.string());
}

// Renames an unreadable store file out of the way without ever replacing another file.
Result<fs::path> move_aside(const fs::path& file) {
  Result<fs::path> aside = link_aside(file, "corrupt");
  if (!aside.ok()) return aside;
  ::unlink(file.c_str());
  log_warning("settings store " + file.string() + " did not parse; kept as " +
              aside.value().string() + ", starting empty");
  return aside;
}

Result<std::string> read_whole_file(const fs::path& file) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Result<std::string>::failure(errno_text("cannot read " + file.string()));
  std::string text;
  struct stat info {};
  if (::fstat(fd, &info) == 0 && info.st_size > 0) text.reserve(static_cast<std::size_t>(info.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      const std::string error = errno_text("cannot read " + file.string());
      ::close(fd);
      return Result<std::string>::failure(error);
    }
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  ::close(fd);
  return text;
}

bool is_interrupted_write(std::string_view file_name) {
  if (file_name.size() < 1 + kTempMarker.size() + kTempSuffixLength || file_name[0] != '.') {
    return false;
  }
  const std::string_view suffix = file_name.substr(file_name.size() - kTempSuffixLength);
  for (const char c : suffix) {
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  }
  const std::string_view rest = file_name.substr(0, file_name.size() - kTempSuffixLength);
  if (!rest.ends_with(kTempMarker)) return false;
  const std::string_view store = rest.substr(1, rest.size() - 1 - kTempMarker.size());
  return check_store_name(store).ok();
}

}  // namespace

fs::path default_store_directory(std::string_view identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return fs::path(data_home) / identifier;
  const char* home = std::getenv("HOME");
  return fs::path(home && home[0] ? home : "/") / ".local" / "share" / identifier;
}

Status check_store_name(std::string_view name) {
  const bool bad = name.empty() || name == "." || name.size() > 200 ||
                   name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                   name.find("..") != std::string_view::npos;
  if (bad) {
    return Status::failure("invalid store name \"" + std::string(name) +
                           "\": a bare file name is expected");
  }
  return ok_status();
}

Result<StoreFileContents> read_store_file(const fs::path& directory, std::string_view name) {
  using Out = Result<StoreFileContents>;
  const fs::path file = directory / name;
  std::error_code ec;
  if (!fs::exists(file, ec) && !ec) return StoreFileContents{};
  Result<std::string> text = read_whole_file(file);
  if (!text.ok()) return Out::failure(text.error());
  const std::string_view json = text.value();
  const std::size_t first = json.find_first_not_of(" \t\r\n");
  const bool readable = validate_json(json).ok() && json[first] == '{';
  if (!readable) {
    Result<fs::path> aside = move_aside(file);
    if (!aside.ok()) return Out::failure(aside.error());
    return StoreFileContents{{}, aside.value()};
  }
  // Compacted in the buffer it was read into, and the largest value (a document of megabytes)
  // keeps that buffer: a fresh one of that size costs more in page faults than reading the file.
  std::string& whole = text.value();
  compact_json_in_place(whole);
  std::vector<std::pair<std::string, std::string_view>> members = object_members(whole);
  std::vector<StoreValue> values(members.size());
  std::size_t largest = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (members[i].second.size() > members[largest].second.size()) largest = i;
  }
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i != largest) values[i] = std::make_shared<const std::string>(members[i].second);
  }
  // Last, since it moves the text the other values were read from.
  if (!members.empty()) {
    const std::string_view value = members[largest].second;
    const std::size_t from = static_cast<std::size_t>(value.data() - whole.data());
    const std::size_t size = value.size();
    whole.erase(0, from);
    whole.resize(size);
    values[largest] = std::make_shared<const std::string>(std::move(whole));
  }
  StoreFileContents contents;
  bool repeated = false;
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::string& key = members[i].first;
    // A repeated key keeps its last value, in the place of its first.
    auto same = std::find_if(contents.entries.begin(), contents.entries.end(),
                             [&](const StoreEntry& e) { return e.key == key; });
    if (same != contents.entries.end()) {
      same->json = std::move(values[i]);
      repeated = true;
    } else {
      contents.entries.push_back({std::move(key), std::move(values[i])});
    }
  }
  // The earlier values of a repeated key would be gone at the next save: the file is kept first.
  if (repeated) {
    Result<fs::path> copy = copy_store_file_aside(directory, name);
    if (!copy.ok()) return Out::failure(copy.error());
    log_warning("settings store " + file.string() + " repeats a key; kept as " +
                copy.value().string());
    contents.moved_aside = copy.value();
  }
  return contents;
}

Result<fs::path> copy_store_file_aside(const fs::path& directory, std::string_view name) {
  if (Status valid = check_store_name(name); !valid.ok()) {
    return Result<fs::path>::failure(valid.error());
  }
  return link_aside(directory / name, "copy");
}

Status write_store_file(const fs::path& directory, std::string_view name,
                        const StoreEntries& entries, const LaidOutValues& laid_out) {
  const std::string file_name(name);
  Status written = ensure_directory(directory);
  if (written.ok()) written = replace_file(directory, file_name, entries, laid_out);
  if (!written.ok()) return Status::failure("could not write " + file_name + ": " + written.error());
  return ok_status();
}

void remove_interrupted_writes(const fs::path& directory) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view file_name = entry->d_name;
    if (!is_interrupted_write(file_name)) continue;
    const fs::path path = directory / file_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) {
      log_debug("settings store: removed " + path.string() + ", left by an interrupted write");
    }
  }
  ::closedir(dir);
}

}  // namespace vindle
