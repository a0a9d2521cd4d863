// One forward pass with an explicit stack of the open containers' closing brackets. The findings
// ride on it: the grammar already knows where each key and number starts and ends, so noting them
// costs no second reading of the text.
#include "framework/json_grammar.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "framework/json_number.h"
#include "framework/json_string.h"

namespace vindle {
namespace {

// The keys of the open objects, innermost last. Records of one kind name the same keys in the
// same order, so each depth remembers the keys of a recent object there (its shape, free of
// repeats): while an object's keys follow that shape, each is compared with one key alone. An
// object that leaves it compares each new key with its few keys so far, lengths first, and once
// it has more than a few keeps them in a small open-addressing table, where each key meets only
// the few that share its hash. A slot holds the hash beside the key's index, so a probe reads the
// table alone and a key's text only when the hashes agree: an object of thousands of records
// would otherwise reach into the document at random for every probe. The tables and lists are
// kept small: an object of thousands of records needs fresh memory for its keys, and here a
// page's first touch costs more than every probe that uses it.
class OpenObjectKeys final {
 public:
  void open() {
    if (open_ == frames_.size()) frames_.emplace_back();
    Frame& frame = frames_[open_++];
    frame.keys.clear();
    frame.slots.clear();
    frame.following = 0;
    frame.off_shape = false;
  }

  // An object that left the shape of its depth, and is no larger than a record, gives the next
  // objects there theirs.
  void close() {
    Frame& frame = frames_[--open_];
    if (!frame.off_shape || frame.keys.size() > kShapeKeys) return;
    frame.shape.assign(frame.keys.begin(), frame.keys.end());
  }

  std::size_t open_objects() const { return open_; }

  // Adds a key (as it reads) to the innermost open object; true when that object has it already.
  bool repeats(std::string_view key) {
    Frame& frame = frames_[open_ - 1];
    if (!frame.off_shape) {
      if (frame.following < frame.shape.size() && same_text(frame.shape[frame.following], key)) {
        ++frame.following;
        return false;
      }
      frame.off_shape = true;
      // The keys so far are the shape's first ones, distinct from each other.
      frame.keys.assign(frame.shape.begin(), frame.shape.begin() + frame.following);
    }
    return add(frame, key);
  }

  // Keeps a key spelled with escapes, as it reads, for as long as the text is read.
  std::string_view keep(std::string decoded) { return decoded_.emplace_back(std::move(decoded)); }

 private:
  // Up to this many keys an object's keys are compared one by one; past it they are hashed.
  static constexpr std::size_t kListedKeys = 8;
  static constexpr std::size_t kFirstSlots = 32;
  static constexpr std::size_t kShapeKeys = 64;
  // Keys are a few bytes long: compared in place, without a call, lengths first, then as two
  // words that overlap (both ends of the key), which cover every byte of a key of 4 to 16.
  static bool same_text(std::string_view a, std::string_view b) {
    const std::size_t n = a.size();
    if (n != b.size()) return false;
    if (n >= 8 && n <= 16) return same_ends<std::uint64_t>(a.data(), b.data(), n);
    if (n >= 4 && n < 8) return same_ends<std::uint32_t>(a.data(), b.data(), n);
    if (n > 16) return a == b;
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return false;
    }
    return true;
  }
  template <typename Word>
  static bool same_ends(const char* a, const char* b, std::size_t n) {
    Word a0, a1, b0, b1;
    std::memcpy(&a0, a, sizeof(Word));
    std::memcpy(&b0, b, sizeof(Word));
    std::memcpy(&a1, a + n - sizeof(Word), sizeof(Word));
    std::memcpy(&b1, b + n - sizeof(Word), sizeof(Word));
    return ((a0 ^ b0) | (a1 ^ b1)) == 0;
  }

  // The index of a key in Frame::keys and its hash; kFree marks an empty slot.
  struct Slot {
    std::uint32_t hash;
    std::uint32_t key;
  };
  static constexpr std::uint32_t kFree = ~std::uint32_t{0};
  struct Frame {
    std::vector<std::string_view> keys;  // off the shape, in their order
    std::vector<Slot> slots;             // empty while the keys are few
    std::vector<std::string_view> shape;
    std::size_t following = 0;  // keys that followed the shape
    bool off_shape = false;
  };

  static bool add(Frame& frame, std::string_view key) {
    if (frame.slots.empty()) {
      for (const std::string_view other : frame.keys) {
        if (same_text(other, key)) return true;
      }
      frame.keys.push_back(key);
      if (frame.keys.size() > kListedKeys) {
        // Room for twice the keys: those of a long shape can all arrive at once.
        std::size_t slots = kFirstSlots;
        while (slots < 2 * frame.keys.size()) slots *= 2;
        frame.slots.assign(slots, Slot{0, kFree});
        for (std::uint32_t k = 0; k < frame.keys.size(); ++k) {
          place(frame, Slot{hash_of(frame.keys[k]), k});
        }
      }
      return false;
    }
    const std::uint32_t hash = hash_of(key);
    const std::size_t mask = frame.slots.size() - 1;
    for (std::size_t at = hash & mask; frame.slots[at].key != kFree; at = (at + 1) & mask) {
      const Slot slot = frame.slots[at];
      if (slot.hash == hash && same_text(frame.keys[slot.key], key)) return true;
    }
    frame.keys.push_back(key);
    if (frame.keys.size() * 2 > frame.slots.size()) {
      // The hashes are in the old slots: growing reads no key again.
      std::vector<Slot> old(frame.slots.size() * 2, Slot{0, kFree});
      old.swap(frame.slots);
      for (const Slot slot : old) {
        if (slot.key != kFree) place(frame, slot);
      }
    }
    place(frame, Slot{hash, static_cast<std::uint32_t>(frame.keys.size() - 1)});
    return false;
  }

