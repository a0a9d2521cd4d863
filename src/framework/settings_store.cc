#include "framework/settings_store.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "base/log.h"
#include "framework/app.h"
#include "framework/args.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
namespace fs = std::filesystem;

std::string errno_text(const std::string& what) { return what + ": " + std::strerror(errno); }

Status ensure_directory(const fs::path& directory) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) return Status::failure("cannot create " + directory.string() + ": " + ec.message());
  // Only the directory we own is narrowed; its parents are the user's business.
  if (::chmod(directory.c_str(), 0700) != 0) return Status::failure(errno_text("chmod " + directory.string()));
  return ok_status();
}

Status write_all(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return Status::failure(errno_text("write"));
    done += static_cast<size_t>(n);
  }
  return ok_status();
}

Status write_atomically(const fs::path& directory, const std::string& name,
                        const std::string& text) {
  if (Status made = ensure_directory(directory); !made.ok()) return made;
  std::string temp = (directory / ("." + name + ".tmp-XXXXXX")).string();
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Status::failure(errno_text("cannot create a file in " + directory.string()));
  Status status = ok_status();
  if (::fchmod(fd, 0600) != 0) status = Status::failure(errno_text("fchmod"));
  if (status.ok()) status = write_all(fd, text);
  if (status.ok() && ::fsync(fd) != 0) status = Status::failure(errno_text("fsync"));
  if (::close(fd) != 0 && status.ok()) status = Status::failure(errno_text("close"));
  const fs::path target = directory / name;
  if (status.ok() && ::rename(temp.c_str(), target.c_str()) != 0) {
    status = Status::failure(errno_text("cannot replace " + target.string()));
  }
  if (!status.ok()) {
    ::unlink(temp.c_str());
    return status;
  }
  const int dir_fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
  return ok_status();
}

// Renames an unreadable store file out of the way without ever replacing another file.
Status move_aside(const fs::path& file) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(stamp, sizeof stamp, "%Y%m%dT%H%M%SZ", &utc);
  for (int attempt = 0; attempt < 1000; ++attempt) {
    std::string aside = file.string() + ".corrupt-" + stamp;
    if (attempt > 0) aside += "-" + std::to_string(attempt);
    // link() fails when the target exists, so nothing is overwritten.
    if (::link(file.c_str(), aside.c_str()) == 0) {
      ::unlink(file.c_str());
      log_warning("settings store " + file.string() + " did not parse; kept as " + aside +
                  ", starting empty");
      return ok_status();
    }
    if (errno != EEXIST) return Status::failure(errno_text("cannot move " + file.string() + " aside"));
  }
  return Status::failure("cannot move " + file.string() + " aside");
}

std::string not_loaded(std::string_view name) {
  return "store \"" + std::string(name) + "\" is not loaded";
}

}  // namespace

fs::path default_store_directory(std::string_view identifier) {
  const char* data_home = std::getenv("XDG_DATA_HOME");
  if (data_home && data_home[0] == '/') return fs::path(data_home) / identifier;
  const char* home = std::getenv("HOME");
  return fs::path(home && home[0] ? home : "/") / ".local" / "share" / identifier;
}

Status check_store_name(std::string_view name) {
  const bool bad = name.empty() || name == "." || name.size() > 200 ||
                   name.find_first_of(std::string_view("/\\\0", 3)) != std::string_view::npos ||
                   name.find("..") != std::string_view::npos;
  if (bad) return Status::failure("invalid store name \"" + std::string(name) + "\": a bare file name is expected");
  return ok_status();
}

Result<json> SettingsStore::read_file(std::string_view name) const {
  const fs::path file = directory_ / name;
  std::error_code ec;
  if (!fs::exists(file, ec) && !ec) return json::object();
  std::ifstream in(file, std::ios::binary);
  if (!in) return Result<json>::failure("cannot read " + file.string());
  std::stringstream text;
  text << in.rdbuf();
  json data = json::parse(text.str(), nullptr, false);
  if (data.is_object()) return data;
  if (Status aside = move_aside(file); !aside.ok()) return Result<json>::failure(aside.error());
  return json::object();
}

Status SettingsStore::load(std::string_view name, bool auto_save) {
  if (Status valid = check_store_name(name); !valid.ok()) return valid;
  if (auto it = stores_.find(name); it != stores_.end()) {
    it->second.auto_save = auto_save;
    return ok_status();
  }
  Result<json> data = read_file(name);
  if (!data.ok()) return Status::failure(data.error());
  stores_.emplace(std::string(name), Store{std::move(data.value()), auto_save});
  return ok_status();
}

bool SettingsStore::is_loaded(std::string_view name) const { return stores_.contains(name); }

Result<SettingsStore::Store*> SettingsStore::find(std::string_view name) {
  auto it = stores_.find(name);
  if (it == stores_.end()) return Result<Store*>::failure(not_loaded(name));
  return &it->second;
}

