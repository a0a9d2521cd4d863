/*
 * Answers the page calls check, download, install and download_and_install. Each accepted call
 * builds a work function that launch runs on the service's single worker thread. Its result is
 * posted back to the main loop, where a finish step updates the remembered offer or the verified
 * package and answers the stored reply. busy_ refuses new calls until then. Posted tasks first
 * check a shared token, alive_; stop() drops that token, cancels the transfer and joins the
 * thread.
 */
#include "framework/updater_service.h"

#include <algorithm>
#include <functional>
#include <optional>
#include <thread>
#include <utility>

#include "base/fatal.h"
#include "base/log.h"
#include "framework/app.h"
#include "framework/args.h"
#include "framework/process.h"
#include "framework/updater_download.h"
#include "framework/updater_failure.h"
#include "framework/updater_manifest.h"
#include "framework/updater_signature.h"
#include "framework/updater_version.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
using Clock = std::chrono::steady_clock;

constexpr std::string_view kManifestPath = "/updates/latest.json";
const char* const kBusy = "ya hay una operación de actualización en curso";
const char* const kNoOffer =
    "no hay ninguna actualización para descargar: buscá actualizaciones primero";
const char* const kNothingDownloaded = "no hay ninguna actualización descargada para instalar";

std::string not_configured() {
  return coded_failure(UpdaterFailure::kNotConfigured,
                       "esta copia de Vindle no tiene configuradas las actualizaciones");
}

template <typename T>
Result<T> failed(UpdaterFailure cause, std::string_view text) {
  return Result<T>::failure(coded_failure(cause, text));
}

// A step's failure: its code, the step, then its own sentence.
template <typename T>
Result<T> failed(UpdaterFailure cause, std::string_view step, const std::string& error) {
  return failed<T>(cause, std::string(step) + error);
}

// A failure of the transfer, which carries its own code.
template <typename T>
Result<T> failed_transfer(std::string_view step, const std::string& coded) {
  return Result<T>::failure(with_step(step, coded));
}

// "https://HOST/updates/latest.json", nothing more.
bool is_manifest_address(std::string_view endpoint) {
  constexpr std::string_view kScheme = "https://";
  if (!endpoint.starts_with(kScheme)) return false;
  const std::string_view rest = endpoint.substr(kScheme.size());
  const size_t slash = rest.find('/');
  return slash != 0 && slash != std::string_view::npos && rest.substr(slash) == kManifestPath;
}

// Coalesces a transfer's chunks into "updater:progress" payloads: the first call (the start, with
// chunk 0) goes out at once, later ones at most once per interval, and flush() sends the rest.
class ProgressPacer final {
 public:
  ProgressPacer(std::function<void(json)> send, std::chrono::milliseconds interval)
      : send_(std::move(send)), interval_(interval) {}

  // With a 50 ms interval, chunks of 4096 bytes at 10, 30 and 60 ms after the start give one
  // payload of 12288 at 60 ms. The total is overwritten each time, so the latest is sent.
  void add(size_t chunk, std::optional<std::uint64_t> total) {
    pending_ += chunk;
    total_ = total;
    if (!started_ || Clock::now() - last_ >= interval_) flush();
  }

  void flush() {
    // Once started, nothing pending means nothing is sent. The start goes out even with 0 bytes,
    // and an unknown total is sent as null.
    if (started_ && pending_ == 0) return;
    send_(json{{"chunkLength", pending_}, {"contentLength", total_ ? json(*total_) : json()}});
    started_ = true;
    pending_ = 0;
    last_ = Clock::now();
  }

 private:
  std::function<void(json)> send_;
  std::chrono::milliseconds interval_;
  bool started_ = false;
  std::uint64_t pending_ = 0;
  std::optional<std::uint64_t> total_;
  Clock::time_point last_;
};

class Updater final : public UpdaterService {
 public:
  Updater(UpdaterConfig config, UpdaterOptions options)
      : config_(std::move(config)), options_(std::move(options)) {}

  ~Updater() override { stop(); }

  // The App's shutdown: a transfer in flight is cut off and the thread joined before the App
  // (and the loop its answers were posted to) goes away.
  void shutdown(App&) override { stop(); }