  static void place(Frame& frame, Slot slot) {
    const std::size_t mask = frame.slots.size() - 1;
    std::size_t at = slot.hash & mask;
    while (frame.slots[at].key != kFree) at = (at + 1) & mask;
    frame.slots[at] = slot;
  }

  // A few loads whatever the key's length (the short ones overlap), and no call: keys are short,
  // and their hash must not cost more than reading them.
  static std::uint32_t hash_of(std::string_view key) {
    const char* p = key.data();
    const std::size_t n = key.size();
    std::uint64_t a = 0, b = 0;
    if (n >= 8) {
      std::memcpy(&a, p, 8);
      std::memcpy(&b, p + n - 8, 8);
      for (std::size_t i = 8; i + 8 < n; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, p + i, 8);
        a = (a ^ word) * 0xFF51AFD7ED558CCDull;
      }
    } else if (n >= 4) {
      std::uint32_t lo, hi;
      std::memcpy(&lo, p, 4);
      std::memcpy(&hi, p + n - 4, 4);
      a = lo, b = hi;
    } else if (n > 0) {
      a = static_cast<unsigned char>(p[0]) | static_cast<unsigned char>(p[n / 2]) << 8 |
          static_cast<unsigned char>(p[n - 1]) << 16;
    }
    // The table takes the low bits: every input bit must reach them (murmur3's finaliser).
    std::uint64_t h = a ^ (b * 0x9E3779B97F4A7C15ull) ^ (n << 56);
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return static_cast<std::uint32_t>(h);
  }

  std::vector<Frame> frames_;
  std::size_t open_ = 0;
  std::deque<std::string> decoded_;
};

// The grammar alone (kFind false), or with JsonFindings noted on the way.
template <bool kFind>
class Grammar final {
 public:
  explicit Grammar(std::string_view text, JsonFindings* findings = nullptr)
      : text_(text), findings_(findings) {}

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
      if constexpr (kFind) {
        if (c == '{') keys_.open();
      }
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
        if constexpr (kFind) {
          if (closing_.back() == '}') keys_.close();
        }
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
    const std::size_t start = at_;
    if (!string()) return false;
    if constexpr (kFind) note_key(text_.substr(start + 1, at_ - start - 2));
    skip_space();
    if (at_ >= text_.size() || text_[at_] != ':') return fail("expected ':'");
    ++at_;
    skip_space();
    return true;
  }

  bool string() {
    if constexpr (kFind) escaped_ = false;
    ++at_;  // the opening quote
    while (at_ < text_.size()) {
      while (at_ + 8 <= text_.size()) {
        const std::size_t plain = plain_ascii_run(text_.data() + at_);
        at_ += plain;
        if (plain < 8) break;
      }
      if (at_ >= text_.size()) break;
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

  // How many of the eight bytes at `p` are printable ASCII other than a quote or a backslash
  // before the first that is not: the bulk of a string, passed a word at a time, and the byte that
  // ends it found without reading the word again byte by byte. Each test below marks a byte's
  // high bit; a subtraction's borrow can only mark bytes after a truly marked one, so the
  // lowest mark, in the word read in the text's order, is exact.
  static std::size_t plain_ascii_run(const char* p) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kHigh = 0x8080808080808080ull;
    std::uint64_t w;
    std::memcpy(&w, p, 8);
    if constexpr (std::endian::native == std::endian::big) w = __builtin_bswap64(w);
    const auto has_zero = [&](std::uint64_t v) { return (v - kOnes) & ~v & kHigh; };
    const std::uint64_t control = (w - kOnes * 0x20) & ~w & kHigh;  // a byte below 0x20
    const std::uint64_t marks =
        (w & kHigh) | control | has_zero(w ^ (kOnes * '"')) | has_zero(w ^ (kOnes * '\\'));
    return marks == 0 ? 8 : static_cast<std::size_t>(std::countr_zero(marks)) / 8;
  }

  // Any \uXXXX is grammatical, a lone surrogate included: what it means is the reader's affair.
  bool escape() {
    if constexpr (kFind) escaped_ = true;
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
    const std::size_t start = at_;
    if (!number_grammar()) return false;
    if constexpr (kFind) {
      const std::string_view literal = text_.substr(start, at_ - start);
      if (!findings_->inexact_number && !surely_held(literal) && !page_holds_number(literal)) {
        findings_->inexact_number = true;
      }
    }
    return true;
  }

  // At most fifteen digits and no exponent: what a double always keeps (json_number.h), settled
  // here without a call for the stamps and counters that make up most numbers.
  static bool surely_held(std::string_view literal) {
    if (literal.size() > 15) return false;
    for (const char c : literal) {
      if (c == 'e' || c == 'E') return false;
    }
    return true;
  }

  // A key just read, between its quotes: compared with the others of its object as it reads.
  void note_key(std::string_view key) {
    if (escaped_) {
      std::string decoded;
      const bool lone = append_json_string_chars(key, LoneSurrogate::kKeepApart, decoded);
      if (lone && keys_.open_objects() == 1) findings_->renamed_top_key = true;
      if (findings_->repeated_key) return;
      key = keys_.keep(std::move(decoded));
    }
    if (!findings_->repeated_key && keys_.repeats(key)) findings_->repeated_key = true;
  }

  bool number_grammar() {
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
  JsonFindings* findings_;
  bool escaped_ = false;  // the last string read held an escape
  OpenObjectKeys keys_;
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

Status check_json_grammar(std::string_view text) { return Grammar<false>(text).check(); }

Status check_json_grammar(std::string_view text, JsonFindings& findings) {
  JsonFindings found;
  Status status = Grammar<true>(text, &found).check();
  if (status.ok()) findings = found;
  return status;
}

}  // namespace vindle
