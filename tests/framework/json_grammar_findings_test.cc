// What the load pass finds in a store file's text that a page would not keep as written: a key
// repeated at any depth, a number a page reads as another value, a top-level key holding a lone
// surrogate; and that the UTF-8 check agrees, byte for byte, with the one sequence reader.
#include "framework/json_grammar.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/json_number.h"
#include "framework/json_text.h"

namespace vindle {
namespace {

JsonFindings findings_of(const std::string& text) {
  JsonFindings found;
  const Status status = check_json_grammar(text, found);
  EXPECT_TRUE(status.ok()) << text << ": " << (status.ok() ? "" : status.error());
  EXPECT_TRUE(check_json_grammar(text).ok());
  return found;
}

std::string forty_keys_and(const std::string& last) {
  std::string text = "{";
  for (int i = 0; i < 40; ++i) text += "\"i" + std::to_string(i) + "\":{\"n\":" + std::to_string(i) + "},";
  return text + last + "}";
}

TEST(JsonGrammarFindingsTest, RepeatedKeysAreFoundAtAnyDepthAsTheyRead) {
  struct Case {
    std::string text;
    bool repeated;
  };
  const std::vector<Case> cases = {
      {R"({"a":1,"a":2})", true},
      {R"({"state":{"data":{"items":{"i1":{"t":"a","\u0074":"b"}}}}})", true},
      {R"({"a":{"x":1},"b":{"x":1}})", false},
      {R"({"a":[{"k":1},{"k":2}]})", false},
      {R"([{"k":1,"k":2}])", true},
      {R"({"o":{"x":{}},"p":1,"o":2})", true},
      {R"({"a\/b":1,"a/b":2})", true},
      {R"({"\ud800":1,"\ud801":2})", false},  // two units to a page, two keys
      {R"({"\ud83d\ude00":1,"😀":2})", true},
      {R"({"\ud800":1,"\ud800":2})", true},
      {R"({"":1,"":2})", true},
      {R"({"":1," ":2})", false},
      {R"({"longer key than eight bytes":1,"longer key than eight bytez":2})", false},
      {R"({"longer key than eight bytes":1,"longer key than eight bytes":2})", true},
      {forty_keys_and(R"("i7":1)"), true},
      {forty_keys_and(R"("i40":1)"), false},
      {R"({"a":{"b":{"c":1}},"d":{"b":{"c":2,"e":3}}})", false},
      {R"({"a":{"b":{"c":1,"c":2}}})", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(findings_of(c.text).repeated_key, c.repeated) << c.text.substr(0, 120);
  }
}

// An object's keys are compared one by one while they are few and hashed once they are many, and
// records that repeat an earlier object's keys are compared with those: a repeat must be found
// whichever way the keys were held when it came, spelled plainly or with escapes.
TEST(JsonGrammarFindingsTest, RepeatsAreFoundInObjectsOfEverySize) {
  const auto keys = [](int from, int to) {
    std::string text;
    for (int k = from; k < to; ++k) text += "\"k" + std::to_string(k) + "\":" + std::to_string(k) + ",";
    return text;
  };
  struct Case {
    int keys;            // distinct keys k0, k1, … before the last one
    std::string last;    // the last key, as written
    bool repeated;
  };
  std::vector<Case> cases;
  for (const int n : {1, 2, 7, 8, 9, 10, 16, 17, 33, 63, 64, 65, 70, 300}) {
    cases.push_back({n, "k0", true});
    cases.push_back({n, "k" + std::to_string(n - 1), true});
    cases.push_back({n, "k" + std::to_string(n / 2), true});
    cases.push_back({n, "k" + std::to_string(n), false});
    cases.push_back({n, "\\u006b" + std::to_string(n - 1), true});  // "k" escaped
    cases.push_back({n, "k" + std::to_string(n) + "\\u0000", false});
  }
  for (const Case& c : cases) {
    const std::string alone = "{" + keys(0, c.keys) + "\"" + c.last + "\":0}";
    EXPECT_EQ(findings_of(alone).repeated_key, c.repeated) << alone.substr(0, 200);
    // The same after a record of this depth whose keys it follows, wholly or in part.
    for (const int followed : {0, c.keys / 2, c.keys}) {
      const std::string records = "[{" + keys(0, followed) + "\"other\":0},{" + keys(0, c.keys) +
                                  "\"" + c.last + "\":0}]";
      EXPECT_EQ(findings_of(records).repeated_key, c.repeated) << records.substr(0, 200);
    }
    // Led off its depth's shape at once, then back on the keys of the shape.
    const std::string shuffled = "[{" + keys(0, c.keys) + "\"z\":0},{\"y\":0," + keys(0, c.keys) +
                                 "\"" + c.last + "\":0}]";
    EXPECT_EQ(findings_of(shuffled).repeated_key, c.repeated) << shuffled.substr(0, 200);
  }
}

TEST(JsonGrammarFindingsTest, ALoneSurrogateInATopLevelKeyIsFoundThere) {
  EXPECT_TRUE(findings_of(R"({"state":{},"extra\ud800":1})").renamed_top_key);
  EXPECT_TRUE(findings_of(R"({"\udc00x":1})").renamed_top_key);
  EXPECT_FALSE(findings_of(R"({"state":{"inner\ud800":1},"v":"\ud800"})").renamed_top_key);
  EXPECT_FALSE(findings_of(R"({"pair\ud83d\ude00":1,"esc\u00e9":2})").renamed_top_key);
  // Named with U+FFFD by the member split, which is what the store then writes.
  EXPECT_EQ(object_members(R"({"extra\ud800":1})").at(0).first, "extra\xEF\xBF\xBD");
  EXPECT_EQ(object_members(R"({"a\ud83d\ude00\n\"":1})").at(0).first, "a😀\n\"");
}

// What JSON.parse, then JSON.stringify, does to each number on a page.
TEST(JsonGrammarFindingsTest, NumbersAPageReadsAsAnotherValueAreFound) {
  struct Case {
    const char* literal;
    bool held;
  };
  const std::vector<Case> cases = {
      {"0", true}, {"-0", true}, {"1.0", true}, {"1.50E+02", true}, {"100e-2", true},
      {"1767225600000", true}, {"9007199254740992", true}, {"-9007199254740993", false},
      {"12345678901234567891", false}, {"12345678901234567000", true},
      {"123456789012345678901234567890", false}, {"1e21", true}, {"1e400", false},
      {"-1e400", false}, {"1e-400", false}, {"0e-400", true}, {"0.000e999999999999", true},
      {"0.1", true}, {"0.30000000000000004", true}, {"0.1000000000000000055511151231257827", false},
      {"3.141592653589793", true}, {"3.1415926535897932", false}, {"5e-324", true},
      {"2.2250738585072014e-308", true}, {"1.7976931348623157e308", true},
      {"1.7976931348623159e308", false}, {"0.000001", true}, {"123456789012345.6", true},
      {"1234567890123456.7", false}, {"-1.25e-7", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(page_holds_number(c.literal), c.held) << c.literal;
    EXPECT_EQ(findings_of(std::string("{\"n\":[") + c.literal + "]}").inexact_number, !c.held) << c.literal;
  }
  EXPECT_TRUE(findings_of(R"({"a":{"futureBig":12345678901234567891},"b":"12345678901234567891"})").inexact_number);
  EXPECT_FALSE(findings_of(R"({"b":"12345678901234567891","c":1.25})").inexact_number);
}

// The bytes RFC 3629 refuses and allows, alone and at every offset of a longer text, so a check
// that reads many bytes at a time is tried at each position within its block.
TEST(JsonGrammarFindingsTest, TheUtf8CheckAgreesWithTheSequenceReader) {
  const auto by_sequences = [](std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
      const std::size_t length = utf8_char_at(text, i).length;
      if (length == 0) return false;
      i += length;
    }
    return true;
  };
  struct Case {
    std::string bytes;
    bool valid;
  };
  const std::vector<Case> cases = {
      {"", true}, {std::string("nul\0in", 6), true}, {"a\x7f", true}, {"\xC2\x80", true},
      {"ñandú", true}, {"\xE0\xA0\x80", true}, {"\xED\x9F\xBF", true}, {"\xEE\x80\x80", true},
      {"\xEF\xBF\xBD", true}, {"\xF0\x90\x80\x80", true}, {"\xF4\x8F\xBF\xBF", true}, {"𝄞✓", true},
      // Overlong forms.
      {"\xC0\x80", false}, {"\xC1\xBF", false}, {"\xE0\x80\x80", false}, {"\xE0\x9F\xBF", false},
      {"\xF0\x80\x80\x80", false}, {"\xF0\x8F\xBF\xBF", false},
      // Surrogates, encoded.
      {"\xED\xA0\x80", false}, {"\xED\xBF\xBF", false}, {"\xED\xA0\x80\xED\xB0\x80", false},
      // Past U+10FFFF.
      {"\xF4\x90\x80\x80", false}, {"\xF5\x80\x80\x80", false}, {"\xF7\xBF\xBF\xBF", false},
      {"\xF8\x88\x80\x80\x80", false}, {"\xFF", false}, {"\xFE", false},
      // Truncated, or a continuation where a sequence should start.
      {"\xC3", false}, {"\xE2\x82", false}, {"\xF0\x9F\x98", false}, {"\xE2\x82" "a", false},
      {"\x80", false}, {"\xBF", false}, {"a\xC3\xA9\xA9", false}, {"\xF0\x9F\x98\x80\x80", false},
  };
  const std::string ascii(80, 'a');
  const std::string accents = "áéíóúñüç áéíóúñüç áéíóúñüç áéíóúñüç ";
  for (const Case& c : cases) {
    ASSERT_EQ(by_sequences(c.bytes), c.valid) << "the table itself, case " << &c - cases.data();
    for (const std::string& around : {std::string(), ascii, accents}) {
      for (std::size_t at = 0; at <= std::min<std::size_t>(around.size(), 70); ++at) {
        const std::string text = around.substr(0, at) + c.bytes + around.substr(at);
        EXPECT_EQ(is_valid_utf8(text), by_sequences(text))
            << "case " << &c - cases.data() << " at " << at << " of " << around.size();
      }
    }
  }
}

}  // namespace
}  // namespace vindle
