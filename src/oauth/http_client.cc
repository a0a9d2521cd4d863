// libcurl behind post_form(). Global initialisation happens once, before the first handle.
#include "oauth/http_client.h"

#include <curl/curl.h>

#include <memory>
#include <mutex>

#include "framework/tls_trust.h"

namespace vindle {
namespace {

struct Body {
  std::string data;
  // Set once the response passes kMaxResponseBody; from then on nothing more is kept.
  bool overflow = false;
};

size_t collect(char* chunk, size_t size, size_t count, void* user) {
  auto* body = static_cast<Body*>(user);
  const size_t length = size * count;
  // Were the limit 1000, chunks of 600 and 500 would overflow on the second, and the first 600
  // bytes are dropped too, so the body is either whole or absent.
  if (body->overflow || body->data.size() + length > kMaxResponseBody) {
    // Keep reading so the status still counts, but hold no more than the limit.
    body->overflow = true;
    body->data.clear();
    return length;
  }
  body->data.append(chunk, length);
  return length;
}

std::string describe(CURLcode code, const char* detail) {
  std::string text = curl_easy_strerror(code);
  // libcurl's error buffer adds detail; its trailing line breaks are cut so the text stays on one
  // line.
  if (detail[0] != '\0') {
    text += ": ";
    text += detail;
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  }
  return text;
}

// libcurl calls this about once a second while a transfer waits, and more often while data
// flows: a non-zero answer aborts the transfer.
int abort_when_stopped(void* stop, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<const std::stop_token*>(stop)->stop_requested() ? 1 : 0;
}

struct CurlDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};

}  // namespace

Result<HttpResponse> post_form(const std::string& url, const FormPairs& form,
                               const HttpOptions& options) {
  // A request already stopped never reaches the network and gets the same cancellation text as one
  // aborted mid-way.
  if (options.stop.stop_requested()) {
    return Result<HttpResponse>::failure(std::string(kRequestCancelled));
  }
  static std::once_flag initialised;
  // curl_global_init must run before any handle is made; call_once also makes other threads wait
  // until it has finished.
  std::call_once(initialised, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });

  const std::unique_ptr<CURL, CurlDeleter> handle(curl_easy_init());
  if (!handle) return Result<HttpResponse>::failure("no se pudo crear el cliente HTTP");
  CURL* curl = handle.get();

  const std::string payload = form_encode(form);
  // Zeroed so that describe sees an empty detail when libcurl wrote none.
  char detail[CURL_ERROR_SIZE] = {};
  Body body;
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  // Only HTTP and HTTPS are accepted, whatever scheme the URL names.
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, payload.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(payload.size()));
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(options.timeout.count()));
  // Keeps libcurl from using signals for its timeouts, as needed when threads use it.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, detail);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collect);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
  // Progress callbacks are off by default; turning them on lets abort_when_stopped see the stop
  // token during the transfer.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, abort_when_stopped);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &options.stop);
  trust_extra_authorities(curl, options.extra_ca_file);

  const CURLcode code = curl_easy_perform(curl);
  if (code == CURLE_ABORTED_BY_CALLBACK) {
    return Result<HttpResponse>::failure(std::string(kRequestCancelled));
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  // No status means no response arrived (e.g. a refused connection or a timeout before any reply),
  // so the libcurl error is the whole result.
  if (status == 0) return Result<HttpResponse>::failure(describe(code, detail));

  HttpResponse response;
  response.status = status;
  // A transfer that failed after the status arrived keeps its status and carries the error instead
  // of a body; an overflowing body leaves the body unset.
  if (code != CURLE_OK) {
    response.body_error = describe(code, detail);
  } else if (!body.overflow) {
    response.body = std::move(body.data);
  }
  return response;
}

}  // namespace vindle
