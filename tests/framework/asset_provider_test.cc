// The embedded table against the built pages on disk (web/dist, which the build embedded), plus
// small hand-made tables for what the built pages cannot show.
#include "framework/asset_provider.h"

#include <brotli/encode.h>
#include <gtest/gtest.h>
#include <sodium.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tools/font_fallbacks.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;

// Set from a build-time macro, so the tests compare against exactly the directory the build
// embedded; each comparison with the pages on disk reads files below it.
const fs::path kDist = VINDLE_WEB_DIST_DIR;

std::string read_file(const fs::path& path) {
  // Binary mode keeps every byte, so the comparison with decompressed assets is byte for byte; a
  // file that cannot be opened reads as an empty string rather than failing.
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Every file of the built pages by its URL path.
std::map<std::string, fs::path> dist_files() {
  std::map<std::string, fs::path> files;
  for (const auto& entry : fs::recursive_directory_iterator(kDist)) {
    if (entry.is_regular_file()) {
      // The key is "/" plus the path relative to kDist with forward slashes, e.g.
      // web/dist/assets/main.js becomes "/assets/main.js", the form a page asks for; the map keeps
      // keys sorted so they line up with the table's order.
      files["/" + fs::relative(entry.path(), kDist).generic_string()] = entry.path();
    }
  }
  return files;
}

// Computes the hash with libsodium's SHA-256 and padded standard base64, apart from the provider's
// own code, and wraps it as 'sha256-<base64>' in single quotes; sodium_init must have run first.
std::string sodium_script_hash(const std::string& bytes) {
  unsigned char digest[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(digest, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  // The encoded length includes room for the terminating NUL, so std::string(base64) stops exactly
  // at the end of the encoding.
  char base64[sodium_base64_ENCODED_LEN(crypto_hash_sha256_BYTES, sodium_base64_VARIANT_ORIGINAL)];
  sodium_bin2base64(base64, sizeof base64, digest, sizeof digest, sodium_base64_VARIANT_ORIGINAL);
  return "'sha256-" + std::string(base64) + "'";
}

// Builds the compressed bytes for hand-made table entries: quality 5, default window, into a
// buffer sized for the library's worst case, then shrunk to the length actually written; a failed
// compression is recorded as a test failure, not an abort.
std::string brotli(const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  EXPECT_TRUE(BrotliEncoderCompress(5, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                                    reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                                    reinterpret_cast<std::uint8_t*>(out.data())));
  out.resize(size);
  return out;
}

TEST(AssetProviderTest, EveryBuiltFileAPageCanAskForRoundTripsByteForByte) {
  const AssetProvider provider(embedded_asset_table());
  auto files = dist_files();
  ASSERT_TRUE(files.contains("/index.html"));
  // Each stylesheet names its fallback .woff fonts, which the table leaves out, so they are
  // removed from the expected set; merge joins the keys of every stylesheet without duplicates.
  std::set<std::string> fallbacks;
  for (const auto& [key, path] : files) {
    if (key.ends_with(".css")) fallbacks.merge(fallback_font_keys(key, read_file(path)));
  }
  for (const std::string& key : fallbacks) {
    EXPECT_TRUE(key.ends_with(".woff")) << key;
    files.erase(key);
  }

  std::vector<std::string> keys;
  // The table's paths in its own order are compared with the sorted map keys, so one comparison
  // checks membership and sort order together.
  for (const EmbeddedAsset& entry : provider.entries()) keys.emplace_back(entry.path);
  std::vector<std::string> expected_keys;
  for (const auto& [key, path] : files) expected_keys.push_back(key);
  EXPECT_EQ(keys, expected_keys) << "the table must hold the files of " << kDist
                                 << " but the fonts no page asks for";

  for (const auto& [key, path] : files) {
    const auto asset = provider.get(key);
    ASSERT_TRUE(asset.has_value()) << key;
    EXPECT_TRUE(*asset->bytes == read_file(path)) << key << " differs from " << path;
  }
}

TEST(AssetProviderTest, EntriesAreStrictlySortedAndCompressed) {
  const auto entries = AssetProvider(embedded_asset_table()).entries();
  for (std::size_t i = 1; i < entries.size(); ++i) {
    // Comparing neighbours with a strict less-than rejects misordered paths and duplicate paths
    // alike.
    EXPECT_LT(entries[i - 1].path, entries[i].path);
  }
  std::size_t compressed = 0, size = 0;
  for (const EmbeddedAsset& entry : entries) {
    compressed += entry.compressed.size();
    size += entry.size;
  }
  // Only totals are compared, so a single entry whose compressed form is larger than its size
  // still passes.
  EXPECT_LT(compressed, size);
}

TEST(AssetProviderTest, QueryStringAndFragmentAreIgnored) {
  const AssetProvider provider(embedded_asset_table());
  const std::string index = read_file(kDist / "index.html");
  // Every spelling, with or without the leading slash, with a query, a fragment or an empty query,
  // must resolve to index.html with its bytes and type.
  for (const char* path : {"/index.html", "index.html", "index.html?w=quick", "/index.html?w=popup",
                           "/index.html?w=island&x=/y.js", "/index.html#top", "index.html?"}) {
    const auto asset = provider.get(path);
    ASSERT_TRUE(asset.has_value()) << path;
    EXPECT_EQ(*asset->bytes, index) << path;
    EXPECT_EQ(asset->content_type, "text/html") << path;
  }
}

TEST(AssetProviderTest, UnknownPathsYieldNothing) {
  const AssetProvider provider(embedded_asset_table());
  // None of these names a key once normalised: matching is case-sensitive, there is no
  // percent-decoding or dot-segment handling, trailing and doubled slashes are kept, and "" or "/"
  // become "/", which holds nothing.
  for (const char* path : {"", "/", "?w=quick", "/missing.js", "/INDEX.HTML", "/index.html/",
                           "//index.html", "/index.htm", "/index.html%3Fw=quick", "/./index.html",
                           "/assets", "/assets/", "/../index.html", "index"}) {
    EXPECT_FALSE(provider.get(path).has_value()) << path;
  }
}

TEST(AssetProviderTest, NormalizesRequestPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"index.html?w=quick", "/index.html"},
      {"/a/b.js?v=1#x", "/a/b.js"},
      {"", "/"},
      {"?x", "/"},
      {"/x#y?z", "/x"},
      {"assets/f.woff2", "/assets/f.woff2"},
  };
  // The path is cut at the first "?" or "#" and given a leading "/" when it lacks one: "/x#y?z"
  // becomes "/x", and "" or "?x" become "/".
  for (const auto& [in, out] : cases) EXPECT_EQ(normalize_asset_path(in), out) << in;
}

TEST(AssetProviderTest, ContentTypeByExtension) {
  const std::pair<const char*, const char*> cases[] = {
      {"/index.html", "text/html"},
      {"/assets/main-AbC123.js", "text/javascript"},
      {"/assets/chunk.mjs", "text/javascript"},
      {"/assets/main-AbC123.css", "text/css"},
      {"/vindle-icon.png", "image/png"},
      {"/assets/outfit-latin-500-normal-x.woff2", "font/woff2"},
      {"/assets/outfit-latin-500-normal-x.woff", "font/woff"},
      {"/logo.svg", "image/svg+xml"},
      {"/manifest.json", "application/json"},
      {"/favicon.ico", "image/x-icon"},
      {"/LOUD.PNG", "image/png"},
      {"/archive.tar.gz", "application/octet-stream"},
      {"/no-extension", "application/octet-stream"},
      {"/dir.js/file", "application/octet-stream"},
      {"/trailing.", "application/octet-stream"},
      {"/.js", "text/javascript"},
  };
  // The type comes from the text after the last dot of the last segment, case-insensitively:
  // "/archive.tar.gz" sees only "gz", "/dir.js/file" has no extension in its last segment,
  // "/trailing." has an empty one, and "/.js" still counts as .js.
  for (const auto& [path, type] : cases) EXPECT_EQ(content_type_for(path), type) << path;
}

TEST(AssetProviderTest, ScriptHashesMatchAnIndependentSha256OfEveryScript) {
  // libsodium must be initialised before crypto_hash_sha256 is used.
  ASSERT_GE(sodium_init(), 0);
  const AssetProvider provider(embedded_asset_table());
  std::vector<std::string> expected;
  for (const auto& [key, path] : dist_files()) {
    if (key.ends_with(".js")) expected.push_back(sodium_script_hash(read_file(path)));
  }
  ASSERT_FALSE(expected.empty()) << "the built pages hold no script";
  const std::vector<std::string> actual(provider.script_hashes().begin(),
                                        provider.script_hashes().end());
  // Hashes are expected one per built .js file, in the files' sorted order, so an extra, missing
  // or reordered hash fails the comparison.
  EXPECT_EQ(actual, expected);
}

TEST(AssetProviderTest, LooksUpExactKeysAmongNeighbours) {
  // The keys share prefixes ("/a", "/a.js", "/ab"), so a lookup that matched a prefix or the
  // nearest key would return the wrong bytes; "/a.j" and "/abc" fall between or after real keys
  // and must miss. The third field is the uncompressed size.
  const std::string a = brotli("a"), ajs = brotli("a.js"), ab = brotli("ab"), empty = brotli("");
  const EmbeddedAsset entries[] = {
      {"/a", a, 1}, {"/a.js", ajs, 4}, {"/ab", ab, 2}, {"/empty.txt", empty, 0}};
  const EmbeddedAssetTable table{entries, {}};
  const AssetProvider provider(table);
  EXPECT_EQ(*provider.get("/a")->bytes, "a");
  EXPECT_EQ(*provider.get("a.js?x")->bytes, "a.js");
  EXPECT_EQ(*provider.get("/ab")->bytes, "ab");
  EXPECT_EQ(*provider.get("/empty.txt")->bytes, "");
  EXPECT_FALSE(provider.get("/a.j").has_value());
  EXPECT_FALSE(provider.get("/abc").has_value());
  // The table's second member is left empty and no hash comes back despite the "/a.js" entry, so
  // the provider takes its script hashes from the table, not from the entries.
  EXPECT_TRUE(provider.script_hashes().empty());
}

TEST(AssetProviderTest, DecompressesAnEntryOnceAndSharesItWithCopies) {
  const std::string page = brotli("<!doctype html>");
  const EmbeddedAsset entries[] = {{"/index.html", page, 15}};
  const EmbeddedAssetTable table{entries, {}};
  const AssetProvider provider(table);
  const AssetProvider copy = provider;
  // Comparing pointers, not just text, shows the decompressed string is kept and the same
  // shared_ptr is handed out for a later lookup, for another spelling of the path and for a copy
  // of the provider.
  const std::shared_ptr<const std::string> first = provider.get("/index.html")->bytes;
  EXPECT_EQ(*first, "<!doctype html>");
  EXPECT_EQ(provider.get("index.html?w=quick")->bytes, first);
  EXPECT_EQ(copy.get("/index.html")->bytes, first);
}

TEST(AssetProviderDeathTest, CorruptEntryEndsTheProcess) {
  const std::string body = brotli("twelve bytes");
  const EmbeddedAsset garbage[] = {{"/bad.js", "not brotli at all", 12}};
  const EmbeddedAsset too_long[] = {{"/long.js", body, 5}};
  const EmbeddedAsset too_short[] = {{"/short.js", body, 40}};
  // Three kinds of corruption: bytes that are not brotli, a stored size of 5 for a 12-byte body,
  // and a stored size of 40 for the same body; each must end the process with a message that names
  // the entry's path.
  const EmbeddedAssetTable t1{garbage, {}}, t2{too_long, {}}, t3{too_short, {}};
  EXPECT_DEATH((void)AssetProvider(t1).get("/bad.js"), "embedded asset /bad.js is corrupt");
  EXPECT_DEATH((void)AssetProvider(t2).get("/long.js"), "embedded asset /long.js is corrupt");
  EXPECT_DEATH((void)AssetProvider(t3).get("/short.js"), "embedded asset /short.js is corrupt");
}

}  // namespace
}  // namespace vindle
