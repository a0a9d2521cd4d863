// The settings store: named JSON stores kept as files in one per-user directory, and the "store"
// service that pages reach through it (docs/page-host.md).
//
// A store file holds one JSON object, written with two-space indentation, atomically (temporary
// file in the same directory, fsync, rename, fsync of the directory) and with mode 0600 in a 0700
// directory. Store names are bare file names: empty names, ".", anything containing "/", "\\",
// ".." or a NUL byte are refused. A file that does not hold a JSON object is never overwritten:
// it is renamed aside ("NAME.corrupt-YYYYMMDDTHHMMSSZ", with a counter when that exists), one line
// goes to standard error and the store starts empty.
//
// Thread rules: main thread only.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"
#include "framework/service.h"

namespace vindle {

// $XDG_DATA_HOME/IDENTIFIER, or ~/.local/share/IDENTIFIER when XDG_DATA_HOME is unset or not
// absolute.
std::filesystem::path default_store_directory(std::string_view identifier);

Status check_store_name(std::string_view name);

class SettingsStore final {
 public:
  explicit SettingsStore(std::filesystem::path directory) : directory_(std::move(directory)) {}

  // Opens (reads) the store `name`; opening an open store keeps its values and updates autoSave.
  Status load(std::string_view name, bool auto_save);
  bool is_loaded(std::string_view name) const;

  Result<nlohmann::ordered_json> get(std::string_view name, std::string_view key) const;
  Status set(std::string_view name, std::string_view key, nlohmann::ordered_json value);
  Result<bool> has(std::string_view name, std::string_view key) const;
  Result<bool> erase(std::string_view name, std::string_view key);
  Status clear(std::string_view name);
  // Reads the file again, dropping unsaved changes.
  Status reload(std::string_view name);
  Status save(std::string_view name);
  // The whole object (keys, values, entries and length are views of it).
  Result<nlohmann::ordered_json> contents(std::string_view name) const;

  const std::filesystem::path& directory() const { return directory_; }

 private:
  struct Store {
    nlohmann::ordered_json data = nlohmann::ordered_json::object();
    bool auto_save = false;
  };
  Result<Store*> find(std::string_view name);
  Result<const Store*> find(std::string_view name) const;
  Result<nlohmann::ordered_json> read_file(std::string_view name) const;
  Status changed(std::string_view name, Store& store);

  std::filesystem::path directory_;
  std::map<std::string, Store, std::less<>> stores_;
};

// The "store" service over a SettingsStore in `directory` (default_store_directory() of the
// application's identifier when empty).
std::unique_ptr<Service> make_settings_store_service(std::filesystem::path directory = {});

}  // namespace vindle
