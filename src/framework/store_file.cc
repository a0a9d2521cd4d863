#include "framework/store_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "base/log.h"
#include "framework/json_grammar.h"
#include "framework/json_text.h"
#include "framework/store_aside.h"
#include "framework/store_io.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

std::int64_t nanoseconds(const struct timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

FileStamp stamp_of(const struct stat& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.modified_ns = nanoseconds(info.st_mtim);
  stamp.changed_ns = nanoseconds(info.st_ctim);
  stamp.size = static_cast<std::int64_t>(info.st_size);
  stamp.links = static_cast<std::uint64_t>(info.st_nlink);
  return stamp;
}

// The file system stamps a change with the clock's coarse tick (a few milliseconds): a change
// made later in the tick of the one a stamp was taken from would bear the same change time. Once
// that tick is over, any later change bears a later one, whatever it does to the other times.
void let_change_time_pass(const struct stat& info) {
  const std::int64_t changed = nanoseconds(info.st_ctim);
  for (int wait = 0; wait < 100; ++wait) {
    struct timespec now {};
    ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
    if (nanoseconds(now) > changed) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

// The store's own name, or what a symbolic link there points to (through every link in a row):
// a link into a synced folder must keep receiving the edits.
Result<fs::path> real_file(const fs::path& file) {
  fs::path at = file;
  for (int hop = 0; hop < 40; ++hop) {
    struct stat info {};
    if (::lstat(at.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return at;
    std::error_code ec;
    const fs::path to = fs::read_symlink(at, ec);
    if (ec) return Result<fs::path>::failure("cannot follow " + at.string() + ": " + ec.message());
    at = to.is_absolute() ? to : at.parent_path() / to;
  }
  return Result<fs::path>::failure("cannot follow " + file.string() + ": too many links");
}

Status ensure_directory(const fs::path& directory) {
  std::error_code ec;
  const bool created = fs::create_directories(directory, ec);
  if (ec) return Status::failure("cannot create " + directory.string() + ": " + ec.message());
  // A directory of our making is the user's alone; one that exists keeps the mode its owner chose,
  // unless that keeps this program from writing there.
  if (!created && ::access(directory.c_str(), W_OK | X_OK) == 0) return ok_status();
  struct stat info {};
  const mode_t mode =
      created || ::stat(directory.c_str(), &info) != 0 ? 0700 : (info.st_mode & 07777) | 0700;
  if (::chmod(directory.c_str(), mode) != 0) {
    return Status::failure(errno_text("chmod " + directory.string()));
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

// Gives the new file `fd` the extended attributes of `target` (an access list among them).
void copy_attributes(const fs::path& target, int fd) {
  const ssize_t size = ::listxattr(target.c_str(), nullptr, 0);
  if (size <= 0) return;
  std::string names(static_cast<std::size_t>(size), '\0');
  const ssize_t listed = ::listxattr(target.c_str(), names.data(), names.size());
  if (listed <= 0) return;
  names.resize(static_cast<std::size_t>(listed));
  for (std::size_t at = 0; at < names.size(); at = names.find('\0', at) + 1) {
    const char* name = names.c_str() + at;
    const ssize_t length = ::getxattr(target.c_str(), name, nullptr, 0);
    std::string value(static_cast<std::size_t>(std::max<ssize_t>(length, 0)), '\0');
    const bool kept = length >= 0 &&
                      ::getxattr(target.c_str(), name, value.data(), value.size()) == length &&
                      ::fsetxattr(fd, name, value.data(), value.size(), 0) == 0;
    // A namespace this process may not write (security.*, trusted.*) stays the system's business.
    if (!kept) log_warning(errno_text("settings store: cannot keep the attribute " + std::string(name) +
                                      " of " + target.string()));
  }
}

// A file replaced by a save keeps what its owner gave it, as an editor replacing it would: its
// mode, its group (and its owner, where this process may give it) and its extended attributes.
// A new file stays as mkstemp made it, the user's alone (0600).
void keep_what_the_file_had(const fs::path& target, int fd) {
  struct stat old {};
  if (::stat(target.c_str(), &old) != 0 || !S_ISREG(old.st_mode)) return;
  const uid_t owner = ::geteuid() == 0 ? old.st_uid : static_cast<uid_t>(-1);
  // The group first: changing the owner or group clears the set-id bits the mode may carry.
  if (::fchown(fd, owner, old.st_gid) != 0) {
    log_debug(errno_text("settings store: cannot keep the group of " + target.string()));
  }
  if (::fchmod(fd, old.st_mode & 07777) != 0) {
    log_warning(errno_text("settings store: cannot keep the mode of " + target.string()));
  }
  copy_attributes(target, fd);
}

// Writes `entries` to a temporary file beside `target`, flushes it and renames it over `target`.
Result<FileStamp> replace_file(const fs::path& target, const StoreEntries& entries,
                               const LaidOutValues& laid_out) {
  using Out = Result<FileStamp>;
  const fs::path directory = target.parent_path();
  std::string temp =
      (directory / ("." + target.filename().string() + std::string(kTempMarker) + "XXXXXX"))
          .string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Out::failure(errno_text("cannot create a file in " + directory.string()));
  keep_what_the_file_had(target, fd);
  Status status = write_entries(fd, entries, laid_out);
  if (status.ok() && ::fsync(fd) != 0) status = Status::failure(errno_text("fsync"));
  const bool renamed = status.ok() && ::rename(temp.c_str(), target.c_str()) == 0;
  if (status.ok() && !renamed) status = Status::failure(errno_text("rename"));
  // Stamped after the rename, which sets the file's change time: this is what the store will
  // find there.
  struct stat info {};
  if (status.ok() && ::fstat(fd, &info) != 0) status = Status::failure(errno_text("fstat"));
  if (::close(fd) != 0 && status.ok()) status = Status::failure(errno_text("close"));
  if (!status.ok()) {
    if (!renamed) ::unlink(temp.c_str());
    return Out::failure(status.error());
  }
  // The rename is durable only once the directory itself is flushed.
  if (Status synced = sync_directory(directory); !synced.ok()) return Out::failure(synced.error());
  let_change_time_pass(info);
  return stamp_of(info);
}

// Whether two looks at a file saw the same version of it.
bool same_version(const struct stat& a, const struct stat& b) {
  return stamp_of(a) == stamp_of(b);
}

// Reads the regular file `fd` whole and as one version: a file that another program is still
// writing (it grows, or changes, while it is read) is read again once it holds still. `info`
// holds what was first seen and answers the version read.
Result<std::string> read_settled(int fd, const fs::path& file, struct stat& info) {
  using Out = Result<std::string>;
  for (int attempt = 0;; ++attempt) {
    if (::lseek(fd, 0, SEEK_SET) != 0) return Out::failure(errno_text("cannot read " + file.string()));
    Result<std::string> text = read_all(fd, file, static_cast<std::size_t>(info.st_size));
    if (!text.ok()) return text;
    struct stat after {};
    if (::fstat(fd, &after) != 0) return Out::failure(errno_text("cannot read " + file.string()));
    if (same_version(info, after)) {
      let_change_time_pass(info);
      struct stat settled {};
      if (::fstat(fd, &settled) == 0 && same_version(info, settled)) return text;
      after = settled;
    }
    // A writer that never stops: the last whole read is what there is.
    if (attempt >= 200) return text;
    info = after;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

// Whether the file `fd` changes within a short while: a writer that pauses between its pieces
// leaves a file that does not parse yet.
bool changes_soon(int fd, const struct stat& info) {
  for (int look = 0; look < 10; ++look) {
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    struct stat now {};
    if (::fstat(fd, &now) != 0 || !same_version(info, now)) return true;
  }
  return false;
}

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string_view without_byte_order_mark(std::string_view text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

// `findings` is what the same pass noted that a page would not keep as written.
bool holds_an_object(std::string_view json, JsonFindings& findings) {
  findings = JsonFindings{};
  const std::size_t first = json.find_first_not_of(" \t\r\n");
  return check_json_grammar(json, findings).ok() && json[first] == '{';
}

// A temporary file of a write into a store named `only` (any store when empty).
bool is_interrupted_write(std::string_view file_name, std::string_view only = {}) {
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
  return only.empty() ? check_store_name(store).ok() : store == only;
}

void remove_interrupted_writes_of(const fs::path& directory, std::string_view only) {
  DIR* dir = ::opendir(directory.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view file_name = entry->d_name;
    if (!is_interrupted_write(file_name, only)) continue;
    const fs::path path = directory / file_name;
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) continue;
    if (::unlink(path.c_str()) == 0) {
      log_debug("settings store: removed " + path.string() + ", left by an interrupted write");
    }
  }
  ::closedir(dir);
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

std::string_view aside_reason_name(AsideReason reason) {
  switch (reason) {
    case AsideReason::kUnreadable:
      return "unreadable";
    case AsideReason::kRepeatedKey:
      return "repeated-key";
    case AsideReason::kInexactNumber:
      return "inexact-number";
    case AsideReason::kRenamedKey:
      return "renamed-key";
    case AsideReason::kChangedElsewhere:
      return "changed-elsewhere";
  }
  return "unreadable";
}

Result<StoreFileContents> read_store_file(const fs::path& directory, std::string_view name) {
  using Out = Result<StoreFileContents>;
  const Result<fs::path> found = real_file(directory / name);
  if (!found.ok()) return Out::failure(found.error());
  const fs::path& file = found.value();
  // A write through a link that a crash interrupted left its temporary beside the link's target,
  // in a folder that is not the store's: only that file's temporaries are cleared there.
  if (file.parent_path().lexically_normal() != directory.lexically_normal()) {
    remove_interrupted_writes_of(file.parent_path(), file.filename().string());
  }
  struct stat info {};
  const Result<int> fd = open_regular(file, info);
  if (!fd.ok()) return Out::failure(fd.error());
  if (fd.value() < 0) return StoreFileContents{};
  Result<std::string> text = read_settled(fd.value(), file, info);
  JsonFindings unkept;
  bool readable = text.ok() && holds_an_object(without_byte_order_mark(text.value()), unkept);
  // A file that does not parse may be one whose writer pauses between its pieces: it is taken as
  // it is only once it holds still.
  for (int again = 0; text.ok() && !readable && again < 20 && changes_soon(fd.value(), info);
       ++again) {
    if (::fstat(fd.value(), &info) != 0) break;
    text = read_settled(fd.value(), file, info);
    readable = text.ok() && holds_an_object(without_byte_order_mark(text.value()), unkept);
  }
  ::close(fd.value());
  if (!text.ok()) return Out::failure(text.error());
  StoreFileContents contents;
  contents.stamp = stamp_of(info);
  // A byte order mark is allowed before JSON text; an editor may have put one there.
  if (without_byte_order_mark(text.value()).size() != text.value().size())
    text.value().erase(0, kByteOrderMark.size());
  if (!readable) {
    Result<fs::path> aside = move_aside(file);
    if (!aside.ok()) return Out::failure(aside.error());
    contents.kept = KeptAside{aside.value(), AsideReason::kUnreadable};
    contents.stamp = FileStamp{};
    return contents;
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
  for (std::size_t i = 0; i < members.size(); ++i) {
    std::string& key = members[i].first;
    // A repeated key keeps its last value, in the place of its first.
    auto same = std::find_if(contents.entries.begin(), contents.entries.end(),
                             [&](const StoreEntry& e) { return e.key == key; });
    if (same != contents.entries.end()) {
      same->json = std::move(values[i]);
    } else {
      contents.entries.push_back({std::move(key), std::move(values[i])});
    }
  }
  // What a page cannot keep as written, its first save would change: a repeated key loses all
  // values but one, an inexact number its digits, a lone surrogate its name.
  if (unkept.any()) {
    const auto [reason, what] =
        unkept.repeated_key     ? std::pair{AsideReason::kRepeatedKey, "repeats a key"}
        : unkept.inexact_number ? std::pair{AsideReason::kInexactNumber, "holds a number a page cannot keep"}
                                : std::pair{AsideReason::kRenamedKey, "names a key with a lone surrogate"};
    if (std::optional<fs::path> earlier = earlier_copy(file)) {
      log_warning("settings store " + file.string() + " " + what + "; already kept as " +
                  earlier->string());
      return contents;
    }
    Result<fs::path> copy = keep_aside(file, "copy");
    if (!copy.ok()) return Out::failure(copy.error());
    log_warning("settings store " + file.string() + " " + what + "; kept as " + copy.value().string());
    contents.kept = KeptAside{copy.value(), reason};
  }
  return contents;
}

Result<fs::path> copy_store_file_aside(const fs::path& directory, std::string_view name) {
  if (Status valid = check_store_name(name); !valid.ok()) {
    return Result<fs::path>::failure(valid.error());
  }
  const Result<fs::path> file = real_file(directory / name);
  if (!file.ok()) return file;
  if (std::optional<fs::path> earlier = earlier_copy(file.value())) return *earlier;
  return keep_aside(file.value(), "copy");
}

bool same_contents(const FileStamp& now, const FileStamp& last) {
  if (now == last) return true;
  FileStamp relinked = last;
  relinked.changed_ns = now.changed_ns;
  relinked.links = now.links;
  return now.links > last.links && now == relinked;
}

Result<FileStamp> stamp_store_file(const fs::path& directory, std::string_view name) {
  struct stat info {};
  if (::stat((directory / name).c_str(), &info) == 0) return stamp_of(info);
  // No file there, nor a folder for one: nothing to keep.
  if (errno == ENOENT || errno == ENOTDIR) return FileStamp{};
  return Result<FileStamp>::failure(errno_text("cannot look at " + (directory / name).string()));
}

Result<std::optional<KeptAside>> keep_if_changed(const fs::path& directory, std::string_view name,
                                                 const FileStamp& last) {
  using Out = Result<std::optional<KeptAside>>;
  const Result<FileStamp> now = stamp_store_file(directory, name);
  if (!now.ok()) return Out::failure(now.error());
  if (!now.value().exists || same_contents(now.value(), last)) return std::optional<KeptAside>();
  const Result<fs::path> file = real_file(directory / name);
  if (!file.ok()) return Out::failure(file.error());
  struct stat info {};
  if (::stat(file.value().c_str(), &info) == 0 && !S_ISREG(info.st_mode)) {
    return Out::failure(not_a_regular_file(file.value(), info.st_mode));
  }
  Result<fs::path> copy = keep_aside(file.value(), "copy");
  if (!copy.ok()) return Out::failure(copy.error());
  log_warning("settings store " + file.value().string() +
              " was changed by another program; kept as " + copy.value().string());
  return std::optional<KeptAside>(KeptAside{copy.value(), AsideReason::kChangedElsewhere});
}

Result<FileStamp> write_store_file(const fs::path& directory, std::string_view name,
                                   const StoreEntries& entries, const LaidOutValues& laid_out) {
  const std::string file_name(name);
  Status ready = ensure_directory(directory);
  Result<fs::path> target = real_file(directory / file_name);
  if (ready.ok() && !target.ok()) ready = Status::failure(target.error());
  Result<FileStamp> written = ready.ok() ? replace_file(target.value(), entries, laid_out)
                                         : Result<FileStamp>::failure(ready.error());
  if (!written.ok()) {
    return Result<FileStamp>::failure("could not write " + file_name + ": " + written.error());
  }
  return written;
}

Status scan_store_file(const fs::path& directory, std::string_view name, std::size_t limit,
                       const std::function<bool(std::string_view)>& take) {
  const Result<fs::path> file = real_file(directory / name);
  if (!file.ok()) return Status::failure(file.error());
  struct stat info {};
  const Result<int> fd = open_regular(file.value(), info);
  if (!fd.ok()) return Status::failure(fd.error());
  if (fd.value() < 0) return ok_status();
  Status status = ok_status();
  char buffer[1 << 16];
  for (std::size_t handed = 0; handed < limit;) {
    const ssize_t n = ::read(fd.value(), buffer, std::min(sizeof buffer, limit - handed));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) status = Status::failure(errno_text("cannot read " + file.value().string()));
    if (n <= 0 || !take(std::string_view(buffer, static_cast<std::size_t>(n)))) break;
    handed += static_cast<std::size_t>(n);
  }
  ::close(fd.value());
  return status;
}

void remove_interrupted_writes(const fs::path& directory) {
  remove_interrupted_writes_of(directory, {});
}

}  // namespace vindle
