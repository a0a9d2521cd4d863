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
#include "framework/json_grammar.h"
#include "framework/json_text.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kTempMarker = ".tmp-";
constexpr std::size_t kTempSuffixLength = 6;  // mkstemp's XXXXXX

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

StoreFileCalls& calls() {
  static StoreFileCalls current = default_store_file_calls();
  return current;
}

int open_to_create(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

FileStamp stamp_of(const struct stat& info) {
  FileStamp stamp;
  stamp.exists = true;
  stamp.device = static_cast<std::uint64_t>(info.st_dev);
  stamp.inode = static_cast<std::uint64_t>(info.st_ino);
  stamp.modified_ns =
      static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
  stamp.size = static_cast<std::int64_t>(info.st_size);
  return stamp;
}

std::string file_kind(mode_t mode) {
  if (S_ISFIFO(mode)) return "una FIFO";
  if (S_ISDIR(mode)) return "una carpeta";
  if (S_ISSOCK(mode)) return "un socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "un dispositivo";
  return "un archivo especial";
}

// Words for the user, which the page can show as they are. Reading a FIFO would wait for a writer
// for ever, and replacing a device or a folder is not the store's to do.
std::string not_a_regular_file(const fs::path& file, mode_t mode) {
  return "«" + file.string() + "» no es un archivo común (es " + file_kind(mode) +
         "): Vindle no lo lee ni lo cambia. Movelo a otra carpeta y volvé a abrir Vindle.";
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

Status sync_directory(const fs::path& directory) {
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
  // mkstemp made the file 0600.
  Status status = write_entries(fd, entries, laid_out);
  if (status.ok() && ::fsync(fd) != 0) status = Status::failure(errno_text("fsync"));
  // The rename keeps the file and its modification time: this is what the store will find there.
  struct stat info {};
  if (status.ok() && ::fstat(fd, &info) != 0) status = Status::failure(errno_text("fstat"));
  if (::close(fd) != 0 && status.ok()) status = Status::failure(errno_text("close"));
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    status = Status::failure(errno_text("rename"));
  }
  if (!status.ok()) {
    ::unlink(temp.c_str());
    return Out::failure(status.error());
  }
  // The rename is durable only once the directory itself is flushed.
  if (Status synced = sync_directory(directory); !synced.ok()) return Out::failure(synced.error());
  return stamp_of(info);
}

// Opens a store file for reading without waiting on it: a FIFO would block the open until a
// writer came. Answers -1 with errno ENOENT for a missing file.
Result<int> open_regular(const fs::path& file, struct stat& info) {
  const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0 && errno == ENOENT) return -1;
  if (fd < 0) return Result<int>::failure(errno_text("cannot read " + file.string()));
  if (::fstat(fd, &info) != 0) {
    const std::string error = errno_text("cannot read " + file.string());
    ::close(fd);
    return Result<int>::failure(error);
  }
  if (!S_ISREG(info.st_mode)) {
    ::close(fd);
    return Result<int>::failure(not_a_regular_file(file, info.st_mode));
  }
  return fd;
}