Result<const SettingsStore::Store*> SettingsStore::find(std::string_view name) const {
  auto it = stores_.find(name);
  if (it == stores_.end()) return Result<const Store*>::failure(not_loaded(name));
  return &it->second;
}

Status SettingsStore::changed(std::string_view name, Store& store) {
  return store.auto_save ? save(name) : ok_status();
}

Result<json> SettingsStore::get(std::string_view name, std::string_view key) const {
  auto store = find(name);
  if (!store.ok()) return Result<json>::failure(store.error());
  const json& data = store.value()->data;
  auto it = data.find(key);
  return it == data.end() ? json() : *it;
}

Status SettingsStore::set(std::string_view name, std::string_view key, json value) {
  auto store = find(name);
  if (!store.ok()) return Status::failure(store.error());
  store.value()->data[std::string(key)] = std::move(value);
  return changed(name, *store.value());
}

Result<bool> SettingsStore::has(std::string_view name, std::string_view key) const {
  auto store = find(name);
  if (!store.ok()) return Result<bool>::failure(store.error());
  return store.value()->data.contains(key);
}

Result<bool> SettingsStore::erase(std::string_view name, std::string_view key) {
  auto store = find(name);
  if (!store.ok()) return Result<bool>::failure(store.error());
  const bool existed = store.value()->data.erase(std::string(key)) > 0;
  if (!existed) return false;
  if (Status saved = changed(name, *store.value()); !saved.ok()) {
    return Result<bool>::failure(saved.error());
  }
  return true;
}

Status SettingsStore::clear(std::string_view name) {
  auto store = find(name);
  if (!store.ok()) return Status::failure(store.error());
  store.value()->data = json::object();
  return changed(name, *store.value());
}

Status SettingsStore::reload(std::string_view name) {
  auto store = find(name);
  if (!store.ok()) return Status::failure(store.error());
  Result<json> data = read_file(name);
  if (!data.ok()) return Status::failure(data.error());
  store.value()->data = std::move(data.value());
  return ok_status();
}

Status SettingsStore::save(std::string_view name) {
  auto store = find(name);
  if (!store.ok()) return Status::failure(store.error());
  return write_atomically(directory_, std::string(name), to_json_text(store.value()->data, 2) + "\n");
}

Result<json> SettingsStore::contents(std::string_view name) const {
  auto store = find(name);
  if (!store.ok()) return Result<json>::failure(store.error());
  return store.value()->data;
}

namespace {

class StoreService final : public Service {
 public:
  explicit StoreService(fs::path directory) : directory_(std::move(directory)) {}

  std::string_view prefix() const override { return "store"; }

  Status init(App& app) override {
    if (directory_.empty()) directory_ = default_store_directory(app.context().identity.identifier);
    store_ = std::make_unique<SettingsStore>(directory_);
    return ok_status();
  }

  void call(App&, const Invocation& invocation, std::string_view operation,
            Reply reply) override {
    reply(run(invocation, operation));
  }

 private:
  Result<json> run(const Invocation& invocation, std::string_view op) {
    const Result<std::string> name = string_arg(invocation, "name");
    if (!name.ok()) return Result<json>::failure(name.error());
    const std::string& n = name.value();
    if (op == "load") {
      const json auto_save = value_arg(invocation, "autoSave");
      return unit(store_->load(n, auto_save.is_boolean() ? auto_save.get<bool>() : true));
    }
    if (op == "clear" || op == "reset") return unit(store_->clear(n));
    if (op == "reload") return unit(store_->reload(n));
    if (op == "save") return unit(store_->save(n));
    if (op == "keys" || op == "values" || op == "entries" || op == "length") {
      Result<json> all = store_->contents(n);
      if (!all.ok()) return all;
      if (op == "length") return json(all.value().size());
      json out = json::array();
      for (const auto& [k, v] : all.value().items()) {
        if (op == "keys") out.push_back(k);
        if (op == "values") out.push_back(v);
        if (op == "entries") out.push_back(json::array({k, v}));
      }
      return out;
    }
    if (op != "get" && op != "set" && op != "has" && op != "delete") {
      return Result<json>::failure("operation " + invocation.cmd + " not available");
    }
    const Result<std::string> key = string_arg(invocation, "key");
    if (!key.ok()) return Result<json>::failure(key.error());
    if (op == "get") return store_->get(n, key.value());
    if (op == "set") return unit(store_->set(n, key.value(), value_arg(invocation, "value")));
    const Result<bool> answer = op == "has" ? store_->has(n, key.value()) : store_->erase(n, key.value());
    if (!answer.ok()) return Result<json>::failure(answer.error());
    return json(answer.value());
  }

  static Result<json> unit(const Status& status) {
    if (!status.ok()) return Result<json>::failure(status.error());
    return json();
  }

  fs::path directory_;
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace

std::unique_ptr<Service> make_settings_store_service(fs::path directory) {
  return std::make_unique<StoreService>(std::move(directory));
}

}  // namespace vindle
