// The files of the settings store: reading one into its entries, writing one atomically, and
// clearing away what an interrupted write left behind.
//
// A store file holds one JSON object, laid out with two-space indentation, its keys in the order
// they were first set. Values travel as JSON text (framework/json_text.h), never as a tree, so
// reading and writing take time linear in the file's size. A write goes to a temporary file
// ".NAME.tmp-XXXXXX" in the same directory (mode 0600), which is flushed, renamed over NAME, and
// followed by a flush of the directory: after a crash the file holds either the old or the new
// contents, never a mix. A file that does not hold a JSON object is never overwritten: it is
// renamed aside ("NAME.corrupt-YYYYMMDDTHHMMSSZ", with a counter when that exists). A file whose
// contents cannot all be kept (a key that repeats) gets a copy beside it ("NAME.copy-…") first.
//
// Thread rules: plain functions over the file system, any thread; one writer per directory.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"

namespace vindle {

// $XDG_DATA_HOME/IDENTIFIER, or ~/.local/share/IDENTIFIER when XDG_DATA_HOME is unset or not
// absolute.
std::filesystem::path default_store_directory(std::string_view identifier);

// Store names are bare file names: empty names, ".", anything containing "/", "\\", ".." or a
// NUL byte are refused.
Status check_store_name(std::string_view name);

// One value: its JSON text, shared so that a save can take a snapshot of a store without copying.
using StoreValue = std::shared_ptr<const std::string>;

struct StoreEntry {
  std::string key;
  StoreValue json;
};
using StoreEntries = std::vector<StoreEntry>;

struct StoreFileContents {
  StoreEntries entries;  // values in compact form
  // Where an unreadable file was moved during this read, or where a file whose keys repeat was
  // copied.
  std::optional<std::filesystem::path> moved_aside;
};

// Reads `directory`/`name`. A missing file reads as no entries; a file that does not hold a JSON
// object is moved aside (one line on standard error) and reads as no entries; a file that repeats
// a key is copied aside and reads as its keys with their last values. Fails only when the file
// cannot be read, moved or copied.
Result<StoreFileContents> read_store_file(const std::filesystem::path& directory,
                                          std::string_view name);

// Keeps the store file `directory`/`name` as it is now under a second name beside it
// ("NAME.copy-YYYYMMDDTHHMMSSZ"), which later saves leave alone; answers that path. Fails when
// there is no such file or the name cannot be made.
Result<std::filesystem::path> copy_store_file_aside(const std::filesystem::path& directory,
                                                    std::string_view name);

// Values already laid out for a store file (as append_pretty_json lays them out one level deep),
// by the value they were laid out from.
using LaidOutValues = std::map<StoreValue, std::string>;

// Writes `entries` to `directory`/`name` atomically, creating the directory (0700) when needed;
// a value found in `laid_out` is written as laid out there. The error reads "could not write
// NAME: REASON".
Status write_store_file(const std::filesystem::path& directory, std::string_view name,
                        const StoreEntries& entries, const LaidOutValues& laid_out = {});

// Deletes the temporary files that writes into `directory` left when the process ended in the
// middle of one. Call it only while no write of this directory is under way.
void remove_interrupted_writes(const std::filesystem::path& directory);

}  // namespace vindle
