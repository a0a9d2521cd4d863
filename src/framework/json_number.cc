// Most numbers are settled by counting their digits; the rest are read and written as a double
// and the two exact decimal values compared.
#include "framework/json_number.h"

#include <charconv>
#include <cstdint>
#include <string>
#include <system_error>

namespace vindle {
namespace {

// A decimal value exactly: digits × 10^exponent, the digits without leading or trailing zeros
// (none for zero, whose sign does not count).
struct Decimal {
  bool negative = false;
  std::string digits;
  std::int64_t exponent = 0;
  bool operator==(const Decimal&) const = default;
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Larger exponents than this mean the same to a double: none at all.
constexpr std::int64_t kExponentCap = 1'000'000'000;

// `text` spells -?digits(.digits)?([eE][+-]?digits)?: JSON's numbers and the shortest spellings
// std::to_chars writes.
Decimal decimal_of(std::string_view text) {
  Decimal d;
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') d.negative = true, ++i;
  std::int64_t fraction_digits = 0;
  bool in_fraction = false;
  for (; i < text.size() && (is_digit(text[i]) || text[i] == '.'); ++i) {
    if (text[i] == '.') {
      in_fraction = true;
      continue;
    }
    if (in_fraction) ++fraction_digits;
    if (d.digits.empty() && text[i] == '0') continue;
    d.digits.push_back(text[i]);
  }
  std::int64_t exponent = 0;
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    ++i;
    bool minus = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) minus = text[i++] == '-';
    for (; i < text.size() && is_digit(text[i]); ++i) {
      if (exponent < kExponentCap) exponent = exponent * 10 + (text[i] - '0');
    }
    if (minus) exponent = -exponent;
  }
  // Leading zeros of the fraction were dropped with the integer's: the digits kept end where the
  // literal's do, so the exponent counts from the literal's last digit.
  d.exponent = exponent - fraction_digits;
  while (!d.digits.empty() && d.digits.back() == '0') {
    d.digits.pop_back();
    ++d.exponent;
  }
  if (d.digits.empty()) return Decimal{};
  return d;
}

// Fifteen significant digits always survive a double (DBL_DIG) within its normal range: no two
// such decimals share a double, so the shortest spelling of theirs is the decimal itself.
bool surely_held(std::string_view literal) {
  int digits = 0;
  int exponent = 0;
  bool in_exponent = false;
  for (const char c : literal) {
    if (c == 'e' || c == 'E') {
      in_exponent = true;
    } else if (is_digit(c)) {
      if (in_exponent) {
        exponent = exponent * 10 + (c - '0');
        if (exponent > 250) return false;
      } else if (++digits > 15) {
        return false;
      }
    }
  }
  return true;
}

}  // namespace

bool page_holds_number(std::string_view literal) {
  if (surely_held(literal)) return true;
  double value = 0;
  const auto [end, error] = std::from_chars(literal.data(), literal.data() + literal.size(), value);
  // Beyond the range of a double: a page reads Infinity (written as null) or 0.
  if (error != std::errc()) return decimal_of(literal).digits.empty();
  // Scientific: its digits are the shortest that read back, the nearest of them when several
  // do, as a page writes them. The plain form may spell a large integer's exact value instead
  // (12345678901234567168, where a page writes 12345678901234567000).
  char shortest[32];
  const auto written =
      std::to_chars(shortest, shortest + sizeof shortest, value, std::chars_format::scientific);
  return decimal_of(literal) == decimal_of(std::string_view(shortest, written.ptr - shortest));
}

}  // namespace vindle
