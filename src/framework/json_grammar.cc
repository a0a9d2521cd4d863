// One forward pass with an explicit stack of the open containers' closing brackets.
#include "framework/json_grammar.h"

#include <string>

namespace vindle {
namespace {

class Grammar final {
 public:
  explicit Grammar(std::string_view text) : text_(text) {}

  Status check() {
    skip_space();
    for (;;) {
      if (!value()) return error();
      if (!after_value()) return error();
      if (closing_.empty()) break;
    }
    skip_space();
    if (at_ < text_.size()) {
      fail("expected the end of the text");
      return error();
    }
    return ok_status();
  }

 private:
  // A value starting at at_, past which it leaves at_. Containers are opened here, and closed
  // by after_value(): what is left open is the rest of this value.
  bool value() {
    for (;;) {
      if (at_ >= text_.size()) return fail("expected a value");
      const char c = text_[at_];
      if (c != '{' && c != '[') break;
      closing_.push_back(c == '{' ? '}' : ']');
      ++at_;
      skip_space();
      if (at_ < text_.size() && text_[at_] == closing_.back()) return true;  // empty
      if (c == '{' && !member_head()) return false;
    }
    const char c = text_[at_];
    if (c == '"') return string();
    if (c == '-' || is_digit(c)) return number();
    for (std::string_view literal : {"true", "false", "null"}) {
      if (text_.substr(at_, literal.size()) == literal) {
        at_ += literal.size();
        return true;
      }
    }
    return fail("expected a value");
  }

  // Past a value: closes what ends here; true with at_ on the next value, or with nothing open.
  bool after_value() {
    for (;;) {
      skip_space();
      if (closing_.empty()) return true;
      if (at_ < text_.size() && text_[at_] == closing_.back()) {
        closing_.pop_back();
        ++at_;
        continue;
      }
      if (at_ >= text_.size() || text_[at_] != ',') {
        return fail(closing_.back() == '}' ? "expected ',' or '}'" : "expected ',' or ']'");
      }
      ++at_;
      skip_space();
      return closing_.back() == ']' || member_head();
    }
  }

  // `"key" :` of an object member, leaving at_ on its value.
  bool member_head() {
    if (at_ >= text_.size() || text_[at_] != '"') return fail("expected a member name");
    if (!string()) return false;
    skip_space();
    if (at_ >= text_.size() || text_[at_] != ':') return fail("expected ':'");
    ++at_;
    skip_space();
    return true;
  }

  bool string() {
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      if (c == '"') {
        ++at_;
        return true;
      }
      if (c == '\\') {
        if (!escape()) return false;
      } else if (c < 0x20) {
        return fail("expected a control character to be escaped");
      } else if (c < 0x80) {
        ++at_;
      } else if (!utf8_sequence()) {
        return fail("expected UTF-8");
      }
    }
    return fail("expected '\"'");
  }

  // Any \uXXXX is grammatical, a lone surrogate included: what it means is the reader's affair.
  bool escape() {
    ++at_;
    if (at_ >= text_.size()) return fail("expected an escape");
    const char c = text_[at_];
    if (std::string_view("\"\\/bfnrt").find(c) != std::string_view::npos) {
      ++at_;
      return true;
    }
    if (c != 'u') return fail("expected an escape");
    for (int i = 0; i < 4; ++i) {
      ++at_;
      if (at_ >= text_.size() || !is_hex(text_[at_])) return fail("expected a hexadecimal digit");
    }
    ++at_;
    return true;
  }

  bool utf8_sequence() {
    const std::size_t length = utf8_char_at(text_, at_).length;
    at_ += length;
    return length > 0;
  }

  // -? (0 | [1-9][0-9]*) (. [0-9]+)? ([eE] [+-]? [0-9]+)? of any length and magnitude.
  bool number() {
    if (text_[at_] == '-') ++at_;
    if (at_ >= text_.size() || !is_digit(text_[at_])) return fail("expected a digit");
    if (text_[at_] == '0') {
      ++at_;
    } else {
      skip_digits();
    }
    if (at_ < text_.size() && text_[at_] == '.') {
      ++at_;
      if (at_ >= text_.size() || !is_digit(text_[at_])) return fail("expected a digit");
      skip_digits();
    }
    if (at_ < text_.size() && (text_[at_] == 'e' || text_[at_] == 'E')) {
      ++at_;
      if (at_ < text_.size() && (text_[at_] == '+' || text_[at_] == '-')) ++at_;
      if (at_ >= text_.size() || !is_digit(text_[at_])) return fail("expected a digit");
      skip_digits();
    }
    return true;
  }

  static bool is_digit(char c) { return c >= '0' && c <= '9'; }
  static bool is_hex(char c) {
    return is_digit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
  }
  void skip_digits() {
    while (at_ < text_.size() && is_digit(text_[at_])) ++at_;
  }
  void skip_space() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\n' || text_[at_] == '\r' || text_[at_] == '\t')) {
      ++at_;
    }
  }

  bool fail(std::string_view reason) {
    reason_ = reason;
    return false;
  }
  // "expected X, found Y": what the grammar wanted at at_, and what is there.
  Status error() const {
    std::string found = "the end of the text";
    if (at_ < text_.size()) {
      const auto c = static_cast<unsigned char>(text_[at_]);
      static constexpr char kHex[] = "0123456789abcdef";
      found = c >= 0x20 && c < 0x7f ? std::string{'\'', static_cast<char>(c), '\''}
                                    : std::string("byte 0x") + kHex[c >> 4] + kHex[c & 0xf];
    }
    return Status::failure("not valid JSON at byte " + std::to_string(at_ + 1) + ": " + reason_ +
                           ", found " + found);
  }

  std::string_view text_;
  std::size_t at_ = 0;
  std::string closing_;  // the closing bracket of every open container, innermost last
  std::string reason_;
};

}  // namespace

Utf8Char utf8_char_at(std::string_view text, std::size_t at) {
  const auto byte = [&](std::size_t k) {
    return at + k < text.size() ? static_cast<unsigned char>(text[at + k]) : 0u;
  };
  const unsigned lead = byte(0);
  if (lead < 0x80) return {lead, at < text.size() ? 1u : 0u};
  std::size_t length = 0;
  char32_t cp = 0;
  unsigned low = 0x80, high = 0xbf;  // the range of the second byte
  if (lead >= 0xc2 && lead <= 0xdf) {
    length = 2, cp = lead & 0x1f;
  } else if (lead >= 0xe0 && lead <= 0xef) {
    length = 3, cp = lead & 0x0f;
    if (lead == 0xe0) low = 0xa0;   // overlong
    if (lead == 0xed) high = 0x9f;  // surrogates
  } else if (lead >= 0xf0 && lead <= 0xf4) {
    length = 4, cp = lead & 0x07;
    if (lead == 0xf0) low = 0x90;   // overlong
    if (lead == 0xf4) high = 0x8f;  // past U+10FFFF
  } else {
    return {};
  }
  if (byte(1) < low || byte(1) > high) return {};
  for (std::size_t k = 1; k < length; ++k) {
    if (byte(k) < 0x80 || byte(k) > 0xbf) return {};
    cp = (cp << 6) | (byte(k) & 0x3f);
  }
  return {cp, length};
}

Status check_json_grammar(std::string_view text) { return Grammar(text).check(); }

}  // namespace vindle
