#include "config/content_policy.h"

#include <set>
#include <string_view>

namespace vindle {
namespace {

// "scheme://host[:port]" of an absolute http or https address; empty for anything else, which
// then grants nothing.
std::string origin_of(std::string_view url) {
  if (!url.starts_with("https://") && !url.starts_with("http://")) return {};
  const size_t host = url.find("://") + 3;
  const size_t end = url.find_first_of("/?#", host);
  std::string_view origin = url.substr(0, end);
  if (origin.size() == host) return {};
  for (const char c : origin.substr(host)) {
    // A policy's sources are separated by spaces and its directives by ';'.
    if (c == ' ' || c == ';' || c == ',' || c == '\'' || static_cast<unsigned char>(c) < 0x21) {
      return {};
    }
  }
  return std::string(origin);
}

}  // namespace

std::string content_security_policy(const AssetProvider& assets, const RuntimeConfig& config) {
  std::string scripts = "'self'";
  for (std::string_view hash : assets.script_hashes()) {
    scripts += ' ';
    scripts += hash;
  }
  std::string connections = "'self'";
  std::set<std::string> seen;
  for (const std::string& url : {config.google.drive_url, config.google.upload_url}) {
    std::string origin = origin_of(url);
    if (origin.empty() || !seen.insert(origin).second) continue;
    connections += ' ' + origin;
  }
  return "default-src 'self'; script-src " + scripts +
         "; style-src 'self' 'unsafe-inline'; img-src 'self' https: data:; font-src 'self' data:"
         "; connect-src " + connections +
         "; object-src 'none'; frame-src 'none'; base-uri 'none'; form-action 'none'";
}

}  // namespace vindle
