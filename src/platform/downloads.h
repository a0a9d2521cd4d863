// Where the web views save downloads, and under which name; shared by every backend.
//
// Downloads go to the user's download folder: the XDG user directory DOWNLOAD (XDG_DOWNLOAD_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs), else ~/Downloads; the folder is created when missing. A
// download never replaces a file: its name is reserved by creating the file exclusively, and a
// name that is taken gets a number ("vindle (2).json", "vindle (3).json", ...).
//
// Thread rules: any thread; the file system is the only shared state.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

#include "base/result.h"

namespace vindle::platform {

// The value of one environment variable, or nullptr when it is unset.
using EnvironmentVariable = std::function<const char*(const char* name)>;

// The user's download folder by the rules above (not created here). Fails when neither HOME nor
// an absolute folder in user-dirs.dirs says where it is.
Result<std::filesystem::path> download_directory(const EnvironmentVariable& environment);

// The page's suggested name reduced to one plain file name: anything up to the last "/" or "\"
// and every control character dropped; "", "." and ".." become "descarga".
std::string download_file_name(std::string_view suggested);

// Creates `directory` when missing and an empty file for the download in it, named `name` or the
// first free numbered variant. The caller writes the download over that empty file. Fails with
// the system's text when the folder cannot be made or written.
Result<std::filesystem::path> reserve_download(const std::filesystem::path& directory,
                                               const std::string& name);

}  // namespace vindle::platform
