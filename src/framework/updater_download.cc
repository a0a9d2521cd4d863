// fetch_https() drives one easy handle through a multi handle, so that cancel() can wake the
// transfer out of its wait at once (curl_multi_wakeup); the progress callback stops it as well.
#include "framework/updater_download.h"

#include <curl/curl.h>

#include <memory>

#include "framework/tls_trust.h"
#include "framework/updater_failure.h"

namespace vindle {

// Makes the running transfer's multi handle known to cancel() for as long as it exists.
class TransferWatch final {
 public:
  // Publishes the multi handle under cancel's mutex. The destructor clears it before fetch_https
  // removes the easy handle or frees the multi handle, so cancel() never wakes a freed handle.
  TransferWatch(TransferCancel& cancel, CURLM* multi) : cancel_(cancel) {
    std::lock_guard lock(cancel_.mutex_);
    cancel_.waiting_ = multi;
  }
  ~TransferWatch() {
    std::lock_guard lock(cancel_.mutex_);
    cancel_.waiting_ = nullptr;
  }
  TransferWatch(const TransferWatch&) = delete;
  TransferWatch& operator=(const TransferWatch&) = delete;

 private:
  TransferCancel& cancel_;
};

void TransferCancel::cancel() {
  // The flag is set before the lock, so the loop sees it at its next test even when no handle is
  // registered yet. The wakeup cuts short a curl_multi_poll that would otherwise wait up to its
  // one-second timeout.
  cancelled_ = true;
  std::lock_guard lock(mutex_);
  if (waiting_ != nullptr) curl_multi_wakeup(static_cast<CURLM*>(waiting_));
}

namespace {

constexpr long kMaxRedirects = 5;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct MultiDeleter {
  void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};

// The state that on_body and on_progress share through the WRITEDATA and XFERINFODATA pointers; it
// lives on fetch_https's stack for the whole transfer.
struct Transfer {
  Transfer(const FetchRequest& request, CURL* curl, const TransferCancel& cancel)
      : request(request), curl(curl), cancel(cancel) {}

