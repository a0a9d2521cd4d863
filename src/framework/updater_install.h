// Installing a verified package: the program is one file, so installing replaces the running
// executable with the package's bytes, atomically. The bytes are written to a new file beside the
// executable (same directory, so the rename stays on one file system), flushed to disk, given the
// executable's permission bits and renamed over it; the directory is flushed afterwards. A failure
// at any step removes the new file and leaves the executable as it was.
//
// The file steps go through InstallFiles so tests can make one of them fail. Thread rules: none
// (blocking file I/O; run off the main thread).
#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

class InstallFiles {
 public:
  virtual ~InstallFiles() = default;
  // Writes every byte to `fd`.
  virtual Status write_all(int fd, std::string_view bytes) = 0;
  // Flushes the file's data and metadata to disk (fsync).
  virtual Status flush(int fd) = 0;
  virtual Status rename(const std::string& from, const std::string& to) = 0;
};

// The real file system.
InstallFiles& system_install_files();

// Whether `executable` can be replaced: it is a regular file and a new file can be made beside
// it (tried for real, then removed). The error names the directory.
Status check_replaceable(const std::string& executable);

Status replace_executable(const std::string& executable, std::string_view package,
                          InstallFiles& files);

}  // namespace vindle
