// The SSL context hook that loads the extra authorities into OpenSSL's certificate store.
#include "framework/tls_trust.h"

#include <openssl/ssl.h>
#include <openssl/x509.h>

namespace vindle {
namespace {

CURLcode add_authorities(CURL*, void* ssl_ctx, void* pem_file) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_ctx));
  const auto* path = static_cast<const std::string*>(pem_file);
  if (store == nullptr || X509_STORE_load_file(store, path->c_str()) != 1) {
    return CURLE_SSL_CACERT_BADFILE;
  }
  return CURLE_OK;
}

}  // namespace

void trust_extra_authorities(CURL* curl, const std::string& pem_file) {
  if (pem_file.empty()) return;
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, add_authorities);
  curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &pem_file);
}

}  // namespace vindle
