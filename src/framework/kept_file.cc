// Created exclusively and flushed before it is answered: the page uploads over the Drive
// document only once its original is on disk.
#include "framework/kept_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "framework/store_file.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

// Reads errno at the moment it is called, so it has to come straight after the failing call,
// before anything else can change errno.
Status errno_status(const std::string& what) {
  return Status::failure(what + ": " + std::strerror(errno));
}

// Makes `directory` itself with mode 0700; its ancestors go through create_directories with the
// error ignored, so a failure there surfaces as mkdir's own error, and EEXIST still counts as
// success.
Status make_directory(const fs::path& directory) {
  std::error_code ec;
  if (fs::is_directory(directory, ec)) return ok_status();
  if (!directory.parent_path().empty()) fs::create_directories(directory.parent_path(), ec);
  if (::mkdir(directory.c_str(), 0700) != 0 && errno != EEXIST) return errno_status("mkdir " + directory.string());
  return ok_status();
}

// write may take fewer bytes than asked, so the loop goes on with the rest, and an interrupted
// call (EINTR) is simply retried; fsync then puts the bytes on disk before success is answered.
Status write_and_flush(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return errno_status("write");
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  if (::fsync(fd) != 0) return errno_status("fsync");
  return ok_status();
}

Status flush_directory(const fs::path& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return errno_status("open " + directory.string());
  const bool flushed = ::fsync(fd) == 0;
  // Built before close, so errno still holds fsync's failure.
  const Status status = flushed ? ok_status() : errno_status("fsync " + directory.string());
  ::close(fd);
  return status;
}

Status keep(const fs::path& file, std::string_view bytes) {
  if (Status made = make_directory(file.parent_path()); !made.ok()) return made;
  // O_EXCL makes the open fail when the name already exists, so an existing file is never written
  // over.
  const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) return errno_status("create " + file.string());
  const Status written = write_and_flush(fd, bytes);
  ::close(fd);
  if (!written.ok()) {
    ::unlink(file.c_str());
    return written;
  }
  // Flushing the directory makes the new entry itself durable, not only the file's bytes.
  return flush_directory(file.parent_path());
}

}  // namespace

Result<fs::path> write_kept_file(const fs::path& directory, std::string_view name,
                                 std::string_view bytes) {
  if (Status valid = check_store_name(name); !valid.ok()) return Result<fs::path>::failure(valid.error());
  const fs::path file = directory / name;
  if (Status kept = keep(file, bytes); !kept.ok()) {
    return Result<fs::path>::failure("could not keep " + std::string(name) + ": " + kept.error());
  }
  return file;
}

}  // namespace vindle
