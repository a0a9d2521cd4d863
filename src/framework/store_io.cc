/*
 * Wraps the POSIX calls the settings store uses and turns each errno into the store's failure
 * text. write_all and read_all loop over partial transfers and retry on EINTR, and sync_directory
 * flushes a folder's own entries. open_regular hands out a descriptor only for a regular file, and
 * reports a missing file as the value -1 rather than as a failure. read_whole_file builds on it:
 * it turns that -1 into an ENOENT failure, sizes its buffer from the filled stat and closes the
 * descriptor itself.
 */
#include "framework/store_io.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace vindle {
namespace {

namespace fs = std::filesystem;

std::string file_kind(mode_t mode) {
  // Character and block devices share one wording, and any other mode falls through to the generic
  // phrase.
  if (S_ISFIFO(mode)) return "una FIFO";
  if (S_ISDIR(mode)) return "una carpeta";
  if (S_ISSOCK(mode)) return "un socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "un dispositivo";
  return "un archivo especial";
}

}  // namespace

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

Status write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    // A signal can interrupt the call before any byte is written, so the call is retried; a short
    // write loops on for the rest of the text.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::failure(std::strerror(errno));
    text.remove_prefix(static_cast<std::size_t>(n));
  }
  return ok_status();
}

Status sync_directory(const fs::path& directory) {
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd < 0) return Status::failure(errno_text("open " + directory.string()));
  const bool flushed = ::fsync(dir_fd) == 0;
  // close can overwrite errno, so fsync's error is saved here and put back before errno_text reads
  // it.
  const int error = errno;
  ::close(dir_fd);
  if (!flushed) {
    errno = error;
    return Status::failure(errno_text("fsync " + directory.string()));
  }
  return ok_status();
}

// Words for the user, which the page can show as they are. Reading a FIFO would wait for a writer
// for ever, and replacing a device or a folder is not the store's to do.
std::string not_a_regular_file(const fs::path& file, mode_t mode) {
  return "«" + file.string() + "» no es un archivo común (es " + file_kind(mode) +
         "): Vindle no lo lee ni lo cambia. Movelo a otra carpeta y volvé a abrir Vindle.";
}

Result<int> open_regular(const fs::path& file, struct stat& info) {
  // O_NONBLOCK keeps the open of a FIFO from waiting for a writer, and the fstat check below then
  // refuses it.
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
  if (fd.value() < 0) {
    errno = ENOENT;
    return Result<std::string>::failure(errno_text("cannot read " + file.string()));
  }
  Result<std::string> text = read_all(fd.value(), file, static_cast<std::size_t>(info.st_size));
  ::close(fd.value());
  return text;
}

}  // namespace vindle
