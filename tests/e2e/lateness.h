// How late a page's timers fire: samples in milliseconds (how long after its due time each
// callback ran) summed up for a display test's output. Display tests print these figures and
// assert only generous functional bounds; speed is never asserted.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

namespace vindle::e2e {

struct Lateness {
  size_t count = 0;
  double median_ms = 0;
  double max_ms = 0;
};

inline Lateness summarize_lateness(std::vector<double> samples) {
  Lateness out;
  out.count = samples.size();
  if (samples.empty()) return out;
  std::sort(samples.begin(), samples.end());
  const size_t mid = samples.size() / 2;
  out.median_ms = samples.size() % 2 ? samples[mid] : (samples[mid - 1] + samples[mid]) / 2;
  out.max_ms = samples.back();
  return out;
}

inline void print_lateness(const std::string& what, const Lateness& l) {
  std::printf("[lateness] %s: %zu samples, median %.1f ms, max %.1f ms\n", what.c_str(), l.count,
              l.median_ms, l.max_ms);
  std::fflush(stdout);
}

}  // namespace vindle::e2e
