// One scanner over validated JSON text serves the layout and the member split: it knows where a
// string, a scalar or a container ends, and nothing else. The grammar (json_grammar.h) validates;
// simdjson minifies and builds trees, and nlohmann builds the trees simdjson cannot.
#include "framework/json_text.h"

#include <simdjson.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "framework/json_grammar.h"
#include "framework/json_string.h"

namespace vindle {
namespace {

using plain_json = nlohmann::json;

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// Whether a byte ends a number or literal, looked up: a number of a dozen digits asks once a digit.
struct ScalarEnds {
  bool at[256];
  constexpr ScalarEnds() : at() {
    for (const char c : {' ', '\n', '\r', '\t', ',', ':', ']', '}'}) {
      at[static_cast<unsigned char>(c)] = true;
    }
  }
};
constexpr ScalarEnds kScalarEnds;

bool ends_scalar(char c) { return kScalarEnds.at[static_cast<unsigned char>(c)]; }

// `from` stands inside a string, not just after a backslash; answers the index just past the
// closing quote. A quote closes the string unless an odd number of backslashes stands right
// before it.
std::size_t string_rest_end(std::string_view json, std::size_t from) {
  const char* const begin = json.data();
  const char* const end = begin + json.size();
  const char* p = begin + from;
  while (p < end) {
    const char* quote = static_cast<const char*>(std::memchr(p, '"', static_cast<std::size_t>(end - p)));
    if (!quote) return json.size();
    const char* before = quote;
    while (before > p && before[-1] == '\\') --before;
    if ((quote - before) % 2 == 0) return static_cast<std::size_t>(quote - begin) + 1;
    p = quote + 1;
  }
  return json.size();
}

// `at` is the opening quote; answers the index just past the closing quote.
std::size_t string_end(std::string_view json, std::size_t at) {
  return string_rest_end(json, at + 1);
}

std::size_t scalar_end(std::string_view json, std::size_t at) {
  std::size_t i = at;
  while (i < json.size() && !ends_scalar(json[i])) ++i;
  return i;
}

// `at` is the first byte of a value; answers the index just past it.
std::size_t value_end(std::string_view json, std::size_t at) {
  if (json[at] == '"') return string_end(json, at);
  if (json[at] != '{' && json[at] != '[') return scalar_end(json, at);
  int depth = 0;
  std::size_t i = at;
  while (i < json.size()) {
    const char c = json[i];
    if (c == '"') {
      i = string_end(json, i);
      continue;
    }
    if (c == '{' || c == '[') ++depth;
    if ((c == '}' || c == ']') && --depth == 0) return i + 1;
    ++i;
  }
  return json.size();
}

std::size_t skip_space(std::string_view json, std::size_t i) {
  while (i < json.size() && is_space(json[i])) ++i;
  return i;
}

// Writes into `out` through a pointer: `out` is grown ahead of what is written, so the layout
// checks for room once a token instead of once a byte, and a line's indentation goes in as one
// copy of fixed length. `out` holds the written bytes alone again after `settle`.
class AheadWriter {
 public:
  explicit AheadWriter(std::string& out) : out_(out) { reopen(); }

  std::size_t written() const { return static_cast<std::size_t>(at_ - base_); }

  // Room for `n` more bytes at `at()`.
  void make_room(std::size_t n) {
    if (static_cast<std::size_t>(room_end_ - at_) < n) grow(n);
  }
  char* at() { return at_; }
  void advance(std::size_t n) { at_ += n; }

  // `out` trimmed to what is written, to be handed on or kept.
  void settle() { out_.resize(written()); }
  // Writing goes on after whatever `out` holds now.
  void reopen() {
    base_ = out_.data();
    at_ = base_ + out_.size();
    room_end_ = at_;
  }

 private:
  // Growing by a step at a time keeps the zeroes resize writes in the cache the layout then
  // overwrites; the string's own capacity still doubles, so the cost stays linear.
  static constexpr std::size_t kStep = 64 * 1024;

  void grow(std::size_t n) {
    const std::size_t used = written();
    out_.resize(used + std::max(n, kStep));
    base_ = out_.data();
    at_ = base_ + used;
    room_end_ = base_ + out_.size();
  }

