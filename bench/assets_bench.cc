// Benchmark: serving the page and the application script from the embedded table against reading
// the same files from web/dist on disk (page cache warm). The first request of an entry
// decompresses it (Brotli); every later one is served from memory. Prints the time per request of
// each and their ratios to the disk.
//   bench_assets [ROUNDS]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "framework/asset_provider.h"

namespace {

using Clock = std::chrono::steady_clock;

// One sized read, the fastest plain way to serve a file from disk.
std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes(std::filesystem::file_size(path), '\0');
  in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  return bytes;
}

// The median over `rounds` of the mean time of `batch` calls, in microseconds.
template <typename F>
double median_microseconds(int rounds, int batch, F&& serve) {
  std::vector<double> samples;
  for (int r = 0; r < rounds; ++r) {
    const auto start = Clock::now();
    for (int i = 0; i < batch; ++i) serve();
    const std::chrono::duration<double, std::micro> spent = Clock::now() - start;
    samples.push_back(spent.count() / batch);
  }
  std::sort(samples.begin(), samples.end());
  return samples[samples.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 21;
  constexpr int kBatch = 20;
  const vindle::AssetProvider provider(vindle::embedded_asset_table());
  const std::filesystem::path dist = VINDLE_WEB_DIST_DIR;

  // The page and the largest script: what every window asks for first.
  std::vector<std::string> keys = {"/index.html"};
  const vindle::EmbeddedAsset* script = nullptr;
  for (const vindle::EmbeddedAsset& entry : provider.entries()) {
    if (entry.path.ends_with(".js") && (!script || entry.size > script->size)) script = &entry;
  }
  if (!script || !provider.get(keys[0])) {
    std::fprintf(stderr, "bench_assets: the table holds no /index.html or no script\n");
    return 1;
  }
  keys.emplace_back(script->path);

  std::size_t sink = 0;
  std::size_t bytes = 0;
  for (const std::string& key : keys) bytes += provider.get(key)->bytes->size();
  const double first = median_microseconds(rounds, kBatch, [&] {
    const vindle::AssetProvider fresh(vindle::embedded_asset_table());
    for (const std::string& key : keys) sink += fresh.get(key)->bytes->size();
  });
  // With the one copy the bridge makes to hand the bytes to the web view.
  const double later = median_microseconds(rounds, kBatch, [&] {
    for (const std::string& key : keys) sink += std::string(*provider.get(key)->bytes).size();
  });
  const double disk = median_microseconds(rounds, kBatch, [&] {
    for (const std::string& key : keys) sink += read_file(dist / key.substr(1)).size();
  });

  std::printf("page + largest script: %zu bytes (%s)\n", bytes, keys[1].c_str());
  std::printf("first request (decompressed):              %9.1f us   %6.2fx the disk\n", first, first / disk);
  std::printf("later requests (from memory, copied once): %9.1f us   %6.2fx the disk\n", later, later / disk);
  std::printf("disk (web/dist, page cache warm):          %9.1f us\n", disk);
  return sink == 0 ? 1 : 0;
}
