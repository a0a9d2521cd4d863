// The text rules of the sign-in wire formats.
#include "oauth/form_encoding.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

// Each invalid run becomes U+FFFD. A truncated sequence gives one replacement, while the overlong,
// surrogate and above-range rows give one per byte.
TEST(FormEncoding, ReplacesInvalidUtf8LikeABrowser) {
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"plain ñ €", "plain ñ €"},
      {"a\xFF"
       "b",
       "a\uFFFDb"},
      {"\xE2\x82", "\uFFFD"},                            // truncated sequence: one replacement
      {"\xC0\xAF", "\uFFFD\uFFFD"},                      // overlong form
      {"\xED\xA0\x80", "\uFFFD\uFFFD\uFFFD"},            // surrogate
      {"\xF4\x90\x80\x80", "\uFFFD\uFFFD\uFFFD\uFFFD"},  // above U+10FFFF
  };
  for (const auto& [bytes, text] : rows) {
    SCOPED_TRACE(bytes);
    EXPECT_EQ(utf8_lossy(bytes), text);
  }
}

TEST(FormEncoding, SplitsAtUnicodeWhiteSpace) {
  // U+00A0 and U+3000 split as well as ASCII spaces, tabs and CR/LF. Leading, trailing and
  // repeated white space produce no empty items.
  EXPECT_EQ(split_at_white_space(" GET\t/?a=1\u00A0HTTP/1.1\r\n\u3000x  "),
            (std::vector<std::string>{"GET", "/?a=1", "HTTP/1.1", "x"}));
  EXPECT_TRUE(split_at_white_space(" \r\n ").empty());
}

TEST(FormEncoding, DecodesQueriesAndEncodesBodies) {
  // Plus becomes a space and valid escapes decode. The malformed %zz and the truncated %4 are kept
  // as written.
  EXPECT_EQ(form_decode("a+b%20c%2B%zz%4"), "a b c+%zz%4");
  EXPECT_EQ(query_param("x=1&code=a%26b&code=c", "code"), "a&b");
  EXPECT_EQ(query_param("c%6Fde=1", "code"), "1") << "keys are decoded too";
  EXPECT_EQ(query_param("codes=1", "code"), std::nullopt);
  EXPECT_EQ(form_encode({{"a b", "x/y+z~*-._"}, {"ñ", ""}}), "a+b=x%2Fy%2Bz%7E*-._&%C3%B1=");
}

}  // namespace
}  // namespace vindle