  std::string& out_;
  char* base_ = nullptr;
  char* at_ = nullptr;
  char* room_end_ = nullptr;
};

// A line break and the deepest indentation, copied whole and cut by the advance; the room each
// step makes covers it and the punctuation before it.
constexpr std::size_t kLineBytes = 1 + 2 * static_cast<std::size_t>(kIndentedLevels);
constexpr std::size_t kStepRoom = 2 + kLineBytes;
constexpr std::size_t kShortCopy = 32;

struct NewLines {
  char bytes[kLineBytes];
  constexpr NewLines() : bytes() {
    bytes[0] = '\n';
    for (std::size_t i = 1; i < kLineBytes; ++i) bytes[i] = ' ';
  }
};
constexpr NewLines kNewLines;

// Copies the string whose opening quote is `json[at]`, quotes included; answers the index just
// past it. The strings of a document of records are short: they are read and copied sixteen
// bytes at a time in one pass (the bytes copied past the closing quote are overwritten by what
// follows or trimmed), where finding the end first and copying after costs two calls a string.
[[gnu::always_inline]] inline std::size_t copy_string(std::string_view json, std::size_t at,
                                                     AheadWriter& out) {
  std::size_t p = at + 1;
  out.make_room(1);
  *out.at() = '"';
  out.advance(1);
#if defined(__SSE2__)
  const char* const text = json.data();
  const __m128i quote = _mm_set1_epi8('"');
  const __m128i backslash = _mm_set1_epi8('\\');
  while (json.size() - p >= 16) {
    out.make_room(16);
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + p));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out.at()), bytes);
    const auto found = static_cast<unsigned>(_mm_movemask_epi8(
        _mm_or_si128(_mm_cmpeq_epi8(bytes, quote), _mm_cmpeq_epi8(bytes, backslash))));
    if (found == 0) {
      out.advance(16);
      p += 16;
      continue;
    }
    const auto k = static_cast<std::size_t>(std::countr_zero(found));
    if (text[p + k] == '"') {
      out.advance(k + 1);
      return p + k + 1;
    }
    // A backslash takes the byte after it along, whatever it is: the same as counting the
    // backslashes before a quote.
    if (json.size() - p - k < 2) break;
    out.make_room(k + 2);
    std::memcpy(out.at(), text + p, k + 2);
    out.advance(k + 2);
    p += k + 2;
  }
#endif
  const std::size_t end = string_rest_end(json, p);
  out.make_room(end - p);
  std::memcpy(out.at(), json.data() + p, end - p);
  out.advance(end - p);
  return end;
}

// Never deeper than kIndentedLevels (callers check); a depth below zero given by a caller
// indents nothing.
void new_line(AheadWriter& out, int level) {
  std::memcpy(out.at(), kNewLines.bytes, kLineBytes);
  out.advance(1 + 2 * static_cast<std::size_t>(std::max(level, 0)));
}

