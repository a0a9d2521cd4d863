/*
 * Turns a manifest's text into an offer for this build, or into nothing when the manifest is valid
 * but has nothing newer for the platform. The platform key is chosen by the preprocessor, and
 * compiling stops on any other system or processor. Every shape error is one prefixed text from
 * invalid() that names what is wrong.
 */
#include "framework/updater_manifest.h"

#include <nlohmann/json.hpp>

#include "base/log.h"

namespace vindle {
namespace {

using json = nlohmann::json;
using Read = Result<std::optional<UpdateOffer>>;

#if !defined(__linux__)
#error "updater_platform() knows Linux only"
#endif
#if defined(__x86_64__)
constexpr std::string_view kPlatform = "linux-x86_64";
#elif defined(__aarch64__)
constexpr std::string_view kPlatform = "linux-aarch64";
#elif defined(__i386__)
constexpr std::string_view kPlatform = "linux-i686";
#elif defined(__arm__)
constexpr std::string_view kPlatform = "linux-armv7";
#else
#error "updater_platform() does not know this processor"
#endif

Read invalid(std::string_view why) {
  return Read::failure("el manifiesto de actualización no es válido: " + std::string(why));
}

// The text field `key` of `object`: nothing when absent or null, an error text when not text.
std::optional<std::string> optional_text(const json& object, const char* key, bool& wrong_kind) {
  const auto it = object.find(key);
  if (it == object.end() || it->is_null()) return std::nullopt;
  if (!it->is_string()) {
    wrong_kind = true;
    return std::nullopt;
  }
  return it->get<std::string>();
}

}  // namespace

std::string_view updater_platform() { return kPlatform; }

Read read_update_manifest(std::string_view text, std::string_view platform,
                          const SemanticVersion& running) {
  // With exceptions off, text that is not JSON gives a discarded value instead of throwing.
  const json manifest = json::parse(text, nullptr, false);
  if (manifest.is_discarded()) return invalid("no es JSON");
  if (!manifest.is_object()) return invalid("no es un objeto JSON");

  bool wrong_kind = false;
  UpdateOffer offer;
  const std::optional<std::string> version = optional_text(manifest, "version", wrong_kind);
  offer.notes = optional_text(manifest, "notes", wrong_kind);
  offer.date = optional_text(manifest, "pub_date", wrong_kind);
  if (wrong_kind) return invalid("\"version\", \"notes\" y \"pub_date\" deben ser textos");
  if (!version) return invalid("falta \"version\"");
  const std::optional<SemanticVersion> published = parse_semantic_version(*version);
  if (!published) return invalid("\"" + *version + "\" no es una versión semántica");
  offer.version = *version;

  const auto platforms = manifest.find("platforms");
  // "platforms" must be an object even when the version is not newer, so a malformed manifest is
  // reported whatever version runs.
  if (platforms == manifest.end() || !platforms->is_object()) {
    return invalid("falta el objeto \"platforms\"");
  }
  // With 1.2.0 running, "1.3.0" goes on, while "1.2.0" or "1.1.9" give an empty offer, not an
  // error.
  if (compare_versions(*published, running) <= 0) return std::optional<UpdateOffer>();

  const auto entry = platforms->find(std::string(platform));
  // A newer release without a package for this platform is logged and counts as no offer.
  if (entry == platforms->end()) {
    log_warning("the update " + offer.version + " has no package for " + std::string(platform));
    return std::optional<UpdateOffer>();
  }
  if (!entry->is_object()) return invalid("\"" + std::string(platform) + "\" no es un objeto");
  const std::optional<std::string> url = optional_text(*entry, "url", wrong_kind);
  const std::optional<std::string> signature = optional_text(*entry, "signature", wrong_kind);
  // wrong_kind is still false here, since any earlier wrong kind already returned. An empty
  // signature is refused too.
  if (wrong_kind || !url || !signature || signature->empty()) {
    return invalid("el paquete de " + std::string(platform) +
                   " necesita \"url\" y \"signature\" (textos)");
  }
  if (!url->starts_with("https://")) {
    return invalid("la dirección del paquete debe empezar con https://");
  }
  offer.url = *url;
  offer.signature = *signature;
  return std::optional<UpdateOffer>(std::move(offer));
}

}  // namespace vindle
