#include "framework/store_aside.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>

#include "base/log.h"
#include "framework/store_io.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

StoreFileCalls& calls() {
  static StoreFileCalls current = default_store_file_calls();
  return current;
}

int open_to_create(const char* path, int flags, mode_t mode) { return ::open(path, flags, mode); }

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

bool same_bytes(const fs::path& a, const fs::path& b) {
  const Result<std::string> first = read_whole_file(a);
  const Result<std::string> second = read_whole_file(b);
  return first.ok() && second.ok() && first.value() == second.value();
}

}  // namespace

StoreFileCalls default_store_file_calls() { return {&::link, &open_to_create}; }

void set_store_file_calls(StoreFileCalls replacement) { calls() = replacement; }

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

Result<fs::path> move_aside(const fs::path& file) {
  Result<fs::path> aside = keep_aside(file, "corrupt");
  if (!aside.ok()) return aside;
  // The contents are safe in the copy; a file left in place is written over by the next save.
  if (::unlink(file.c_str()) != 0) log_warning(errno_text("cannot remove " + file.string()));
  log_warning("settings store " + file.string() + " did not parse; kept as " +
              aside.value().string() + ", starting empty");
  return aside;
}

}  // namespace vindle