// Indents the members of containers down to kIndentedLevels; deeper ones are written compact, so
// no byte of the input adds more than a bounded number of bytes of white space. Text that is not
// valid JSON goes through the same steps: a ',' or ':' leaves a container just opened as it was.
bool lay_out(std::string_view json, int depth, std::string& out, std::size_t chunk,
             const std::function<bool(std::string&)>& drain) {
  // A document of records grows to about twice its compact size (bench/generated_state.cc: 1.87);
  // a little beyond that spares copying megabytes to a larger buffer on the last lines.
  out.reserve(out.size() + std::min(chunk, json.size() * 2 + json.size() / 4) + 4096);
  AheadWriter writer(out);
  int level = depth;  // of the members of the innermost open container
  bool just_opened = false;  // the last token opened a container
  const char* const text = json.data();
  const std::size_t size = json.size();
  std::size_t i = 0;
  while (i < size) {
    if (writer.written() >= chunk) {
      writer.settle();
      const bool more = drain(out);
      writer.reopen();
      if (!more) return false;
    }
    const char c = text[i];
    if (is_space(c)) {
      ++i;
      continue;
    }
    writer.make_room(kStepRoom);
    const bool indented = level <= kIndentedLevels;
    if (c == '}' || c == ']') {
      if (!just_opened && indented) new_line(writer, level - 1);
      level = std::max(level - 1, 0);  // text not yet checked may close more than it opened
      *writer.at() = c;
      writer.advance(1);
      just_opened = false;
      ++i;
      continue;
    }
    if (c == ',') {
      *writer.at() = ',';
      writer.advance(1);
      if (indented) new_line(writer, level);
      ++i;
      continue;
    }
    if (c == ':') {
      std::memcpy(writer.at(), ": ", 2);
      writer.advance(indented ? 2 : 1);
      ++i;
      continue;
    }
    if (just_opened && indented) new_line(writer, level);
    just_opened = false;
    if (c == '{' || c == '[') {
      *writer.at() = c;
      writer.advance(1);
      ++level;
      just_opened = true;
      ++i;
      continue;
    }
    if (c == '"') {
      i = copy_string(json, i, writer);
      continue;
    }
    const std::size_t end = scalar_end(json, i);
    const std::size_t length = end - i;
    writer.make_room(std::max(length, kShortCopy));
    // A short token goes as a copy of fixed length, a few moves instead of a call; the bytes
    // past it are overwritten by what follows or trimmed.
    if (length <= kShortCopy && size - i >= kShortCopy) {
      std::memcpy(writer.at(), text + i, kShortCopy);
    } else {
      std::memcpy(writer.at(), text + i, length);
    }
    writer.advance(length);
    i = end;
  }
  writer.settle();
  return true;
}

}  // namespace

// The grammar alone: it reads nearly as fast as simdjson and needs no memory, where simdjson's
// parser takes buffers of several times the text, and a fresh buffer of megabytes costs more in
// page faults than the whole check.
Status validate_json(std::string_view text) { return check_json_grammar(text); }

namespace {

using tree = nlohmann::ordered_json;

tree to_tree(simdjson::dom::element element) {
  switch (element.type()) {
    case simdjson::dom::element_type::ARRAY: {
      tree out = tree::array();
      auto& elements = out.get_ref<tree::array_t&>();
      for (simdjson::dom::element e : simdjson::dom::array(element)) elements.push_back(to_tree(e));
      return out;
    }
    case simdjson::dom::element_type::OBJECT: {
      tree out = tree::object();
      // The ordered map's own insertion searches every key; its vector is filled directly.
      auto& members = static_cast<std::vector<std::pair<const std::string, tree>>&>(
          out.get_ref<tree::object_t&>());
      std::unordered_map<std::string_view, std::size_t> where;
      for (const simdjson::dom::key_value_pair member : simdjson::dom::object(element)) {
        auto [at, fresh] = where.try_emplace(member.key, members.size());
        if (fresh) {
          members.emplace_back(std::string(member.key), to_tree(member.value));
        } else {
          members[at->second].second = to_tree(member.value);
        }
      }
      return out;
    }
    case simdjson::dom::element_type::STRING:
      return std::string(std::string_view(element));
    case simdjson::dom::element_type::INT64:
      return int64_t(element);
    case simdjson::dom::element_type::UINT64:
      return uint64_t(element);
    case simdjson::dom::element_type::DOUBLE:
      return double(element);
    case simdjson::dom::element_type::BOOL:
      return bool(element);
    case simdjson::dom::element_type::NULL_VALUE:
      return nullptr;
  }
  return nullptr;
}

}  // namespace

Result<nlohmann::ordered_json> parse_json_tree(std::string_view text) {
  simdjson::dom::parser parser;
  simdjson::dom::element root;
  if (parser.parse(text.data(), text.size()).get(root) == simdjson::SUCCESS) return to_tree(root);
  tree parsed = tree::parse(text, nullptr, false);
  if (!parsed.is_discarded()) return parsed;
  return Result<nlohmann::ordered_json>::failure(validate_json(text).error());
}

void append_pretty_json(std::string_view json, int depth, std::string& out) {
  lay_out(json, depth, out, std::string::npos, nullptr);
}

bool append_pretty_json(std::string_view json, int depth, std::string& out, std::size_t chunk,
                        const std::function<bool(std::string&)>& drain) {
  return lay_out(json, depth, out, chunk, drain);
}

