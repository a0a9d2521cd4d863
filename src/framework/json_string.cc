// One forward pass over the escapes; the bytes between them are copied as they are.
#include "framework/json_string.h"

#include <cstring>

namespace vindle {
namespace {

unsigned hex_value(char c) {
  if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
  if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
  return static_cast<unsigned>(c - 'A' + 10);
}

// The unit of "\uXXXX" at `body[at]` (the backslash), or none when no such escape stands there.
int u_escape_at(std::string_view body, std::size_t at) {
  if (at + 6 > body.size() || body[at] != '\\' || body[at + 1] != 'u') return -1;
  unsigned unit = 0;
  for (std::size_t k = 2; k < 6; ++k) unit = (unit << 4) | hex_value(body[at + k]);
  return static_cast<int>(unit);
}

// UTF-8 for `cp`; a surrogate gets the same three-byte form as any other unit below U+10000.
void append_code_point(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

bool append_json_string_chars(std::string_view body, LoneSurrogate lone, std::string& out) {
  bool met_lone = false;
  std::size_t i = 0;
  while (i < body.size()) {
    const void* found = std::memchr(body.data() + i, '\\', body.size() - i);
    const std::size_t slash = found ? static_cast<std::size_t>(static_cast<const char*>(found) - body.data())
                                    : body.size();
    out.append(body.substr(i, slash - i));
    if (slash + 1 >= body.size()) break;
    const char kind = body[slash + 1];
    i = slash + 2;
    switch (kind) {
      case 'b': out.push_back('\b'); continue;
      case 'f': out.push_back('\f'); continue;
      case 'n': out.push_back('\n'); continue;
      case 'r': out.push_back('\r'); continue;
      case 't': out.push_back('\t'); continue;
      case 'u': break;
      default: out.push_back(kind); continue;  // '"', '\\' and '/' stand for themselves
    }
    const int unit = u_escape_at(body, slash);
    if (unit < 0) break;  // not validated text: what was read so far stands
    i = slash + 6;
    char32_t cp = static_cast<char32_t>(unit);
    const bool high = unit >= 0xD800 && unit <= 0xDBFF;
    const bool low = unit >= 0xDC00 && unit <= 0xDFFF;
    if (high) {
      const int next = u_escape_at(body, i);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        cp = 0x10000 + ((static_cast<char32_t>(unit) - 0xD800) << 10) + (static_cast<char32_t>(next) - 0xDC00);
        i += 6;
      }
    }
    if ((high && cp < 0x10000) || low) {
      met_lone = true;
      if (lone == LoneSurrogate::kReplace) cp = 0xFFFD;
    }
    append_code_point(cp, out);
  }
  return met_lone;
}

}  // namespace vindle
