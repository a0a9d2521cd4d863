// The file-system calls a store test swaps in to play a file system the machine does not have:
// one without hard links (vfat) and a read-only one, and the guard that puts the real calls back.
#pragma once

#include <sys/types.h>

#include <cerrno>

#include "framework/store_aside.h"

namespace vindle::testing {

inline int refuse_links(const char*, const char*) {
  errno = EPERM;  // what vfat answers
  return -1;
}

inline int read_only_create(const char*, int, mode_t) {
  errno = EROFS;
  return -1;
}

// The file system of one test: the calls that differ between file systems, as the case asks.
class FileSystemCalls {
 public:
  explicit FileSystemCalls(StoreFileCalls calls) { set_store_file_calls(calls); }
  ~FileSystemCalls() { set_store_file_calls(default_store_file_calls()); }
};

}  // namespace vindle::testing
