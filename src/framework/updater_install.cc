/*
 * Replaces an executable with a package's bytes. A hidden file is made beside the executable,
 * given its permission bits, filled and synced through an InstallFiles, then closed and renamed
 * over it. The directory is synced afterwards. SystemFiles does the writing, syncing and renaming
 * with the POSIX calls. check_replaceable runs only the first checks (a regular file, and a file
 * can be made in its directory) and writes nothing. Failure texts end with the errno message, so
 * each is built right after the call that failed.
 */
#include "framework/updater_install.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "base/log.h"

namespace vindle {
namespace {

std::string system_error(std::string_view what) {
  return std::string(what) + ": " + std::strerror(errno);
}

class SystemFiles final : public InstallFiles {
 public:
  // write may take fewer bytes than asked, so the loop writes the rest. EINTR is retried, and a
  // return of 0 is a failure so the loop cannot spin.
  Status write_all(int fd, std::string_view bytes) override {
    while (!bytes.empty()) {
      const ssize_t n = ::write(fd, bytes.data(), bytes.size());
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) return Status::failure(system_error("no se pudo escribir la actualización"));
      bytes.remove_prefix(static_cast<size_t>(n));
    }
    return ok_status();
  }
  Status flush(int fd) override {
    if (::fsync(fd) != 0) return Status::failure(system_error("no se pudo guardar la actualización"));
    return ok_status();
  }
  Status rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) {
      return Status::failure(system_error("no se pudo reemplazar el programa"));
    }
    return ok_status();
  }
};

// "vindle" has no parent and gives "."; "/usr/bin/vindle" gives "/usr/bin".
std::string directory_of(const std::string& path) {
  const std::string parent = std::filesystem::path(path).parent_path().string();
  return parent.empty() ? "." : parent;
}

// A new, empty, private file beside `executable`; its path goes to `path`.
Result<int> make_sibling(const std::string& executable, std::string& path) {
  // For "/opt/v/vindle" the template is "/opt/v/.vindle.update-XXXXXX". mkostemp fills in the X's
  // inside `path` and creates the file exclusively, readable only by its owner.
  path = directory_of(executable) + "/." +
         std::filesystem::path(executable).filename().string() + ".update-XXXXXX";
  const int fd = ::mkostemp(path.data(), O_CLOEXEC);
  if (fd < 0) {
    return Result<int>::failure(system_error("no se puede escribir en la carpeta del programa (" +
                                             directory_of(executable) + ")"));
  }
  return fd;
}

Result<mode_t> executable_mode(const std::string& executable) {
  struct stat info {};
  if (::stat(executable.c_str(), &info) != 0) {
    return Result<mode_t>::failure(system_error("no se encuentra el programa " + executable));
  }
  if (!S_ISREG(info.st_mode)) {
    return Result<mode_t>::failure("el programa " + executable + " no es un archivo común");
  }
  // Keeps the permission, setuid, setgid and sticky bits and drops the file type: 0100755 becomes
  // 0755.
  return info.st_mode & 07777;
}

}  // namespace

InstallFiles& system_install_files() {
  static SystemFiles files;
  return files;
}

Status check_replaceable(const std::string& executable) {
  if (Result<mode_t> mode = executable_mode(executable); !mode.ok()) {
    return Status::failure(mode.error());
  }
  std::string probe;
  Result<int> fd = make_sibling(executable, probe);
  if (!fd.ok()) return Status::failure(fd.error());
  ::close(fd.value());
  ::unlink(probe.c_str());
  return ok_status();
}

Status replace_executable(const std::string& executable, std::string_view package,
                          InstallFiles& files) {
  const Result<mode_t> mode = executable_mode(executable);
  if (!mode.ok()) return Status::failure(mode.error());
  std::string fresh;
  Result<int> opened = make_sibling(executable, fresh);
  if (!opened.ok()) return Status::failure(opened.error());
  const int fd = opened.value();

  Status step = ok_status();
  // Permissions are set before any byte is written, so the renamed file already carries them.
  if (::fchmod(fd, mode.value()) != 0) {
    step = Status::failure(system_error("no se pudieron dar permisos a la actualización"));
  }
  if (step.ok()) step = files.write_all(fd, package);
  if (step.ok()) step = files.flush(fd);
  // close runs even after an earlier failure so the descriptor is not leaked. Its error counts
  // only when nothing failed before, since close can report data that did not reach the disk.
  if (::close(fd) != 0 && step.ok()) {
    step = Status::failure(system_error("no se pudo guardar la actualización"));
  }
  if (step.ok()) step = files.rename(fresh, executable);
  // Any failure up to the rename removes the new file and leaves the executable untouched.
  if (!step.ok()) {
    ::unlink(fresh.c_str());
    return step;
  }
  // The new file is in place; flushing the directory only makes the rename survive a crash.
  const int directory = ::open(directory_of(executable).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  // A failed directory sync is only logged; the update is in place and the result stays ok.
  if (directory < 0 || ::fsync(directory) != 0) {
    log_warning(system_error("cannot flush the program's directory after an update"));
  }
  if (directory >= 0) ::close(directory);
  return ok_status();
}

}  // namespace vindle