  // A running version that is not semantic stops the program. An unreadable executable path is
  // only stored and later fails the installing operations.
  Status init(App& app) override {
    app_ = &app;
    loop_ = &app.platform().loop();
    const std::optional<SemanticVersion> running =
        parse_semantic_version(app.context().identity.version);
    if (!running) fatal("the program's version is not a semantic version");
    running_ = *running;
    read_configuration();
    if (!options_.executable.empty()) {
      executable_ = options_.executable;
    } else if (Result<std::string> own = own_executable_path(); own.ok()) {
      executable_ = own.value();
    } else {
      executable_error_ = own.error();
    }
    return ok_status();
  }

  void call(App&, const Invocation& invocation, std::string_view operation,
            Reply reply) override {
    // Refusals come in order: unknown operation, unusable configuration, a running operation.
    // check needs no executable, so only the other three report a missing path.
    if (operation != "check" && operation != "download" && operation != "install" &&
        operation != "download_and_install") {
      return reply(failed<json>(UpdaterFailure::kBadRequest,
                                "operation " + invocation.cmd + " not available"));
    }
    if (unusable_) return reply(Result<json>::failure(*unusable_));
    if (busy_) return reply(failed<json>(UpdaterFailure::kBusy, kBusy));
    if (operation == "check") return check(invocation, std::move(reply));
    if (executable_error_) {
      return reply(failed<json>(UpdaterFailure::kNotReplaceable,
                                "no se puede instalar la actualización: ", *executable_error_));
    }
    if (operation == "install") return install(std::move(reply));
    download(invocation.label, operation == "download_and_install", std::move(reply));
  }

 private:
  using Package = std::shared_ptr<const std::string>;

  // Both values empty is the quiet not-configured case; only one set also disables updates but
  // logs a warning. The endpoint is checked before the key, and unusable_ keeps the coded text
  // every call answers with.
  void read_configuration() {
    if (config_.endpoint.empty() || config_.public_key.empty()) {
      if (!config_.endpoint.empty() || !config_.public_key.empty()) {
        log_warning("the updater needs both an endpoint and a public key; updates are off");
      }
      unusable_ = not_configured();
      return;
    }
    const auto invalid = [](const std::string& why) {
      return coded_failure(UpdaterFailure::kBadConfiguration,
                           "la configuración de actualizaciones no es válida: " + why);
    };
    if (!is_manifest_address(config_.endpoint)) {
      unusable_ = invalid("la dirección debe ser https://…" + std::string(kManifestPath));
    } else if (Result<MinisignKey> key = parse_minisign_public_key(config_.public_key); !key.ok()) {
      unusable_ = invalid(key.error());
    } else {
      key_ = key.value();
    }
    if (unusable_) log_warning(*unusable_);
  }

  void check(const Invocation& invocation, Reply reply) {
    const json timeout_arg = value_arg(invocation, "timeoutMs");
    std::chrono::milliseconds timeout = kDefaultCheckTimeout;
    // timeoutMs is clamped to 1e9 before the integer conversion, then to kMaxCheckTimeout. So
    // 1500.7 gives 1500 ms and 1e12 gives 300000 ms; a non-number or anything below 1 is refused.
    if (!timeout_arg.is_null()) {
      if (!timeout_arg.is_number() || timeout_arg.get<double>() < 1) {
        return reply(failed<json>(
            UpdaterFailure::kBadRequest,
            "invalid args for " + invocation.cmd + ": \"timeoutMs\" must be a positive number"));
      }
      timeout = std::min(kMaxCheckTimeout, std::chrono::milliseconds(static_cast<std::int64_t>(
                                               std::min(timeout_arg.get<double>(), 1e9))));
    }
    FetchRequest request;
    request.url = config_.endpoint;
    request.extra_ca_file = config_.extra_ca_file;
    request.limits.max_bytes = options_.limits.max_manifest_bytes;
    request.limits.time_limit = timeout;
    request.limits.connect_limit = timeout;
    // Transfer errors already carry their code, so only the step is inserted; manifest errors get
    // the bad-manifest code.
    auto work = [this, request, running = running_]() -> Result<std::optional<UpdateOffer>> {
      Result<std::string> manifest = fetch_https(request, cancel_);
      if (!manifest.ok()) {
        return failed_transfer<std::optional<UpdateOffer>>("no se pudo buscar actualizaciones: ",
                                                           manifest.error());
      }
      Result<std::optional<UpdateOffer>> offer =
          read_update_manifest(manifest.value(), updater_platform(), running);
      if (!offer.ok())
        return failed<std::optional<UpdateOffer>>(UpdaterFailure::kBadManifest, offer.error());
      return offer;
    };
    launch<std::optional<UpdateOffer>>(std::move(reply), std::move(work),
                                       [this](std::optional<UpdateOffer>& offer) {
                                         return remember(std::move(offer));
                                       });
  }

