// The "store" service: the pages' operations on the settings store (docs/page-host.md), decoded
// and answered. Values travel as JSON text; only the operations that hand a page a JSON value
// (get, values, entries) build a tree, one value at a time and in linear time.
#include <nlohmann/json.hpp>

#include "framework/app.h"
#include "framework/args.h"
#include "framework/json_text.h"
#include "framework/kept_file.h"
#include "framework/settings_store.h"
#include "framework/store_file.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

json parsed(const StoreValue& value) {
  if (!value) return json();
  Result<json> tree = parse_json_tree(*value);
  return tree.ok() ? std::move(tree.value()) : json();
}

Result<json> failure(std::string message) { return Result<json>::failure(std::move(message)); }

// A value's text for store.get_text: as stored, or with `ascii` spelled in ASCII alone, which a
// page's engine carries and parses at one byte a character.
json text_of(const Invocation& invocation, const StoreValue& value) {
  if (!value) return json();
  const json ascii = value_arg(invocation, "ascii");
  if (!ascii.is_boolean() || !ascii.get<bool>()) return json(*value);
  std::string text;
  // Room for the byte the bridge puts in front of an answer, so it needs no second buffer.
  text.reserve(value->size() + 1);
  append_ascii_json(*value, text);
  return json(std::move(text));
}

SettingsStore::Done answer_null(Reply reply) {
  return [reply = std::move(reply)](Status status) {
    if (!status.ok()) return reply(failure(status.error()));
    reply(json());
  };
}

class StoreService final : public Service {
 public:
  explicit StoreService(fs::path directory) : directory_(std::move(directory)) {}

  std::string_view prefix() const override { return "store"; }

  Status init(App& app) override {
    if (directory_.empty()) directory_ = default_store_directory(app.context().identity.identifier);
    store_ = std::make_unique<SettingsStore>(
        directory_, [&loop = app.platform().loop()](std::function<void()> task) {
          return loop.post(std::move(task));
        });
    return ok_status();
  }

  void shutdown(App&) override {
    if (store_) store_->finish();
  }

  void call(App& app, const Invocation& invocation, std::string_view op, Reply reply) override {
    const Result<std::string> name = string_arg(invocation, "name");
    if (!name.ok()) return reply(failure(name.error()));
    const std::string& n = name.value();
    if (op == "keep_file") return keep_file(app, invocation, n, std::move(reply));
    if (op == "load") return load(invocation, n, std::move(reply));
    if (op == "copy_aside") return copy_aside(n, std::move(reply));
    if (op == "clear" || op == "reset") return store_->clear(n, answer_null(std::move(reply)));
    if (op == "reload") return store_->reload(n, answer_null(std::move(reply)));
    if (op == "save") return save(n, std::move(reply));
    if (op == "keys" || op == "values" || op == "entries" || op == "length") {
      return reply(listing(n, op));
    }
    if (op != "get" && op != "get_text" && op != "set" && op != "set_text" && op != "has" &&
        op != "delete") {
      return reply(failure("operation " + invocation.cmd + " not available"));
    }
    const Result<std::string> key = string_arg(invocation, "key");
    if (!key.ok()) return reply(failure(key.error()));
    const std::string& k = key.value();
    if (op == "set") {
      auto value = std::make_shared<const std::string>(to_json_text(value_arg(invocation, "value")));
      store_->prepare(value);
      return store_->set(n, k, std::move(value), answer_null(std::move(reply)));
    }
    if (op == "set_text") return set_text(invocation, n, k, std::move(reply));
    if (op == "delete") {
      return store_->erase(n, k, [reply = std::move(reply)](Result<bool> existed) {
        if (!existed.ok()) return reply(failure(existed.error()));
        reply(json(existed.value()));
      });
    }
    const Result<StoreValue> value = store_->get(n, k);
    if (!value.ok()) return reply(failure(value.error()));
    if (op == "has") return reply(json(value.value() != nullptr));
    if (op == "get_text") return reply(text_of(invocation, value.value()));
    reply(parsed(value.value()));
  }

