// One HTTPS form POST through libcurl: a fresh handle per request, the system's certificate store
// (plus an optional file of extra authorities), an overall time limit, no redirects followed, only
// http and https. Safe to call from several threads at once; each call blocks for at most the time
// limit, and returns soon after its stop token is triggered.
//
// The request body travels only to the server: nothing here writes it, the answer or any header
// to standard error or a file.
#pragma once

#include <chrono>
#include <cstddef>
#include <stop_token>
#include <string>

#include "base/result.h"
#include "oauth/form_encoding.h"

namespace vindle {

struct HttpResponse {
  long status = 0;
  // At most kMaxResponseBody bytes; empty when the answer was longer or could not be read whole.
  std::string body;
  // Set when a status arrived but the body could not be read (the client's description).
  std::string body_error;
};

inline constexpr std::size_t kMaxResponseBody = 10 * 1024 * 1024;
inline constexpr std::chrono::milliseconds kHttpTimeout = std::chrono::seconds(25);

// The failure of a request whose stop was requested (before or while it ran).
inline constexpr std::string_view kRequestCancelled = "la solicitud se canceló";

struct HttpOptions {
  std::chrono::milliseconds timeout = kHttpTimeout;
  // A PEM file of certificate authorities trusted beside the system's; empty: none.
  std::string extra_ca_file = {};
  // Once a stop is requested the request is not sent, or its transfer is aborted.
  std::stop_token stop = {};
};

// POSTs the pairs as application/x-www-form-urlencoded, in their order. Fails with the client's
// description when no HTTP status arrived (name resolution, connection, TLS, the time limit), and
// with kRequestCancelled when stopped.
Result<HttpResponse> post_form(const std::string& url, const FormPairs& form,
                               const HttpOptions& options = {});

}  // namespace vindle