  // An offer with the same version, address and signature keeps the downloaded package. Any other
  // offer, or none, drops it, so a kept package belongs to the remembered offer. Absent notes and
  // date answer as null.
  json remember(std::optional<UpdateOffer> offer) {
    const bool same = offer && offer_ && offer->version == offer_->version &&
                      offer->url == offer_->url && offer->signature == offer_->signature;
    if (!same) package_.reset();
    offer_ = std::move(offer);
    if (!offer_) return json();
    const auto text = [](const std::optional<std::string>& s) { return s ? json(*s) : json(); };
    return json{{"version", offer_->version}, {"date", text(offer_->date)},
                {"body", text(offer_->notes)}};
  }

  void download(const std::string& label, bool then_install, Reply reply) {
    if (!offer_) return reply(failed<json>(UpdaterFailure::kNoOffer, kNoOffer));
    FetchRequest request;
    request.url = offer_->url;
    request.extra_ca_file = config_.extra_ca_file;
    request.limits.max_bytes = options_.limits.max_package_bytes;
    request.limits.time_limit = options_.limits.package_time_limit;
    request.limits.stall_bytes_per_second = options_.limits.stall_bytes_per_second;
    request.limits.stall_time = options_.limits.stall_time;
    // The work copies the offer, so it verifies against the offer as it stood when the download
    // began.
    auto work = [this, request = std::move(request), offer = *offer_, running = running_, label,
                 then_install, alive = std::weak_ptr<int>(alive_)]() mutable -> Result<Package> {
      ProgressPacer pacer(
          [this, label, alive](json payload) {
            // Progress goes only to the calling view, by its label, and is dropped once the
            // service is gone.
            post_to_main(alive, [this, label, payload] {
              app_->emit_to(label, "updater:progress", payload);
            });
          },
          kProgressInterval);
      request.progress = [&pacer](size_t chunk, std::optional<std::uint64_t> total) {
        pacer.add(chunk, total);
      };
      // The target is checked first, so a download that could not be installed fails before any
      // byte is fetched.
      if (Status replaceable = check_replaceable(executable_); !replaceable.ok()) {
        return failed<Package>(UpdaterFailure::kNotReplaceable,
                               "no se puede instalar la actualización: ", replaceable.error());
      }
      Result<std::string> fetched = fetch_https(request, cancel_);
      // Sends what was counted since the last payload, whether the transfer succeeded or not.
      pacer.flush();
      if (!fetched.ok()) {
        return failed_transfer<Package>("no se pudo descargar la actualización: ", fetched.error());
      }
      auto package = std::make_shared<const std::string>(std::move(fetched.value()));
      // What is signed must be what is offered: a package signed for another release (an older
      // one offered as newer) is refused like a forged one.
      const std::string_view refused = "la actualización no pasó la verificación: ";
      Result<std::string> verified = verify_minisign_signature(*package, offer.signature, key_);
      if (!verified.ok())
        return failed<Package>(UpdaterFailure::kBadSignature, refused, verified.error());
      // The trusted comment must name the offered version and the file at the end of the package
      // address.
      if (Status release = check_signed_release(verified.value(), package_file_name(offer.url),
                                                offer.version, running);
          !release.ok()) {
        return failed<Package>(UpdaterFailure::kBadSignature, refused, release.error());
      }
      // download_and_install installs on the worker right after verification; the install error
      // already carries its code.
      if (then_install) {
        if (Status installed = install_now(*package); !installed.ok()) {
          return Result<Package>::failure(installed.error());
        }
      }
      return package;
    };
    launch<Package>(std::move(reply), std::move(work), [this, then_install](Package& package) {
      package_ = then_install ? nullptr : std::move(package);
      return json();
    });
  }