 private:
  // What a load or a save kept aside, for the page to tell the user: the path and why
  // ("unreadable": moved, the store starts empty; "repeated-key": copied and read with each key's
  // last value; "changed-elsewhere": another program's file, copied before the save wrote over it).
  static json kept_answer(const std::optional<KeptAside>& kept, const std::string& file) {
    return json{
        {"movedAside", kept ? json(kept->path.string()) : json()},
        {"file", file},
        {"asideReason", kept ? json(std::string(aside_reason_name(kept->reason))) : json()}};
  }

  void load(const Invocation& invocation, const std::string& name, Reply reply) {
    const json auto_save = value_arg(invocation, "autoSave");
    store_->load(name, auto_save.is_boolean() ? auto_save.get<bool>() : true,
                 [reply = std::move(reply),
                  file = (directory_ / name).string()](Result<std::optional<KeptAside>> loaded) {
                   if (!loaded.ok()) return reply(failure(loaded.error()));
                   reply(kept_answer(loaded.value(), file));
                 });
  }

  // Answers null, as it always has, unless a file another program had changed was kept aside.
  void save(const std::string& name, Reply reply) {
    store_->save_keeping(name, [reply = std::move(reply), file = (directory_ / name).string()](
                                   Result<std::optional<KeptAside>> saved) {
      if (!saved.ok()) return reply(failure(saved.error()));
      reply(saved.value() ? kept_answer(saved.value(), file) : json());
    });
  }

  // A page keeps the file as it is before its first save writes over what it could not use. The
  // copy is a second name for the file (one link) where the file system has hard links; where it
  // has not, the byte copy of one state file is still short enough for this thread.
  void copy_aside(const std::string& name, Reply reply) {
    Result<fs::path> copy = copy_store_file_aside(directory_, name);
    if (!copy.ok()) return reply(failure(copy.error()));
    reply(json(copy.value().string()));
  }

  // A file of megabytes written and flushed is the pool's work, not the main thread's.
  void keep_file(App& app, const Invocation& invocation, const std::string& name, Reply reply) {
    Result<std::string> text = string_arg(invocation, "text");
    if (!text.ok()) return reply(failure(text.error()));
    auto shared_reply = std::make_shared<Reply>(std::move(reply));
    const bool queued = app.pool().spawn<Result<fs::path>>(
        [directory = directory_, name, bytes = std::move(text.value())](std::stop_token) {
          return write_kept_file(directory, name, bytes);
        },
        [shared_reply](Result<fs::path> kept) {
          if (!kept.ok()) return (*shared_reply)(failure(kept.error()));
          (*shared_reply)(json(kept.value().string()));
        });
    if (!queued) (*shared_reply)(failure("could not keep " + name + ": the program is closing"));
  }

  void set_text(const Invocation& invocation, const std::string& name, const std::string& key,
                Reply reply) {
    Result<std::string> text = string_arg(invocation, "text");
    if (!text.ok()) return reply(failure(text.error()));
    auto value = std::make_shared<const std::string>(std::move(text.value()));
    // The writer lays the value out while it is checked here.
    store_->prepare(value);
    if (Status valid = validate_json(*value); !valid.ok()) {
      return reply(failure("invalid args for " + invocation.cmd +
                           ": \"text\" must be valid JSON (" + valid.error() + ")"));
    }
    store_->set(name, key, std::move(value), answer_null(std::move(reply)));
  }

  Result<json> listing(const std::string& name, std::string_view op) const {
    const Result<StoreEntries> all = store_->entries(name);
    if (!all.ok()) return failure(all.error());
    if (op == "length") return json(all.value().size());
    json out = json::array();
    for (const StoreEntry& entry : all.value()) {
      if (op == "keys") out.push_back(entry.key);
      if (op == "values") out.push_back(parsed(entry.json));
      if (op == "entries") out.push_back(json::array({entry.key, parsed(entry.json)}));
    }
    return out;
  }

  fs::path directory_;
  std::unique_ptr<SettingsStore> store_;
};

}  // namespace

std::unique_ptr<Service> make_settings_store_service(fs::path directory) {
  return std::make_unique<StoreService>(std::move(directory));
}

}  // namespace vindle
