// Keeping a copy of a store file aside before anything can write over it: a second name beside it
// ("NAME.MARKER-YYYYMMDDTHHMMSSZ", with a counter when that exists) that never replaces another
// file. The second name is a hard link where the file system has them (a save renames a new file
// over the store's name, so the link keeps the original contents), and a byte copy, flushed like
// a store file, where it has not.
//
// Thread rules: plain functions over the file system, any thread; one writer per directory.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <optional>
#include <string_view>

#include "base/result.h"

namespace vindle {

// Gives `file` the second name "FILE.MARKER-…" and answers it. Fails, with the words that tell
// the user what to do, when no copy can be made; `file` is then left as it was.
Result<std::filesystem::path> keep_aside(const std::filesystem::path& file, std::string_view marker);

// A copy "FILE.copy-…" already beside `file` that holds what it holds (the same file, or the same
// bytes): a start that finds the file as an earlier one left it must not add a copy each time.
std::optional<std::filesystem::path> earlier_copy(const std::filesystem::path& file);

// Renames an unreadable store file out of the way ("FILE.corrupt-…") without ever replacing
// another file, and says so on standard error.
Result<std::filesystem::path> move_aside(const std::filesystem::path& file);

// The calls that differ between file systems, replaceable by tests: a file system without hard
// links (vfat, exFAT, some network mounts) refuses link(), a read-only one refuses to create.
struct StoreFileCalls {
  int (*link)(const char* from, const char* to);
  int (*create)(const char* path, int flags, mode_t mode);
};
StoreFileCalls default_store_file_calls();
// For tests only, while no store file is being worked on.
void set_store_file_calls(StoreFileCalls calls);

}  // namespace vindle
