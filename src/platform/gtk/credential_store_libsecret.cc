// The credential store on the desktop keyring through libsecret's asynchronous calls.
//
// Every call runs on the caller's thread against a GMainContext of its own, pushed as that
// thread's default so libsecret delivers the completion there, and iterates it until the call
// completes or the time limit passes; then the call is cancelled. This keeps a locked keyring
// (whose unlock prompt would wait for a person) or a hung daemon from blocking the caller, and
// needs no running GTK loop, so the pool's threads and the main thread can both call in.
#include <libsecret/secret.h>

#include <utility>

#include "platform/gtk/gtk_platform.h"

namespace vindle::platform {
namespace {

constexpr const char* kTimeoutText =
    "El llavero del sistema no respondió a tiempo (puede estar bloqueado).";
constexpr const char* kNotFoundText = "No hay ninguna credencial guardada.";
// After a cancellation libsecret answers at once; this bounds the wait if it does not.
constexpr gint64 kCancelGraceUs = 1'000'000;

const SecretSchema* credential_schema() {
  static const SecretSchema schema = {"app.vindle.desktop.Credential",
                                      SECRET_SCHEMA_NONE,
                                      {
                                          {"service", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {"user", SECRET_SCHEMA_ATTRIBUTE_STRING},
                                          {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING},
                                      },
                                      0,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr,
                                      nullptr};
  return &schema;
}

std::string glib_error_text(GError* error) {
  std::string text = "No se pudo usar el llavero del sistema: ";
  text += error != nullptr && error->message != nullptr ? error->message : "error desconocido";
  return text;
}

// The state one asynchronous call shares with its completion callback. Heap-allocated: when a
// call is abandoned after the cancel grace, the callback may still run later on a context nobody
// iterates, so the state is deliberately kept alive (a few bytes per abandoned call).
struct Pending {
  bool done = false;
  GAsyncResult* result = nullptr;
};

void on_complete(GObject*, GAsyncResult* result, gpointer data) {
  auto* pending = static_cast<Pending*>(data);
  pending->result = G_ASYNC_RESULT(g_object_ref(result));
  pending->done = true;
}

gboolean on_wakeup(gpointer) { return G_SOURCE_REMOVE; }

bool iterate_until(GMainContext* context, const Pending& pending, gint64 deadline_us) {
  while (!pending.done) {
    const gint64 now = g_get_monotonic_time();
    if (now >= deadline_us) return false;
    // A timer on the private context wakes the blocking iteration at the deadline.
    GSource* timer = g_timeout_source_new(static_cast<guint>((deadline_us - now + 999) / 1000));
    g_source_set_callback(timer, on_wakeup, nullptr, nullptr);
    g_source_attach(timer, context);
    g_main_context_iteration(context, TRUE);
    g_source_destroy(timer);
    g_source_unref(timer);
  }
  return true;
}

class LibsecretCredentialStore final : public CredentialStore {
 public:
  explicit LibsecretCredentialStore(std::chrono::milliseconds timeout) : timeout_(timeout) {}

  Result<std::string> read_secret(const SecretAddress& address) override {
    GError* error = nullptr;
    gchar* secret = nullptr;
    const bool answered = run(
        [&](GCancellable* cancel, Pending* pending) {
          secret_password_lookup(credential_schema(), cancel, on_complete, pending, "service",
                                 address.service.c_str(), "user", address.user.c_str(), nullptr);
        },
        [&](GAsyncResult* result) { secret = secret_password_lookup_finish(result, &error); });
    if (!answered) return Result<std::string>::failure(kTimeoutText);
    if (error != nullptr) return failure_from<std::string>(error);
    if (secret == nullptr) return Result<std::string>::failure(kNotFoundText);
    std::string value(secret);
    secret_password_free(secret);
    return value;
  }

  Status write_secret(const SecretAddress& address, std::string_view secret) override {
    const std::string label = address.user + "." + address.service;
    const std::string text(secret);
    GError* error = nullptr;
    const bool answered = run(
        [&](GCancellable* cancel, Pending* pending) {
          secret_password_store(credential_schema(), SECRET_COLLECTION_DEFAULT, label.c_str(),
                                text.c_str(), cancel, on_complete, pending, "service",
                                address.service.c_str(), "user", address.user.c_str(), nullptr);
        },
        [&](GAsyncResult* result) { secret_password_store_finish(result, &error); });
    if (!answered) return Status::failure(kTimeoutText);
    if (error != nullptr) return failure_from<Unit>(error);
    return ok_status();
  }

  Status delete_secret(const SecretAddress& address) override {
    GError* error = nullptr;
    const bool answered = run(
        [&](GCancellable* cancel, Pending* pending) {
          secret_password_clear(credential_schema(), cancel, on_complete, pending, "service",
                                address.service.c_str(), "user", address.user.c_str(), nullptr);
        },
        [&](GAsyncResult* result) { secret_password_clear_finish(result, &error); });
    if (!answered) return Status::failure(kTimeoutText);
    if (error != nullptr) return failure_from<Unit>(error);
    return ok_status();
  }

 private:
  template <typename T>
  static Result<T> failure_from(GError* error) {
    std::string text = glib_error_text(error);
    g_error_free(error);
    return Result<T>::failure(std::move(text));
  }

  // Starts the call on a private context and waits for it. Answers false when it timed out; the
  // finish step then never runs.
  template <typename Start, typename Finish>
  bool run(Start start, Finish finish) {
    GMainContext* context = g_main_context_new();
    g_main_context_push_thread_default(context);
    GCancellable* cancel = g_cancellable_new();
    auto* pending = new Pending();
    start(cancel, pending);

    const gint64 deadline = g_get_monotonic_time() +
                            std::chrono::duration_cast<std::chrono::microseconds>(timeout_).count();
    bool answered = iterate_until(context, *pending, deadline);
    if (!answered) {
      g_cancellable_cancel(cancel);
      iterate_until(context, *pending, g_get_monotonic_time() + kCancelGraceUs);
    } else {
      finish(pending->result);
    }
    const bool completed = pending->done;
    if (pending->result != nullptr) g_object_unref(pending->result);
    g_object_unref(cancel);
    g_main_context_pop_thread_default(context);
    if (completed) {
      delete pending;
      g_main_context_unref(context);
    }
    return answered;
  }

  std::chrono::milliseconds timeout_;
};

}  // namespace

std::unique_ptr<CredentialStore> make_libsecret_credential_store(
    std::chrono::milliseconds timeout) {
  return std::make_unique<LibsecretCredentialStore>(timeout);
}

}  // namespace vindle::platform
