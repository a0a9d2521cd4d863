// A page of a display test's own in place of the built pages, served from an embedded table made
// at run time (for the program's own assembly, or any App, on the GTK backend).
#pragma once

#include <brotli/encode.h>

#include <cstdint>
#include <string>

#include "framework/asset_provider.h"

namespace vindle::e2e {

// `html` served as "/index.html" (every window of the manifest loads it, with its own query).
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
    table_ = EmbeddedAssetTable{{&asset_, 1}, {}, {}};
  }
  TestPage(const TestPage&) = delete;
  TestPage& operator=(const TestPage&) = delete;

  bool ok() const { return !compressed_.empty(); }
  const EmbeddedAssetTable& table() const { return table_; }

 private:
  std::string html_;
  std::string compressed_;
  EmbeddedAsset asset_{};
  EmbeddedAssetTable table_{};
};

}  // namespace vindle::e2e
