// Extra certificate authorities for the program's own HTTPS requests (libcurl with OpenSSL).
//
// libcurl reads neither SSL_CERT_FILE nor CURL_CA_BUNDLE by itself, and CURLOPT_CAINFO would
// replace the system's store. trust_extra_authorities() keeps the system's store and adds the
// authorities of one PEM file to each connection's store as it is set up, so a test server or a
// company proxy with its own authority can be trusted without trusting it system-wide.
//
// Thread rules: per handle, like libcurl itself; the file is read at each connection.
#pragma once

#include <curl/curl.h>

#include <string>

namespace vindle {

// Makes `curl` trust the authorities in `pem_file` beside the system's. `pem_file` must outlive
// the transfers of `curl`. An empty name changes nothing. A file that cannot be read, or holds no
// certificate, fails the connection with libcurl's certificate-file error.
void trust_extra_authorities(CURL* curl, const std::string& pem_file);

}  // namespace vindle