  void install(Reply reply) {
    if (!package_)
      return reply(failed<json>(UpdaterFailure::kNothingDownloaded, kNothingDownloaded));
    // The work holds its own reference, so the package outlives a reset of package_. The package
    // is dropped only after a successful install, so a failed one can be retried.
    auto work = [this, package = package_]() -> Result<Unit> { return install_now(*package); };
    launch<Unit>(std::move(reply), std::move(work), [this](Unit&) {
      package_.reset();
      return json();
    });
  }

  // Cancels for good, drops what was posted and not yet run, joins the thread. Idempotent.
  void stop() {
    // Resetting alive_ first makes already queued tasks skip their work. A second call has nothing
    // to join.
    alive_.reset();
    cancel_.cancel();
    if (worker_.joinable()) worker_.join();
  }

  // On the worker thread.
  Status install_now(const std::string& package) {
    InstallFiles& files = options_.files ? *options_.files : system_install_files();
    if (Status replaced = replace_executable(executable_, package, files); !replaced.ok()) {
      return failed<Unit>(UpdaterFailure::kInstallFailed,
                          "no se pudo instalar la actualización: ", replaced.error());
    }
    return ok_status();
  }

  // Runs `work` on the service's thread, then `finish` with its value on the main thread, which
  // gives the answer; an error of `work` is the answer as it stands. The reply stays on the main
  // thread: it may only be answered, or dropped, there.
  template <typename T>
  void launch(Reply reply, std::function<Result<T>()> work, std::function<json(T&)> finish) {
    // busy_ and the reply are set on the main thread before the worker starts. The join waits only
    // for a worker that has already posted its answer.
    busy_ = true;
    pending_ = std::move(reply);
    // The previous operation has answered already; its thread is at most about to return.
    if (worker_.joinable()) worker_.join();
    worker_ = std::thread([this, alive = std::weak_ptr<int>(alive_), work = std::move(work),
                           finish = std::move(finish)] {
      // A shared pointer carries the outcome inside the copyable posted task. An error answers as
      // it stands; a value goes through finish on the main thread.
      auto outcome = std::make_shared<Result<T>>(work());
      post_to_main(alive, [this, finish, outcome] {
        busy_ = false;
        const Reply reply = std::exchange(pending_, nullptr);
        if (!outcome->ok()) return reply(Result<json>::failure(outcome->error()));
        reply(finish(outcome->value()));
      });
    });
  }

  // Any thread. `task` runs on the main thread unless the service is gone by then.
  void post_to_main(const std::weak_ptr<int>& alive, std::function<void()> task) {
    const Status posted = loop_->post([alive, task = std::move(task)] {
      if (!alive.expired()) task();
    });
    // A loop that no longer takes tasks drops this one and leaves only a debug line.
    if (!posted.ok()) log_debug("updater: the main loop has ended; an answer is dropped");
  }

  const UpdaterConfig config_;
  const UpdaterOptions options_;
  App* app_ = nullptr;
  platform::MainLoop* loop_ = nullptr;  // outlives the application
  SemanticVersion running_;
  MinisignKey key_;
  std::optional<std::string> unusable_;  // why no operation can run
  std::string executable_;
  // Set instead of executable_ when the program's own path could not be read.
  std::optional<std::string> executable_error_;

  // Main thread only.
  bool busy_ = false;
  Reply pending_;  // the answer of the operation that runs
  std::optional<UpdateOffer> offer_;
  Package package_;  // verified, and of offer_

  // Its weak copies, held by the worker and posted tasks, expire when stop() resets it.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  TransferCancel cancel_;
  std::thread worker_;
};

}  // namespace

std::unique_ptr<UpdaterService> make_updater_service(UpdaterConfig config, UpdaterOptions options) {
  return std::make_unique<Updater>(std::move(config), std::move(options));
}

}  // namespace vindle