  const FetchRequest& request;
  CURL* curl;
  const TransferCancel& cancel;
  std::string body;
  bool started = false;
  std::optional<std::uint64_t> total;
  std::optional<std::string> refusal;  // why the body was refused, with its code
};

std::string too_large(std::size_t max_bytes) {
  return coded_failure(UpdaterFailure::kTooLarge, "el archivo supera el tamaño máximo permitido (" +
                                                      std::to_string(max_bytes) + " bytes)");
}

std::string refused_status(long status) {
  return coded_failure(UpdaterFailure::kHttpStatus,
                       "el servidor respondió " + std::to_string(status));
}

long response_status(CURL* curl) {
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  return status;
}

size_t on_body(char* data, size_t size, size_t count, void* user) {
  auto& t = *static_cast<Transfer*>(user);
  const size_t length = size * count;
  const std::size_t max_bytes = t.request.limits.max_bytes;
  // The first chunk arrives once the headers are complete, so the status and the announced length
  // are checked here only once, before any byte is kept.
  if (!t.started) {
    t.started = true;
    if (const long status = response_status(t.curl); status != 200) {
      t.refusal = refused_status(status);
      // CURL_WRITEFUNC_ERROR makes libcurl end the transfer with an error, and the refusal
      // recorded just before it takes precedence in fetch_https.
      return CURL_WRITEFUNC_ERROR;
    }
    curl_off_t announced = -1;
    curl_easy_getinfo(t.curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    // A value of -1 means no length was announced; total then stays empty and the body grows
    // without a reservation.
    if (announced >= 0) {
      if (static_cast<std::uint64_t>(announced) > max_bytes) {
        t.refusal = too_large(max_bytes);
        return CURL_WRITEFUNC_ERROR;
      }
      t.total = static_cast<std::uint64_t>(announced);
      t.body.reserve(static_cast<size_t>(announced));
    }
    if (t.request.progress) t.request.progress(0, t.total);
  }
  // The body never exceeds max_bytes, so the subtraction cannot wrap. With max_bytes 100 and 90
  // bytes held, a 20-byte chunk is refused because 20 > 10.
  if (length > max_bytes - t.body.size()) {
    t.refusal = too_large(max_bytes);
    return CURL_WRITEFUNC_ERROR;
  }
  t.body.append(data, length);
  if (t.request.progress) t.request.progress(length, t.total);
  return length;
}

// A nonzero answer makes libcurl abort the transfer, which catches a cancel while data keeps
// arriving between the loop's checks.
int on_progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Transfer*>(user)->cancel.cancelled() ? 1 : 0;
}

// Each transfer error by its cause. Only a name that does not resolve or an address where nobody
// answers is a lack of connection: the pages tell the user to check the connection for that
// cause alone, so anything else told as one would send the user the wrong way.
std::string describe(CURLcode code, const char* detail) {
  std::string text;
  UpdaterFailure cause = UpdaterFailure::kTransferFailed;
  switch (code) {
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
      cause = UpdaterFailure::kOffline;
      text = curl_easy_strerror(code);
      break;
    case CURLE_OPERATION_TIMEDOUT:
      cause = UpdaterFailure::kTimedOut;
      text = "se agotó el tiempo de espera";
      break;
    case CURLE_PEER_FAILED_VERIFICATION:
      cause = UpdaterFailure::kUntrustedServer;
      text = "el certificado del servidor no es de confianza";
      break;
    case CURLE_UNSUPPORTED_PROTOCOL:
      cause = UpdaterFailure::kNotHttps;
      text = "solo se aceptan direcciones https";
      break;
    case CURLE_TOO_MANY_REDIRECTS:
      cause = UpdaterFailure::kTooManyRedirects;
      text = "el servidor redirigió el pedido más de " + std::to_string(kMaxRedirects) + " veces";
      break;
    case CURLE_PARTIAL_FILE:
      cause = UpdaterFailure::kIncomplete;
      text = "el archivo llegó incompleto: el servidor cortó el envío antes del largo que anunció";
      break;
    default: text = curl_easy_strerror(code);
  }
  // libcurl's error buffer may end in a line break, which is stripped so the detail fits inside
  // the parentheses.
  std::string extra = detail;
  while (!extra.empty() && (extra.back() == '\n' || extra.back() == '\r')) extra.pop_back();
  if (!extra.empty()) text += " (" + extra + ")";
  return coded_failure(cause, text);
}

std::string cancelled() {
  return coded_failure(UpdaterFailure::kCancelled, "la descarga se canceló");
}

}  // namespace

Result<std::string> fetch_https(const FetchRequest& request, TransferCancel& cancel) {
  using Fetched = Result<std::string>;
  static std::once_flag initialised;
  // Runs once per process, before any handle is created, on whichever thread fetches first.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  // A cancel made before this call fails at once, without opening a connection.
  if (cancel.cancelled()) return Fetched::failure(cancelled());

  const std::unique_ptr<CURL, EasyDeleter> easy(curl_easy_init());
  const std::unique_ptr<CURLM, MultiDeleter> multi(curl_multi_init());
  if (!easy || !multi) {
    return Fetched::failure(
        coded_failure(UpdaterFailure::kTransferFailed, "no se pudo crear el cliente HTTPS"));
  }
  CURL* curl = easy.get();

  Transfer transfer(request, curl, cancel);
  char detail[CURL_ERROR_SIZE] = {};
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, kMaxRedirects);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.limits.time_limit.count()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS,
                   static_cast<long>(request.limits.connect_limit.count()));
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, request.limits.stall_bytes_per_second);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, static_cast<long>(request.limits.stall_time.count()));
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, on_body);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, on_progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  trust_extra_authorities(curl, request.extra_ca_file);

  CURLcode code = CURLE_OK;
  curl_multi_add_handle(multi.get(), curl);
  {
    TransferWatch watch(cancel, multi.get());
    int running = 1;
    // Each pass lets curl advance, then waits in poll for socket activity for at most one second,
    // or until cancel() wakes it.
    while (running > 0 && !cancel.cancelled()) {
      if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
      if (running > 0) curl_multi_poll(multi.get(), nullptr, 0, 1000, nullptr);
    }
    int queued = 0;
    // Only a finished transfer leaves a CURLMSG_DONE message, and its result becomes the code.
    while (CURLMsg* message = curl_multi_info_read(multi.get(), &queued)) {
      if (message->msg == CURLMSG_DONE) code = message->data.result;
    }
    // If the loop left while the transfer was still running, after a cancel or a failed perform,
    // no result was reported, so the transfer is recorded as aborted.
    if (running > 0 && code == CURLE_OK) code = CURLE_ABORTED_BY_CALLBACK;
  }
  curl_multi_remove_handle(multi.get(), curl);

  // The order of these checks decides the reported cause. A cancel comes first and a refusal from
  // on_body second, since both also surface as a generic libcurl error code.
  if (cancel.cancelled()) return Fetched::failure(cancelled());
  if (transfer.refusal) return Fetched::failure(*transfer.refusal);
  // add_authorities answers this code when the extra PEM file fails to load. With no extra file,
  // the code comes from libcurl and is described like any other.
  if (code == CURLE_SSL_CACERT_BADFILE && !request.extra_ca_file.empty()) {
    return Fetched::failure(
        coded_failure(UpdaterFailure::kCertificateFile,
                      "no se pudo leer el archivo de certificados " + request.extra_ca_file));
  }
  if (code != CURLE_OK) return Fetched::failure(describe(code, detail));
  // Checked again because on_body never runs for an answer without a body, such as an empty 404.
  if (const long status = response_status(curl); status != 200) {
    return Fetched::failure(refused_status(status));
  }
  // total is set only when a length was announced: receiving 600 bytes of an announced 1000 fails
  // as incomplete with "600 de 1000 bytes".
  if (transfer.total && transfer.body.size() != *transfer.total) {
    return Fetched::failure(coded_failure(
        UpdaterFailure::kIncomplete, "el archivo llegó incompleto: " +
                                         std::to_string(transfer.body.size()) + " de " +
                                         std::to_string(*transfer.total) + " bytes"));
  }
  return std::move(transfer.body);
}

}  // namespace vindle
