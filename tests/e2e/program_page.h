// A page of a display test's own in place of the built pages, served from an embedded table made
// at run time (for the program's own assembly, or any App, on the GTK backend).
#pragma once

#include <brotli/encode.h>
#include <glib.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "framework/asset_provider.h"

namespace vindle::e2e {

// `html` served as "/index.html" (every window of the manifest loads it, with its own query). The
// table carries the hash of each of its inline scripts, which the pages' policy then lets run.
class TestPage {
 public:
  explicit TestPage(std::string html) : html_(std::move(html)) {
    compressed_.resize(BrotliEncoderMaxCompressedSize(html_.size()));
    size_t written = compressed_.size();
    if (!BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, html_.size(),
                               reinterpret_cast<const uint8_t*>(html_.data()), &written,
                               reinterpret_cast<uint8_t*>(compressed_.data()))) {
      written = 0;
    }
    compressed_.resize(written);
    asset_ = EmbeddedAsset{"/index.html", compressed_, html_.size()};
    for (size_t open = html_.find("<script>"); open != std::string::npos;
         open = html_.find("<script>", open + 1)) {
      const size_t start = open + std::string_view("<script>").size();
      hashes_.push_back(script_hash(html_.substr(start, html_.find("</script>", start) - start)));
    }
    for (const std::string& hash : hashes_) hash_views_.push_back(hash);
    table_ = EmbeddedAssetTable{{&asset_, 1}, hash_views_, {}};
  }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  bool ok() const { return !compressed_.empty(); }
  const EmbeddedAssetTable& table() const { return table_; }

 private:
  static std::string script_hash(const std::string& script) {
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(script.data()),
                      static_cast<gssize>(script.size()));
    guint8 digest[32];
    gsize size = sizeof digest;
    g_checksum_get_digest(checksum, digest, &size);
    g_checksum_free(checksum);
    gchar* base64 = g_base64_encode(digest, size);
    std::string hash = std::string("'sha256-") + base64 + "'";
    g_free(base64);
    return hash;
  }

  std::string html_;
  std::vector<std::string> hashes_;
  std::vector<std::string_view> hash_views_;
  std::string compressed_;
  EmbeddedAsset asset_{};
  EmbeddedAssetTable table_{};
};

}  // namespace vindle::e2e
