// The asset provider: serves the built web pages from the table that the build embeds in the
// program, so no web file is read from disk and no network is needed to show a page.
//
// The table (`EmbeddedAssetTable`) is generated at build time by tools/embed_assets from
// web/dist: one entry per file, keyed by its absolute URL path ("/index.html",
// "/assets/main-1a2b3c.js"), holding the file's bytes compressed with Brotli, sorted by key. The
// generated source lives in the library `vindle_assets` and defines `embedded_asset_table()`;
// beside the files it carries the default window icon, already decoded and scaled to 32 × 32;
// anything that calls that function links `vindle_assets`.
//
// `AssetProvider` is a cheap, copyable handle on a table with static storage. Each entry is
// decompressed the first time it is asked for and then served from memory; copies of a provider
// share that memory. Entries that are never asked for are never decompressed. All of its methods
// are const and may be called from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace vindle {

// One file of the built pages, as the embedder wrote it.
struct EmbeddedAsset {
  std::string_view path;        // absolute URL path, always beginning with "/"
  std::string_view compressed;  // the file's bytes, Brotli-compressed
  std::size_t size;             // the file's uncompressed size in bytes
};

// The default window icon, converted at build time from the pages' icon image: straight 8-bit
// RGBA, rows top to bottom. Empty `rgba` when the pages carry no icon.
struct EmbeddedIcon {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string_view rgba;  // width * height * 4 bytes
};

struct EmbeddedAssetTable {
  std::span<const EmbeddedAsset> entries;           // strictly ascending by `path`
  std::span<const std::string_view> script_hashes;  // one per ".js" entry, in entry order
  EmbeddedIcon window_icon = {};
};

// The table built into the program (defined by the generated source in `vindle_assets`).
const EmbeddedAssetTable& embedded_asset_table();

// The answer to one request: the file's bytes and its MIME type.
struct Asset {
  std::shared_ptr<const std::string> bytes;  // never null; shared with the provider's memory
  std::string_view content_type;             // static storage, e.g. "text/javascript"
};

class AssetProvider final {
 public:
  // `table` must outlive the provider (the embedded table is static).
  explicit AssetProvider(const EmbeddedAssetTable& table);

  // Serves a request path. The query string ("?...") and any fragment are dropped and a missing
  // leading "/" is added, so "index.html?w=quick", "/index.html" and "index.html" all serve
  // "/index.html". The rest must equal a key exactly (no percent-decoding, no "/" -> index).
  // Yields nothing for a path that is not a key. A table entry that does not decompress to its
  // recorded size is a corrupt program and ends the process (fatal).
  std::optional<Asset> get(std::string_view request_path) const;

  // Every entry, in ascending key order (for the framework's own needs, e.g. listing or tests).
  std::span<const EmbeddedAsset> entries() const { return table_->entries; }

  // The content-security-policy source of every script entry: "'sha256-" + Base64 of the SHA-256
  // of the script's uncompressed bytes + "'". Nothing uses them while no policy is configured.
  std::span<const std::string_view> script_hashes() const { return table_->script_hashes; }

  // The default window icon, or nullptr when the table has none.
  const EmbeddedIcon* window_icon() const {
    return table_->window_icon.rgba.empty() ? nullptr : &table_->window_icon;
  }

 private:
  struct Decompressed;

  const EmbeddedAssetTable* table_;
  std::shared_ptr<Decompressed> decompressed_;
};

// The key a request path is looked up under: query and fragment dropped, leading "/" ensured.
std::string normalize_asset_path(std::string_view request_path);

// The MIME type served for a path, by its extension (case-insensitive): html, js/mjs, css, png,
// woff2, woff, svg, json, ico and a few other common types; "application/octet-stream" otherwise.
// Text types are UTF-8 (the bundler writes UTF-8).
std::string_view content_type_for(std::string_view path);

}  // namespace vindle
