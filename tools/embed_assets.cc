// embed_assets: the build step that turns the built pages into the program's asset table.
//
//   embed_assets DIST_DIR OUTPUT.cc [ICON_KEY ICON_SIZE]
//
// Every regular file below DIST_DIR becomes one entry keyed by its absolute URL path ("/" plus its
// path relative to DIST_DIR, with "/" separators), its bytes compressed with Brotli at quality 11,
// except the font files that a stylesheet lists only behind a WOFF2 source (tools/font_fallbacks.h):
// no page ever asks for those.
// Entries are written sorted by key so the program can look them up by binary search. Beside
// the table go the script hashes: "'sha256-<Base64 of the SHA-256 of the file>'" for every ".js"
// entry, in entry order. The generated source defines vindle::embedded_asset_table() (declared in
// framework/asset_provider.h).
//
// With ICON_KEY (e.g. "/vindle-icon.png") and ICON_SIZE (e.g. 32), that entry's PNG is also decoded
// and fitted into an ICON_SIZE square as the default window icon. A table without that entry has
// no icon (the program tolerates that); an entry that is not a readable PNG fails the build.
//
// The output is deterministic (same files, same bytes) and replaced atomically, so an interrupted
// run never leaves a half-written source behind. Exits 1 with one line on standard error when the
// directory is missing or empty, a file cannot be read, or the output cannot be written.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "tools/font_fallbacks.h"
#include "tools/icon_image.h"

namespace fs = std::filesystem;

namespace {

struct Entry {
  std::string key;
  fs::path file;
  std::string bytes;
  std::string compressed;
  std::string script_hash;  // empty unless the entry is a script
};

[[noreturn]] void fail(const std::string& message) {
  std::cerr << "embed_assets: " << message << '\n';
  std::exit(1);
}

bool read_file(const fs::path& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  out.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

bool is_script(const std::string& key) {
  return key.size() > 3 && key.compare(key.size() - 3, 3, ".js") == 0;
}

BrotliEncoderMode mode_for(const std::string& key) {
  for (const char* ext : {".woff", ".woff2", ".ttf", ".otf"}) {
    const std::string e(ext);
    if (key.size() >= e.size() && key.compare(key.size() - e.size(), e.size(), e) == 0) {
      return BROTLI_MODE_FONT;
    }
  }
  for (const char* ext : {".html", ".js", ".css", ".svg", ".json", ".txt", ".map"}) {
    const std::string e(ext);
    if (key.size() >= e.size() && key.compare(key.size() - e.size(), e.size(), e) == 0) {
      return BROTLI_MODE_TEXT;
    }
  }
  return BROTLI_MODE_GENERIC;
}

std::string compress(const std::string& key, const std::string& bytes) {
  std::string out(BrotliEncoderMaxCompressedSize(bytes.size()), '\0');
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, mode_for(key), bytes.size(),
                             reinterpret_cast<const std::uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    fail("cannot compress " + key);
  }
  out.resize(size);
  return out;
}

std::string script_hash(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int digest_size = 0;
  if (!EVP_Digest(bytes.data(), bytes.size(), digest, &digest_size, EVP_sha256(), nullptr)) {
    fail("SHA-256 failed");
  }
  std::string base64(4 * ((digest_size + 2) / 3) + 1, '\0');
  const int written = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(base64.data()), digest,
                                      static_cast<int>(digest_size));
  base64.resize(static_cast<std::size_t>(written));
  return "'sha256-" + base64 + "'";
}

// A C++ string literal holding `bytes` exactly. Octal escapes always take three digits, so a
// following digit is never read as part of the escape.
void write_literal(std::ostream& out, const std::string& bytes) {
  constexpr std::size_t kLine = 96;
  std::size_t column = 0;
  out << '"';
  for (const char c : bytes) {
    const auto u = static_cast<unsigned char>(c);
    if (column >= kLine) {
      out << "\"\n    \"";
      column = 0;
    }
    if (u >= 0x20 && u < 0x7f && c != '"' && c != '\\' && c != '?') {
      out << c;
      column += 1;
    } else {
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", u);
      out << escape;
      column += 4;
    }
  }
  out << '"';
}

std::vector<Entry> collect(const fs::path& dist) {
  std::error_code ec;
  if (!fs::is_directory(dist, ec)) fail(dist.string() + " is not a directory");
  std::vector<Entry> entries;
  for (fs::recursive_directory_iterator it(dist, ec), end; !ec && it != end; it.increment(ec)) {
    if (!it->is_regular_file()) continue;
    Entry entry;
    entry.key = "/" + fs::relative(it->path(), dist).generic_string();
    entry.file = it->path();
    entries.push_back(std::move(entry));
  }
  if (ec) fail("cannot list " + dist.string() + ": " + ec.message());
  if (entries.empty()) fail(dist.string() + " holds no files");
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return entries;
}

