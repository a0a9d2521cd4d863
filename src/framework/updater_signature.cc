/*
 * Reads minisign public keys and signature files, both given as Base64, and verifies a package
 * with libsodium's Ed25519 functions. The signature line covers the package itself ("Ed") or its
 * BLAKE2b hash ("ED"). A global signature covers that signature plus the trusted comment. The
 * comment is returned for check_signed_release, which requires the offered file and version and a
 * version newer than the running one.
 */
#include "framework/updater_signature.h"

#include <sodium.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/fatal.h"

namespace vindle {
namespace {

constexpr std::string_view kUntrustedPrefix = "untrusted comment: ";
constexpr std::string_view kTrustedPrefix = "trusted comment: ";
// A key line is 2 algorithm bytes, an 8-byte key id and the 32-byte key, 42 in all. A signature
// line has the 64-byte signature instead, 74 bytes.
constexpr size_t kKeyLineBytes = 2 + 8 + crypto_sign_PUBLICKEYBYTES;
constexpr size_t kSignatureLineBytes = 2 + 8 + crypto_sign_BYTES;

const char* const kBadKey = "la clave pública de actualizaciones no es válida";
const char* const kBadSignature = "la firma de la actualización no tiene el formato de minisign";
const char* const kOtherKey = "la actualización está firmada con otra clave";
const char* const kMismatch = "la firma no corresponde al paquete descargado";
const char* const kReleaseUnnamed =
    "la firma no dice qué versión y qué archivo firma (su comentario de confianza debe llevar "
    "version: y file:)";
const char* const kReleaseRepeated = "la firma nombra más de una versión o más de un archivo";

void ensure_sodium() {
  if (sodium_init() < 0) fatal("libsodium could not be initialised");
}

std::string_view trim(std::string_view s) {
  const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A decoding is never longer than its input, so the buffer fits. Empty text and any character
// outside the alphabet, whitespace included, give nothing.
std::optional<std::string> decode_base64(std::string_view text) {
  std::string out(text.size(), '\0');
  size_t length = 0;
  if (text.empty() ||
      sodium_base642bin(reinterpret_cast<unsigned char*>(out.data()), out.size(), text.data(),
                        text.size(), nullptr, &length, nullptr,
                        sodium_base64_VARIANT_ORIGINAL) != 0) {
    return std::nullopt;
  }
  out.resize(length);
  return out;
}

// "a\r\nb\n" gives "a" and "b": carriage returns are dropped and a final newline adds no empty
// line.
std::vector<std::string_view> lines(std::string_view text) {
  std::vector<std::string_view> out;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (line.ends_with('\r')) line.remove_suffix(1);
    out.push_back(line);
    if (end == std::string_view::npos) break;
    text.remove_prefix(end + 1);
  }
  return out;
}

const unsigned char* bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

// Accepts the Base64 key line itself, or the Base64 of a whole .pub file whose second line holds
// that Base64 key line.
Result<MinisignKey> parse_minisign_public_key(std::string_view text) {
  ensure_sodium();
  text = trim(text);
  std::optional<std::string> decoded = decode_base64(text);
  if (!decoded) return Result<MinisignKey>::failure(kBadKey);
  std::optional<std::string> key_line = decoded;
  if (decoded->starts_with(kUntrustedPrefix)) {
    const std::vector<std::string_view> file = lines(*decoded);
    key_line = file.size() >= 2 ? decode_base64(trim(file[1])) : std::nullopt;
  }
  // Only "Ed" key lines of exactly 42 bytes pass; the 8 bytes after the algorithm are the id and
  // the rest the key.
  if (!key_line || key_line->size() != kKeyLineBytes || !key_line->starts_with("Ed")) {
    return Result<MinisignKey>::failure(kBadKey);
  }
  MinisignKey key;
  std::copy_n(key_line->begin() + 2, key.id.size(), key.id.begin());
  std::copy_n(key_line->begin() + 2 + key.id.size(), key.key.size(), key.key.begin());
  return key;
}

Result<std::string> verify_minisign_signature(std::string_view package, std::string_view signature,
                                              const MinisignKey& key) {
  using Verified = Result<std::string>;
  ensure_sodium();
  const std::optional<std::string> file = decode_base64(trim(signature));
  if (!file) return Verified::failure(kBadSignature);
  // The lines must be, in order, the untrusted comment, the signature line, the trusted comment
  // and the global signature.
  const std::vector<std::string_view> parts = lines(*file);
  if (parts.size() < 4 || !parts[0].starts_with(kUntrustedPrefix) ||
      !parts[2].starts_with(kTrustedPrefix)) {
    return Verified::failure(kBadSignature);
  }
  const std::optional<std::string> line = decode_base64(trim(parts[1]));
  const std::optional<std::string> global = decode_base64(trim(parts[3]));
  if (!line || line->size() != kSignatureLineBytes || !global ||
      global->size() != crypto_sign_BYTES) {
    return Verified::failure(kBadSignature);
  }
  const std::string_view algorithm = std::string_view(*line).substr(0, 2);
  const std::string_view key_id = std::string_view(*line).substr(2, key.id.size());
  const std::string_view signed_bytes = std::string_view(*line).substr(2 + key.id.size());
  if (algorithm != "Ed" && algorithm != "ED") return Verified::failure(kBadSignature);
  // The key id is compared before any verification, so another key's signature gets its own
  // message.
  if (std::memcmp(key_id.data(), key.id.data(), key.id.size()) != 0) {
    return Verified::failure(kOtherKey);
  }

  std::string_view message = package;
  unsigned char hash[crypto_generichash_BYTES_MAX];
  // For "ED" the signed message is the package's BLAKE2b hash of crypto_generichash_BYTES_MAX
  // bytes.
  if (algorithm == "ED") {
    crypto_generichash(hash, sizeof hash, bytes(package), package.size(), nullptr, 0);
    message = std::string_view(reinterpret_cast<const char*>(hash), sizeof hash);
  }
  if (crypto_sign_verify_detached(bytes(signed_bytes), bytes(message), message.size(),
                                  key.key.data()) != 0) {
    return Verified::failure(kMismatch);
  }
  // The trusted comment is signed together with the signature itself.
  std::string trusted(signed_bytes);
  // The global signature covers the 64 signature bytes followed by the comment text without its
  // prefix, so an edited comment fails as a mismatch.
  trusted += parts[2].substr(kTrustedPrefix.size());
  if (crypto_sign_verify_detached(bytes(*global), bytes(trusted), trusted.size(),
                                  key.key.data()) != 0) {
    return Verified::failure(kMismatch);
  }
  return std::string(parts[2].substr(kTrustedPrefix.size()));
}

std::string package_file_name(std::string_view url) {
  url = url.substr(0, url.find_first_of("?#"));
  return std::string(url.substr(url.rfind('/') + 1));
}

Status check_signed_release(std::string_view trusted_comment, std::string_view file,
                            std::string_view version, const SemanticVersion& running) {
  std::optional<std::string_view> signed_file;
  std::optional<std::string_view> signed_version;
  bool repeated = false;
  std::string_view rest = trusted_comment;
  // Fields are split on spaces and tabs. "timestamp:1 file:vindle-1.3.0 version:1.3.0" gives file
  // "vindle-1.3.0" and version "1.3.0"; a second file: or version: field sets `repeated`.
  while (!rest.empty()) {
    const std::size_t start = rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) break;
    rest.remove_prefix(start);
    const std::size_t end = std::min(rest.find_first_of(" \t"), rest.size());
    const std::string_view field = rest.substr(0, end);
    rest.remove_prefix(end);
    for (auto [name, slot] : {std::pair{std::string_view("file:"), &signed_file},
                              std::pair{std::string_view("version:"), &signed_version}}) {
      if (!field.starts_with(name)) continue;
      repeated = repeated || slot->has_value();
      *slot = field.substr(name.size());
    }
  }
  if (repeated) return Status::failure(kReleaseRepeated);
  if (!signed_version || !signed_file) return Status::failure(kReleaseUnnamed);
  if (*signed_version != version) {
    return Status::failure("la firma es de la versión " + std::string(*signed_version) +
                           ", no de la " + std::string(version) + " que se ofrece");
  }
  if (*signed_file != file) {
    return Status::failure("la firma es del archivo " + std::string(*signed_file) + ", no de " +
                           std::string(file));
  }
  const std::optional<SemanticVersion> parsed = parse_semantic_version(*signed_version);
  // The signed version must be strictly newer than the running one, so an older signed release
  // offered as newer is refused.
  if (!parsed || compare_versions(*parsed, running) != std::strong_ordering::greater) {
    return Status::failure("la versión firmada " + std::string(*signed_version) +
                           " no es más nueva que la que está instalada");
  }
  return ok_status();
}

}  // namespace vindle
