// A file kept beside the settings store exactly as a page hands it over: the original of a Drive
// document the page could not take as it stood, which the user may need to put back as it was.
// No layout, no wrapping object: the bytes written are the bytes given, so the file is the
// download itself, and its name says what it is.
//
// Thread rules: a plain function over the file system, any thread (the store service runs it on
// the pool).
#pragma once

#include <filesystem>
#include <string_view>

#include "base/result.h"

namespace vindle {

// Writes `bytes` as the new file `directory`/`name` (a bare file name, as store names are), mode
// 0600, flushed with its directory, which is made (0700) when missing. Never over a file that
// exists: a name in use fails, and a write that fails removes what it began. Answers the file's
// full path; the error reads "could not keep NAME: REASON".
Result<std::filesystem::path> write_kept_file(const std::filesystem::path& directory,
                                              std::string_view name, std::string_view bytes);

}  // namespace vindle