// Quality 11 is slow; the files are independent, so they are compressed in parallel.
void encode_all(std::vector<Entry>& entries) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> read_failed{false};
  const unsigned workers = std::max(1u, std::min<unsigned>(std::thread::hardware_concurrency(),
                                                           static_cast<unsigned>(entries.size())));
  std::vector<std::thread> pool;
  for (unsigned w = 0; w < workers; ++w) {
    pool.emplace_back([&] {
      for (std::size_t i = next++; i < entries.size(); i = next++) {
        Entry& entry = entries[i];
        if (!read_file(entry.file, entry.bytes)) {
          read_failed = true;
          continue;
        }
        entry.compressed = compress(entry.key, entry.bytes);
        if (is_script(entry.key)) entry.script_hash = script_hash(entry.bytes);
      }
    });
  }
  for (std::thread& t : pool) t.join();
  if (read_failed) fail("cannot read a file below the pages directory");
}

std::optional<vindle::IconImage> window_icon(const std::vector<Entry>& entries,
                                             const std::string& key, const std::string& size) {
  const auto it = std::find_if(entries.begin(), entries.end(),
                               [&](const Entry& entry) { return entry.key == key; });
  if (it == entries.end()) {
    std::cerr << "embed_assets: no " << key << " in the pages; windows get no default icon\n";
    return std::nullopt;
  }
  const unsigned long pixels = std::strtoul(size.c_str(), nullptr, 10);
  if (pixels == 0 || pixels > 1024) fail("icon size must be 1 to 1024, not " + size);
  const auto image = vindle::decode_png_rgba(it->bytes);
  if (!image) fail(key + " is not a readable PNG");
  return vindle::fit_square(*image, static_cast<std::uint32_t>(pixels));
}

std::string generate(const std::vector<Entry>& entries,
                     const std::optional<vindle::IconImage>& icon) {
  std::ostringstream out;
  out << "// Generated by tools/embed_assets from the built pages. Do not edit.\n"
         "#include \"framework/asset_provider.h\"\n\n"
         "namespace {\n\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "// " << entries[i].bytes.size() << " -> " << entries[i].compressed.size() << " bytes\n";
    out << "constexpr char kData" << i << "[] =\n    ";
    write_literal(out, entries[i].compressed);
    out << ";\n";
  }
  out << "\nconstexpr vindle::EmbeddedAsset kEntries[] = {\n";
  for (std::size_t i = 0; i < entries.size(); ++i) {
    out << "    {std::string_view(";
    write_literal(out, entries[i].key);
    out << ", " << entries[i].key.size() << "), std::string_view(kData" << i << ", sizeof kData"
        << i << " - 1), " << entries[i].bytes.size() << "u},\n";
  }
  out << "};\n\n";

  std::vector<const Entry*> scripts;
  for (const Entry& entry : entries) {
    if (!entry.script_hash.empty()) scripts.push_back(&entry);
  }
  if (scripts.empty()) {
    out << "constexpr std::span<const std::string_view> kScriptHashes{};\n";
  } else {
    out << "constexpr std::string_view kScriptHashes[] = {\n";
    for (const Entry* script : scripts) out << "    \"" << script->script_hash << "\",\n";
    out << "};\n";
  }
  if (icon) {
    out << "\nconstexpr char kIcon[] =\n    ";
    write_literal(out, icon->rgba);
    out << ";\n\nconstexpr vindle::EmbeddedAssetTable kTable{\n    kEntries, kScriptHashes, {"
        << icon->width << ", " << icon->height
        << ", std::string_view(kIcon, sizeof kIcon - 1)}};\n";
  } else {
    out << "\nconstexpr vindle::EmbeddedAssetTable kTable{kEntries, kScriptHashes};\n";
  }
  out << "\n"
         "}  // namespace\n\n"
         "const vindle::EmbeddedAssetTable& vindle::embedded_asset_table() { return kTable; }\n";
  return out.str();
}

void write_atomically(const fs::path& output, const std::string& text) {
  const fs::path temp = output.string() + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out << text;
    out.flush();
    if (!out) fail("cannot write " + temp.string());
  }
  std::error_code ec;
  fs::rename(temp, output, ec);
  if (ec) fail("cannot replace " + output.string() + ": " + ec.message());
}

}  // namespace

// Drops the font files that the stylesheets list only behind a WOFF2 source: no page asks for
// them, so they would only weigh on the program.
void leave_out_fallback_fonts(std::vector<Entry>& entries) {
  std::set<std::string> fallbacks;
  for (const Entry& entry : entries) {
    if (!entry.key.ends_with(".css")) continue;
    std::string css;
    if (!read_file(entry.file, css)) fail("cannot read " + entry.file.string());
    fallbacks.merge(vindle::fallback_font_keys(entry.key, css));
  }
  std::erase_if(entries, [&](const Entry& entry) { return fallbacks.contains(entry.key); });
}

int main(int argc, char** argv) {
  if (argc != 3 && argc != 5) fail("usage: embed_assets DIST_DIR OUTPUT.cc [ICON_KEY ICON_SIZE]");
  std::vector<Entry> entries = collect(argv[1]);
  leave_out_fallback_fonts(entries);
  encode_all(entries);
  const auto icon = argc == 5 ? window_icon(entries, argv[3], argv[4]) : std::nullopt;
  write_atomically(argv[2], generate(entries, icon));
  return 0;
}
