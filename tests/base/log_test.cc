// One log call stays one line whatever text it carries.
#include "base/log_text.h"

#include <gtest/gtest.h>

namespace vindle {
namespace {

TEST(Log, EscapesEveryControlAndLineSeparatorCharacter) {
  struct Row {
    std::string_view text, logged;
  };
  for (const Row& row : {
           Row{"plain text, sesión €", "plain text, sesión €"},
           Row{"a\nb\rc\td", "a\\u000ab\\u000dc\\u0009d"},
           Row{std::string_view("\0\x1b[31m\x1f", 7), "\\u0000\\u001b[31m\\u001f"},
           Row{"\x7f", "\\u007f"},
           Row{"a\xc2\x85z", "a\\u0085z"},      // next line
           Row{"\xc2\x9b" "2J", "\\u009b2J"},   // a terminal's command introducer
           Row{"\xc2\x80\xc2\x9f", "\\u0080\\u009f"},
           Row{"a\xe2\x80\xa8z\xe2\x80\xa9", "a\\u2028z\\u2029"},
           // Just outside: no-break space, U+2027, U+202A; and bytes that are not UTF-8.
           Row{"\xc2\xa0\xe2\x80\xa7\xe2\x80\xaa", "\xc2\xa0\xe2\x80\xa7\xe2\x80\xaa"},
           Row{"\xc2", "\xc2"},
           Row{"\xe2\x80", "\xe2\x80"},
       }) {
    EXPECT_EQ(escape_for_log(row.text), row.logged) << row.logged;
  }
}

}  // namespace
}  // namespace vindle