void append_compact_json(std::string_view json, std::string& out) {
  const std::size_t start = out.size();
  out.resize(start + json.size());
  std::size_t written = 0;
  // Validated text cannot fail; were it to, the text stays as it was given.
  if (simdjson::minify(json.data(), json.size(), out.data() + start, written) != simdjson::SUCCESS) {
    out.replace(start, json.size(), json);
    written = json.size();
  }
  out.resize(start + written);
}

namespace {

// The code point of the UTF-8 sequence at `text[i]` and its length, or U+FFFD and 1 when no
// well-formed sequence starts there.
std::pair<char32_t, std::size_t> decode_utf8(std::string_view text, std::size_t i) {
  const Utf8Char c = utf8_char_at(text, i);
  if (c.length == 0) return {0xFFFD, 1};
  return {c.code_point, c.length};
}

void append_u_escape(char32_t unit, std::string& out) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += "\\u";
  for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(unit >> shift) & 0xF]);
}

}  // namespace

void append_ascii_json(std::string_view json, std::string& out) {
  out.reserve(out.size() + json.size());
  std::size_t plain_from = 0;
  std::size_t i = 0;
  while (i < json.size()) {
    if (static_cast<unsigned char>(json[i]) < 0x80) {
      ++i;
      continue;
    }
    out.append(json.substr(plain_from, i - plain_from));
    // Outside its strings valid JSON is ASCII, so every such character stands inside a string.
    const auto [cp, length] = decode_utf8(json, i);
    if (cp > 0xFFFF) {
      append_u_escape(0xD800 + ((cp - 0x10000) >> 10), out);
      append_u_escape(0xDC00 + ((cp - 0x10000) & 0x3FF), out);
    } else {
      append_u_escape(cp, out);
    }
    i += length;
    plain_from = i;
  }
  out.append(json.substr(plain_from));
}

void compact_json_in_place(std::string& json) {
  std::size_t kept = 0;
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    if (c == '"') {
      const std::size_t end = string_end(json, i);
      if (kept != i) std::memmove(json.data() + kept, json.data() + i, end - i);
      kept += end - i;
      i = end;
      continue;
    }
    if (!is_space(c)) json[kept++] = c;
    ++i;
  }
  json.resize(kept);
}

std::vector<std::pair<std::string, std::string_view>> object_members(std::string_view object) {
  std::vector<std::pair<std::string, std::string_view>> members;
  std::size_t i = skip_space(object, 0);
  if (i >= object.size() || object[i] != '{') return members;
  i = skip_space(object, i + 1);
  while (i < object.size() && object[i] == '"') {
    const std::size_t key_end = string_end(object, i);
    std::string key;
    append_json_string_chars(object.substr(i + 1, key_end - i - 2), LoneSurrogate::kReplace, key);
    i = skip_space(object, skip_space(object, key_end) + 1);  // past the ':'
    const std::size_t end = value_end(object, i);
    members.emplace_back(std::move(key), object.substr(i, end - i));
    i = skip_space(object, end);
    if (i < object.size() && object[i] == ',') i = skip_space(object, i + 1);
  }
  return members;
}

// simdjson's validator: the same rules as utf8_char_at, checked many bytes at a time.
bool is_valid_utf8(std::string_view text) { return simdjson::validate_utf8(text.data(), text.size()); }

std::string json_string_literal(std::string_view text) {
  if (!is_valid_utf8(text)) {
    return plain_json(std::string(text)).dump(-1, ' ', false, plain_json::error_handler_t::replace);
  }
  // Valid UTF-8 needs only its quotes, backslashes and control characters escaped, the way
  // nlohmann writes them; a value of megabytes goes through in one pass.
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size() + text.size() / 8 + 2);
  out.push_back('"');
  std::size_t plain_from = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c != '"' && c != '\\') continue;
    out.append(text.substr(plain_from, i - plain_from));
    plain_from = i + 1;
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        out += "\\u00";
        out.push_back(kHex[c >> 4]);
        out.push_back(kHex[c & 0xf]);
    }
  }
  out.append(text.substr(plain_from));
  out.push_back('"');
  return out;
}

}  // namespace vindle
