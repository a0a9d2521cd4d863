// The few POSIX calls the settings store's files are read and written with, each answering the
// store's own words on failure: a write that finishes what it started, a flush of a folder, and an
// open for reading that never waits on what it opens and takes regular files only.
//
// Thread rules: plain functions over the file system, any thread.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle {

// "WHAT: " followed by errno's text.
std::string errno_text(const std::string& what);

// Writes all of `text` to `fd`; the error is errno's text.
Status write_all(int fd, std::string_view text);

// Flushes `directory` itself, so that a rename or a new name in it is durable.
Status sync_directory(const std::filesystem::path& directory);

// The user's words for a store path that is no regular file (a FIFO, a folder, a device).
std::string not_a_regular_file(const std::filesystem::path& file, mode_t mode);

// Opens `file` for reading without waiting on it (a FIFO would block the open until a writer came)
// and answers its descriptor with `info` filled; answers -1 for a missing file. Fails, closing
// what it opened, for anything that is not a regular file.
Result<int> open_regular(const std::filesystem::path& file, struct stat& info);

// Reads `fd` from its current offset to its end.
Result<std::string> read_all(int fd, const std::filesystem::path& file, std::size_t size_hint);

// The whole regular file `file`; fails for a missing one.
Result<std::string> read_whole_file(const std::filesystem::path& file);

}  // namespace vindle
