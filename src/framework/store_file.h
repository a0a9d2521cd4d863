// The files of the settings store: reading one into its entries, writing one atomically, and
// clearing away what an interrupted write left behind.
//
// A store file holds one JSON object, laid out with two-space indentation (compact below the
// depth that json_text.h indents, so its size stays linear in its values' sizes), its keys in the
// order they were first set. Values travel as JSON text (framework/json_text.h), never as a tree,
// so reading and writing take time linear in the file's size. A write goes to a temporary file
// ".NAME.tmp-XXXXXX" in the same directory (mode 0600), which is flushed, renamed over NAME, and
// followed by a flush of the directory: after a crash the file holds either the old or the new
// contents, never a mix. A store name that is a symbolic link (into a synced folder, say) is
// written through: the link's target is replaced the same way, in the target's own directory.
//
// Nothing the user had is lost without a copy. A file that does not hold a JSON object is never
// overwritten: it is renamed aside ("NAME.corrupt-YYYYMMDDTHHMMSSZ", with a counter when that
// exists). A file whose contents cannot all be kept (a key that repeats, at any depth, a number a
// page reads as another value, a top-level key holding a lone surrogate), or that
// another program changed since this one last read or wrote it, gets a copy beside it
// ("NAME.copy-…") first (store_aside.h keeps the copies). A file that is not a regular file (a
// FIFO, a device, a folder) is refused without being opened for good. A file that another program
// is still writing while it is read is read again once it holds still.
//
// A save replaces the file the way an editor does: the new file keeps the old one's mode, group
// and extended attributes (a new file is 0600). Another program's change is told from this
// program's own writes by the file's identity, its times and its size; the change time is among
// them because no program can put it back, as a sync client or a backup tool may do with the
// modification time.
//
// Thread rules: plain functions over the file system, any thread; one writer per directory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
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

// One version of a store file on disk: which file it is (device and inode) and when and how it
// was last written. Another program that replaces or edits the file changes at least one of them:
// whatever it puts back, the change time moves (a stamp is taken once the clock's tick of the
// change it saw is over, so a later change cannot share that tick). A new name for the file (the
// hard link of a copy kept aside) moves the change time too, and adds a link.
struct FileStamp {
  bool exists = false;
  std::uint64_t device = 0;
  std::uint64_t inode = 0;
  std::int64_t modified_ns = 0;
  std::int64_t changed_ns = 0;
  std::int64_t size = 0;
  std::uint64_t links = 0;
  bool operator==(const FileStamp&) const = default;
};

// Whether `now` is the version `last` stamped, with at most more names for it since: a link
// changes no byte of the file, and keeping a copy aside makes one.
bool same_contents(const FileStamp& now, const FileStamp& last);

// Why a store file was kept aside.
enum class AsideReason {
  kUnreadable,        // it did not hold a JSON object: moved, and the store starts empty
  kRepeatedKey,       // a key repeats in it: copied, and read with each key's last value
  kInexactNumber,     // a number in it that a page reads as another value: copied
  kRenamedKey,        // a top-level key no UTF-8 text can name: copied, read with U+FFFD in it
  kChangedElsewhere,  // another program changed it: copied before a save wrote over it
};
std::string_view aside_reason_name(AsideReason reason);  // "unreadable", "repeated-key", …

struct KeptAside {
  std::filesystem::path path;
  AsideReason reason;
};

struct StoreFileContents {
  StoreEntries entries;  // values in compact form
  // What this read kept aside, if it kept anything.
  std::optional<KeptAside> kept;
  FileStamp stamp;  // the file that was read (exists false when there was none)
};

// Reads `directory`/`name`. A missing file reads as no entries; a file that does not hold a JSON
// object is moved aside (one line on standard error) and reads as no entries; a file that repeats
// a key at any depth is copied aside and reads as its keys with their last values, and so is one
// with a number or a top-level key that cannot be kept as written (json_grammar.h's findings). A leading
// UTF-8 byte order mark is skipped. An identical copy made earlier is not made again (nor
// reported: the read that made it did). Fails when the file is not a regular file, or cannot be
// read, moved or copied; the file is then left as it was.
Result<StoreFileContents> read_store_file(const std::filesystem::path& directory,
                                          std::string_view name);

// Keeps the store file `directory`/`name` as it is now under a second name beside it
// ("NAME.copy-YYYYMMDDTHHMMSSZ"), which later saves leave alone; answers that path, or the path of
// a copy made earlier that holds the same bytes. Fails when there is no such file or no copy can
// be made (the error says what the user can do about it).
Result<std::filesystem::path> copy_store_file_aside(const std::filesystem::path& directory,
                                                    std::string_view name);

// The file at `directory`/`name` now (through a link). Fails only when it cannot be looked at.
Result<FileStamp> stamp_store_file(const std::filesystem::path& directory, std::string_view name);

// Before a write over `directory`/`name`: when the file there is not the one `last` describes
// (another program replaced, edited or created it), copies it aside and answers where. Nothing
// when it is the same file or there is none.
Result<std::optional<KeptAside>> keep_if_changed(const std::filesystem::path& directory,
                                                 std::string_view name, const FileStamp& last);

// Values already laid out for a store file (as append_pretty_json lays them out one level deep),
// by the value they were laid out from.
using LaidOutValues = std::map<StoreValue, std::string>;

// Hands the file `directory`/`name` (through links) to `take` a piece at a time, in order, until
// `take` answers false, the file ends or `limit` bytes were handed: a bounded look that never
// waits on what it opens. Nothing is handed for a missing file; fails, as read_store_file does,
// for what is not a regular file.
Status scan_store_file(const std::filesystem::path& directory, std::string_view name,
                       std::size_t limit, const std::function<bool(std::string_view)>& take);

// Writes `entries` to `directory`/`name` atomically, creating the directory (0700) when needed
// (a directory that exists keeps the mode its owner gave it, as long as it can be written); a
// value found in `laid_out` is written as laid out there. Answers the stamp of the file written.
// The error reads "could not write NAME: REASON".
Result<FileStamp> write_store_file(const std::filesystem::path& directory, std::string_view name,
                                   const StoreEntries& entries, const LaidOutValues& laid_out = {});

// Deletes the temporary files that writes into `directory` left when the process ended in the
// middle of one. Call it only while no write of this directory is under way.
void remove_interrupted_writes(const std::filesystem::path& directory);

}  // namespace vindle
