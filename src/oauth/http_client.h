// One HTTPS form POST through libcurl: a fresh handle per request, the system's certificate store,
// an overall time limit, no redirects followed, only http and https. Safe to call from several
// threads at once; each call blocks for at most the time limit.
//
// The request body travels only to the server: nothing here writes it, the answer or any header
// to standard error or a file.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "framework/result.h"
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

// POSTs the pairs as application/x-www-form-urlencoded, in their order. Fails with the client's
// description when no HTTP status arrived (name resolution, connection, TLS, the time limit).
Result<HttpResponse> post_form(const std::string& url, const FormPairs& form,
                               std::chrono::milliseconds timeout = kHttpTimeout);

}  // namespace vindle
