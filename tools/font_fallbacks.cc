// A small scanner over "src:" declarations: url(...) is read whole (a data: address may hold ";"
// and ","), format(...) is read for its name, and a source list ends at ";" or "}".
#include "tools/font_fallbacks.h"

#include <cctype>
#include <vector>

namespace vindle {
namespace {

struct Source {
  std::string url;
  std::string format;
};

std::string_view trim_quotes(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  if (text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front()) {
    text = text.substr(1, text.size() - 2);
  }
  return text;
}

// The argument of a "name(" ... ")" call starting at `at`; `at` ends past the ")".
std::string_view call_argument(std::string_view css, std::size_t& at) {
  const std::size_t open = css.find('(', at);
  if (open == std::string_view::npos) return at = css.size(), std::string_view();
  std::size_t close = open + 1;
  char quote = 0;
  for (; close < css.size(); ++close) {
    const char c = css[close];
    if (quote) {
      if (c == quote) quote = 0;
    } else if (c == '"' || c == '\'') {
      quote = c;
    } else if (c == ')') {
      break;
    }
  }
  at = std::min(close + 1, css.size());
  return trim_quotes(css.substr(open + 1, close - open - 1));
}

// The sources of the "src:" declaration whose value starts at `at`.
std::vector<Source> sources(std::string_view css, std::size_t at) {
  std::vector<Source> out;
  Source current;
  while (at < css.size()) {
    const char c = css[at];
    if (css.compare(at, 4, "url(") == 0) {
      current.url = call_argument(css, at);
    } else if (css.compare(at, 7, "format(") == 0) {
      current.format = call_argument(css, at);
    } else if (c == ',' || c == ';' || c == '}') {
      out.push_back(std::move(current));
      current = Source();
      if (c != ',') break;
      ++at;
    } else {
      ++at;
    }
  }
  return out;
}

bool ends_with(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

bool is_woff2(const Source& s) {
  return s.format == "woff2" || ends_with(s.url, ".woff2") || s.url.starts_with("data:font/woff2");
}

// The asset key of `url` as the stylesheet under `css_key` names it; empty when it is no file of
// ours.
std::string key_of(std::string_view css_key, std::string_view url) {
  const std::size_t end = url.find_first_of("?#");
  if (end != std::string_view::npos) url = url.substr(0, end);
  if (url.empty() || url.find(':') != std::string_view::npos || url.starts_with("//")) return "";
  if (url.starts_with('/')) return std::string(url);
  std::string directory(css_key.substr(0, css_key.rfind('/')));
  while (true) {
    if (url.starts_with("./")) {
      url.remove_prefix(2);
    } else if (url.starts_with("../")) {
      url.remove_prefix(3);
      directory.resize(directory.rfind('/') == std::string::npos ? 0 : directory.rfind('/'));
    } else {
      break;
    }
  }
  return directory + "/" + std::string(url);
}

}  // namespace

std::set<std::string> fallback_font_keys(std::string_view css_key, std::string_view css) {
  std::set<std::string> keys;
  for (std::size_t at = css.find("src:"); at != std::string_view::npos; at = css.find("src:", at)) {
    at += 4;
    bool behind_woff2 = false;
    for (const Source& source : sources(css, at)) {
      if (behind_woff2) {
        const std::string key = key_of(css_key, source.url);
        if (!key.empty()) keys.insert(key);
      }
      behind_woff2 = behind_woff2 || is_woff2(source);
    }
  }
  return keys;
}

}  // namespace vindle
