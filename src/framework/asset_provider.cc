// Lookup, decompression and content types for the embedded pages. An entry is decompressed once,
// on its first request, and kept for the life of the providers that share it.
#include "framework/asset_provider.h"

#include <brotli/decode.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <utility>
#include <vector>

#include "base/fatal.h"

namespace vindle {
namespace {

// Pairs an extension, without its dot, with the MIME type served for it; the table is scanned in
// order and the first case-insensitive match wins.
struct ContentType {
  std::string_view extension;
  std::string_view mime;
};

constexpr std::array kContentTypes = {
    ContentType{"html", "text/html"},
    ContentType{"htm", "text/html"},
    ContentType{"js", "text/javascript"},
    ContentType{"mjs", "text/javascript"},
    ContentType{"css", "text/css"},
    ContentType{"json", "application/json"},
    ContentType{"map", "application/json"},
    ContentType{"svg", "image/svg+xml"},
    ContentType{"png", "image/png"},
    ContentType{"jpg", "image/jpeg"},
    ContentType{"jpeg", "image/jpeg"},
    ContentType{"gif", "image/gif"},
    ContentType{"webp", "image/webp"},
    ContentType{"ico", "image/x-icon"},
    ContentType{"woff2", "font/woff2"},
    ContentType{"woff", "font/woff"},
    ContentType{"ttf", "font/ttf"},
    ContentType{"otf", "font/otf"},
    ContentType{"txt", "text/plain"},
    ContentType{"wasm", "application/wasm"},
    ContentType{"webmanifest", "application/manifest+json"},
};

// Served for a name with no dot and for an extension that is not in the table.
constexpr std::string_view kDefaultContentType = "application/octet-stream";

// Compares lengths first, then byte by byte after tolower; the unsigned char cast keeps bytes
// above 0x7F from reaching tolower as negative values.
bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

// Decodes one entry in a single call; any decoder failure or a result shorter than the recorded
// size ends the process through fatal, so a caller always gets exactly entry.size bytes.
std::string decompress(const EmbeddedAsset& entry) {
  std::string out(entry.size, '\0');
  std::size_t decoded = entry.size;
  // The output buffer has exactly the recorded size, so an entry that would grow beyond it fails
  // here instead of writing past the buffer.
  const BrotliDecoderResult result = BrotliDecoderDecompress(
      entry.compressed.size(), reinterpret_cast<const std::uint8_t*>(entry.compressed.data()),
      &decoded, reinterpret_cast<std::uint8_t*>(out.data()));
  if (result != BROTLI_DECODER_RESULT_SUCCESS || decoded != entry.size) {
    fatal("embedded asset " + std::string(entry.path) + " is corrupt");
  }
  return out;
}

}  // namespace

// One slot per table entry, filled on the entry's first request.
struct AssetProvider::Decompressed {
  // files starts with one empty pointer per entry, indexed like the table's entries.
  explicit Decompressed(std::size_t entries) : files(entries) {}
  std::mutex mutex;
  std::vector<std::shared_ptr<const std::string>> files;
};

AssetProvider::AssetProvider(const EmbeddedAssetTable& table)
    : table_(&table), decompressed_(std::make_shared<Decompressed>(table.entries.size())) {}

std::optional<Asset> AssetProvider::get(std::string_view request_path) const {
  const std::string key = normalize_asset_path(request_path);
  const auto entries = table_->entries;
  // Binary search by path, which finds the key only because entries are strictly ascending; equal
  // keys would make the index ambiguous.
  const auto it = std::lower_bound(
      entries.begin(), entries.end(), key,
      [](const EmbeddedAsset& entry, const std::string& k) { return entry.path < k; });
  if (it == entries.end() || it->path != key) return std::nullopt;
  const std::size_t index = static_cast<std::size_t>(it - entries.begin());
  // One mutex guards every slot and is held across decompression, so two threads asking for the
  // same entry decode it once, while other requests wait meanwhile.
  std::lock_guard lock(decompressed_->mutex);
  std::shared_ptr<const std::string>& file = decompressed_->files[index];
  // The shared pointer is returned in the Asset, so a caller's bytes stay valid even after every
  // provider copy is gone.
  if (!file) file = std::make_shared<const std::string>(decompress(*it));
  return Asset{file, content_type_for(it->path)};
}

std::string normalize_asset_path(std::string_view request_path) {
  const std::size_t end = request_path.find_first_of("?#");
  if (end != std::string_view::npos) request_path = request_path.substr(0, end);
  std::string key;
  key.reserve(request_path.size() + 1);
  // For "index.html?w=1" the query is cut and "/" added, giving "/index.html"; an empty path
  // becomes "/".
  if (!request_path.starts_with('/')) key.push_back('/');
  key.append(request_path);
  return key;
}

std::string_view content_type_for(std::string_view path) {
  const std::size_t slash = path.rfind('/');
  // Only the last path segment is searched for a dot, so "/a.b/file" has no extension and gets the
  // default type.
  const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string_view::npos) return kDefaultContentType;
  // For "app.min.JS" the extension is "JS", which matches "js"; a trailing dot leaves an empty
  // extension that matches nothing.
  const std::string_view extension = name.substr(dot + 1);
  for (const ContentType& type : kContentTypes) {
    if (equals_ignoring_case(type.extension, extension)) return type.mime;
  }
  return kDefaultContentType;
}

}  // namespace vindle