Result<std::string> read_all(int fd, const fs::path& file, std::size_t size_hint) {
  std::string text;
  text.reserve(size_hint);
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Result<std::string>::failure(errno_text("cannot read " + file.string()));
    if (n == 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

Result<std::string> read_whole_file(const fs::path& file) {
  struct stat info {};
  Result<int> fd = open_regular(file, info);
  if (!fd.ok()) return Result<std::string>::failure(fd.error());
  if (fd.value() < 0)
    return Result<std::string>::failure(errno_text("cannot read " + file.string()));
  Result<std::string> text = read_all(fd.value(), file, static_cast<std::size_t>(info.st_size));
  ::close(fd.value());
  return text;
}

// Said when no copy of the user's file can be made, so nothing may write over it: what the user
// can change is the folder (its permissions, its free space).
std::string no_copy(const fs::path& file, int error) {
  return "No se pudo guardar una copia de «" + file.string() + "» (" + std::strerror(error) +
         "). Tu archivo quedó como está. Dale permiso de escritura a la carpeta «" +
         file.parent_path().string() + "» o liberá espacio y volvé a abrir Vindle.";
}

// A file system that has no hard links, or will not give this file another one.
bool links_refused(int error) {
  return error == EPERM || error == EXDEV || error == EMLINK || error == ENOTSUP ||
         error == EOPNOTSUPP || error == ENOSYS || error == EACCES;
}

// Copies `file` byte for byte to the new file `aside` (never replacing one), flushed like a store
// file. Answers 0, or the errno (EEXIST when `aside` exists).
int byte_copy(const fs::path& file, const fs::path& aside) {
  const int in = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (in < 0) return errno;
  const int out = calls().create(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (out < 0) {
    const int error = errno;
    ::close(in);
    return error;
  }
  int error = 0;
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(in, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    if (!write_all(out, std::string_view(buffer, static_cast<std::size_t>(n))).ok()) {
      error = errno;
      break;
    }
  }
  if (error == 0 && ::fsync(out) != 0) error = errno;
  if (::close(out) != 0 && error == 0) error = errno;
  ::close(in);
  if (error == 0 && !sync_directory(aside.parent_path()).ok()) error = errno;
  if (error != 0) ::unlink(aside.c_str());
  return error;
}

// Gives `file` a second name "FILE.MARKER-YYYYMMDDTHHMMSSZ" (with a counter when that exists) that
// never replaces another file. A save renames a new file over the store's name, so the second name
// keeps the original contents. Where the file system has no hard links the second name is a copy.
Result<fs::path> keep_aside(const fs::path& file, std::string_view marker) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  bool copy = false;
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string aside = file.string() + "." + std::string(marker) + "-" + stamp;
    if (attempt > 0) aside += "-" + std::to_string(attempt);
    // link() and O_EXCL fail when the target exists, so nothing is overwritten.
    int error = 0;
    if (!copy) {
      error = calls().link(file.c_str(), aside.c_str()) == 0 ? 0 : errno;
      if (links_refused(error)) copy = true;
    }
    if (copy) error = byte_copy(file, aside);
    if (error == 0) return fs::path(aside);
    if (error != EEXIST) return Result<fs::path>::failure(no_copy(file, error));
  }
  return Result<fs::path>::failure(no_copy(file, EEXIST));
}

bool same_bytes(const fs::path& a, const fs::path& b) {
  const Result<std::string> first = read_whole_file(a);
  const Result<std::string> second = read_whole_file(b);
  return first.ok() && second.ok() && first.value() == second.value();
}

// A copy "FILE.copy-…" already beside `file` that holds what it holds (the same file, or the same
// bytes): a start that finds the file as an earlier one left it must not add a copy each time.
std::optional<fs::path> earlier_copy(const fs::path& file) {
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) return std::nullopt;
  const std::string prefix = file.filename().string() + ".copy-";
  std::error_code ec;
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    if (!entry.path().filename().string().starts_with(prefix)) continue;
    struct stat other {};
    if (::lstat(entry.path().c_str(), &other) != 0 || !S_ISREG(other.st_mode)) continue;
    if (other.st_dev == info.st_dev && other.st_ino == info.st_ino) return entry.path();
    if (other.st_size == info.st_size && same_bytes(file, entry.path())) return entry.path();
  }
  return std::nullopt;
}

// Renames an unreadable store file out of the way without ever replacing another file.
Result<fs::path> move_aside(const fs::path& file) {
  Result<fs::path> aside = keep_aside(file, "corrupt");
  if (!aside.ok()) return aside;
  // The contents are safe in the copy; a file left in place is written over by the next save.
  if (::unlink(file.c_str()) != 0) log_warning(errno_text("cannot remove " + file.string()));
  log_warning("settings store " + file.string() + " did not parse; kept as " +
              aside.value().string() + ", starting empty");
  return aside;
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

StoreFileCalls default_store_file_calls() { return {&::link, &open_to_create}; }

void set_store_file_calls(StoreFileCalls replacement) { calls() = replacement; }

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
  Result<std::string> text = read_all(fd.value(), file, static_cast<std::size_t>(info.st_size));
  ::close(fd.value());
  if (!text.ok()) return Out::failure(text.error());
  StoreFileContents contents;
  contents.stamp = stamp_of(info);
  // A byte order mark is allowed before JSON text; an editor may have put one there.
  constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  if (std::string_view(text.value()).starts_with(kByteOrderMark))
    text.value().erase(0, kByteOrderMark.size());
  const std::string_view json = text.value();
  const std::size_t first = json.find_first_not_of(" \t\r\n");
  JsonFindings unkept;
  const bool readable = check_json_grammar(json, unkept).ok() && json[first] == '{';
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
  if (!now.value().exists || now.value() == last) return std::optional<KeptAside>();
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

void remove_interrupted_writes(const fs::path& directory) {
  remove_interrupted_writes_of(directory, {});
}

}  // namespace vindle
