// UTF-8 and form-encoding helpers for the sign-in listener and the token requests.
#include "oauth/form_encoding.h"

#include <cstdint>

namespace vindle {
namespace {

// The UTF-8 bytes of U+FFFD, appended once per invalid run by utf8_lossy.
constexpr std::string_view kReplacement = "\xEF\xBF\xBD";

// Length of the valid UTF-8 sequence starting at `i`, or 0 when the bytes there are invalid
// (overlong forms, surrogates and code points above U+10FFFF count as invalid).
std::size_t valid_sequence_length(std::string_view s, std::size_t i, char32_t* code_point) {
  const auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(s[k]); };
  const std::uint8_t lead = byte(i);
  if (lead < 0x80) {
    *code_point = lead;
    return 1;
  }
  std::size_t length;
  char32_t value;
  char32_t minimum;
  // The lead byte's high bits fix the length and give its payload bits; `minimum` is the smallest
  // code point that needs this length, so C0 80 (value 0, below 0x80) is rejected as overlong.
  if ((lead & 0xE0) == 0xC0) {
    length = 2, value = lead & 0x1F, minimum = 0x80;
  } else if ((lead & 0xF0) == 0xE0) {
    length = 3, value = lead & 0x0F, minimum = 0x800;
  } else if ((lead & 0xF8) == 0xF0) {
    length = 4, value = lead & 0x07, minimum = 0x10000;
  } else {
    return 0;
  }
  // A sequence cut short by the end of the input is invalid rather than read past the end.
  if (i + length > s.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    // Each continuation byte adds six bits: E2 82 AC gives (2 << 12) | (2 << 6) | 0x2C = 0x20AC.
    value = (value << 6) | (byte(i + k) & 0x3F);
  }
  if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
  *code_point = value;
  return length;
}

// The length of the longest prefix at `i` that could start a valid sequence; replaced as one
// unit, the way the WHATWG decoder does (at least one byte).
std::size_t invalid_run_length(std::string_view s, std::size_t i) {
  const auto lead = static_cast<std::uint8_t>(s[i]);
  std::size_t expected = (lead & 0xE0) == 0xC0   ? 2
                         : (lead & 0xF0) == 0xE0 ? 3
                         : (lead & 0xF8) == 0xF0 ? 4
                                                 : 1;
  // Bytes that can never lead a sequence (continuation bytes, C0, C1, F5 and above) are replaced
  // one byte at a time.
  if (lead < 0xC2 || lead > 0xF4) return 1;
  std::size_t k = 1;
  while (k < expected && i + k < s.size()) {
    const auto next = static_cast<std::uint8_t>(s[i + k]);
    std::uint8_t low = 0x80, high = 0xBF;
    // The second byte's range is narrowed for the leads whose full range would allow overlong
    // forms (E0, F0), surrogates (ED) or values above U+10FFFF (F4).
    if (k == 1) {
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    }
    if (next < low || next > high) break;
    ++k;
  }
  // k counts the lead plus the continuation bytes that fit: E2 82 41 gives 2, so one U+FFFD
  // replaces E2 82 and 41 is read afresh.
  return k;
}

bool is_white_space(char32_t c) {
  // Exactly the code points with the Unicode White_Space property.
  return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
         (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
         c == 0x3000;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // -1 marks a non-hex character; form_decode checks both digits before using either.
  return -1;
}

void append_encoded(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char ch : text) {
    const auto c = static_cast<unsigned char>(ch);
    // Letters, digits and "*-._" stay; every other byte, each byte of a multi-byte character
    // included, is escaped on its own, so "é" (C3 A9) becomes %C3%A9.
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '*' ||
        c == '-' || c == '.' || c == '_') {
      out.push_back(ch);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      out.push_back('%');
      out.push_back(kHex[c >> 4]);
      out.push_back(kHex[c & 0x0F]);
    }
  }
}

}  // namespace

std::string utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  std::size_t i = 0;
  while (i < bytes.size()) {
    char32_t code_point;
    if (const std::size_t n = valid_sequence_length(bytes, i, &code_point); n > 0) {
      out.append(bytes.substr(i, n));
      i += n;
    } else {
      out.append(kReplacement);
      // Always advances by at least one byte, so the loop ends on any input.
      i += invalid_run_length(bytes, i);
    }
  }
  return out;
}

std::vector<std::string> split_at_white_space(std::string_view text) {
  std::vector<std::string> pieces;
  std::string current;
  std::size_t i = 0;
  while (i < text.size()) {
    char32_t code_point = 0xFFFD;
    std::size_t n = valid_sequence_length(text, i, &code_point);
    // An invalid byte counts as one non-space byte: code_point keeps 0xFFFD, which is not white
    // space, so the byte joins the current piece.
    if (n == 0) n = 1;
    if (is_white_space(code_point)) {
      if (!current.empty()) pieces.push_back(std::move(current));
      current.clear();
    } else {
      current.append(text.substr(i, n));
    }
    i += n;
  }
  if (!current.empty()) pieces.push_back(std::move(current));
  return pieces;
}

std::string form_decode(std::string_view component) {
  std::string bytes;
  bytes.reserve(component.size());
  for (std::size_t i = 0; i < component.size(); ++i) {
    const char c = component[i];
    if (c == '+') {
      bytes.push_back(' ');
    } else if (c == '%' && i + 2 < component.size() && hex_value(component[i + 1]) >= 0 &&
               hex_value(component[i + 2]) >= 0) {
      // "%C3" yields the byte C3, and i then skips the two hex digits.
      bytes.push_back(
          static_cast<char>(hex_value(component[i + 1]) * 16 + hex_value(component[i + 2])));
      i += 2;
    } else {
      bytes.push_back(c);
    }
  }
  // Escapes can produce any bytes, so validity is settled only once all are collected: "%FF" ends
  // up as U+FFFD.
  return utf8_lossy(bytes);
}

std::optional<std::string> query_param(std::string_view query, std::string_view name) {
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view piece = query.substr(0, amp);
    // Splits off one "&"-separated piece per turn; the last piece runs to the end of the query.
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    if (piece.empty()) continue;
    const std::size_t eq = piece.find('=');
    const std::string_view key = piece.substr(0, eq);
    // Keys are compared after decoding, so "a%62=1" matches the name "ab".
    if (form_decode(key) != name) continue;
    // Only the first match counts: "x&x=1" with the name "x" gives an empty value.
    return eq == std::string_view::npos ? std::string() : form_decode(piece.substr(eq + 1));
  }
  return std::nullopt;
}

std::string form_encode(const FormPairs& pairs) {
  std::string out;
  for (const auto& [key, value] : pairs) {
    // The separator goes only between pairs, so no pairs give an empty text.
    if (!out.empty()) out.push_back('&');
    append_encoded(out, key);
    out.push_back('=');
    append_encoded(out, value);
  }
  return out;
}

}  // namespace vindle
