// Display-test helpers for running the program's own assembly (lib/run.h: services, states,
// router, setup) on the GTK backend with a page of the test's own in place of the built pages:
// the page served from an embedded table made at run time, and a driver that runs the App's loop
// through steps, each acting once its condition holds.
#pragma once

#include <brotli/encode.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "framework/app.h"
#include "framework/asset_provider.h"
#include "tray_steps.h"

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

// Runs the App until every step has acted (exit code 0) or a condition is not met within `limit`
// (the test fails). Steps are checked every 20 ms on the main loop.
inline bool run_app_steps(App& app, std::vector<LoopStep> steps,
                          std::chrono::milliseconds limit = std::chrono::milliseconds{30000}) {
  platform::MainLoop& loop = app.platform().loop();
  size_t next = 0;
  std::chrono::milliseconds deadline{0};
  std::function<void()> tick = [&] {
    if (deadline.count() == 0) deadline = loop.now() + limit;
    while (next < steps.size() && steps[next].until()) {
      if (steps[next].then) steps[next].then();
      ++next;
    }
    if (next == steps.size()) return loop.request_exit(0);
    if (loop.now() > deadline) {
      ADD_FAILURE() << "step " << next << " timed out";
      return loop.request_exit(1);
    }
    loop.start_timer(std::chrono::milliseconds{20}, tick);
  };
  loop.start_timer(std::chrono::milliseconds{20}, tick);
  Result<int> ran = app.run();
  return ran.ok() && ran.value() == 0;
}

}  // namespace vindle::e2e
