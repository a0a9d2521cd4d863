// JSON as text: what validation accepts, that the re-layout matches the tree serialiser's layout
// and keeps every byte of strings and numbers, and the members of an object.
#include "framework/json_text.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

std::string pretty(std::string_view text, int depth = 0) {
  std::string out;
  append_pretty_json(text, depth, out);
  return out;
}

// Compacted both ways, which must agree.
std::string compact(std::string_view text) {
  std::string out;
  append_compact_json(text, out);
  std::string in_place(text);
  compact_json_in_place(in_place);
  EXPECT_EQ(in_place, out);
  return out;
}

std::string nested(int depth, std::string_view open, std::string_view inner, std::string_view close) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += open;
  text += inner;
  for (int i = 0; i < depth; ++i) text += close;
  return text;
}

// Every text RFC 8259 allows, even where a reader could not hold the value: the store keeps the
// text and never interprets it.
TEST(JsonTextTest, ValidationAcceptsEveryTextTheGrammarAllows) {
  const std::vector<std::string> good = {
      "{}", "[]", "null", "true", "false", "0", "-0", "-1.5e3", "0.0E-0", "\"ñ\"", "\"𝄞 ✓\"",
      " {\"a\" : [1, {\"b\": null}]}\n", "\t\r\n 0 \t\r\n", R"({"a":1,"a":2})",
      R"("\u00e9\n\"\\\/\b\f\r\t\u0000")",
      // Numbers beyond 64 bits and beyond every floating-point range.
      "1e400", "-1e400", "1e-400", "1E+999999999", "123456789012345678901234567890",
      "-123456789012345678901234567890.5e-99999", R"({"n":1e400,"m":[2e308,-2e308]})",
      // Escaped surrogates alone, in the wrong order, or doubled.
      R"("\ud800")", R"("\udc00")", R"("\uDBFF\uDBFF")", R"("a\udfffb\ud800")", R"({"k\ud800":"\udc00\ud800"})",
      // Deeper than any tree parser's limit.
      nested(100000, "[", "1e400", "]"), nested(100000, R"({"a":)", R"("\ud800")", "}"),
      nested(50000, R"([{"k":)", "[]", "}]"),
  };
  for (const std::string& text : good) {
    const Status status = validate_json(text);
    EXPECT_TRUE(status.ok()) << text.substr(0, 80) << ": " << (status.ok() ? "" : status.error());
  }
}

TEST(JsonTextTest, ValidationRefusesWhatTheGrammarDoesNotAndSaysWhere) {
  struct Bad {
    std::string text;
    std::string error;
  };
  const std::vector<Bad> bad = {
      {"", "not valid JSON at byte 1"},
      {"  ", "not valid JSON at byte 3"},
      {"{\"a\":1} x", "not valid JSON at byte 9"},
      {"{\"a\":}", "not valid JSON at byte 6"},
      {"[1,]", "not valid JSON at byte 4"},
      {"{\"a\":1,}", "not valid JSON at byte 8"},
      {"[1 2]", "not valid JSON at byte 4"},
      {"{\"a\" 1}", "not valid JSON at byte 6"},
      {"{1:2}", "not valid JSON at byte 2"},
      {"[1]]", "not valid JSON at byte 4"},
      {"\"\xff\"", "not valid JSON at byte 2"},
      {"\"\xed\xa0\x80\"", "not valid JSON at byte 2"},  // a surrogate encoded, not escaped
      {"\"\xc0\xaf\"", "not valid JSON at byte 2"},      // overlong
      {"\"\xf4\x90\x80\x80\"", "not valid JSON at byte 2"},  // past U+10FFFF
      {"\"\xe2\x9c\"", "not valid JSON at byte 2"},      // cut short
      {"\"a\x01\"", "not valid JSON at byte 3"},
      {"\"tab\there\"", "not valid JSON at byte 5"},
      {R"("\x")", "not valid JSON at byte 3"},
      {R"("\u12")", "not valid JSON at byte 6"},
      {"\"open", "not valid JSON at byte 6"},
      {"{'a':1}", "not valid JSON at byte 2"},
      {"01", "not valid JSON at byte 2"},
      {"-01", "not valid JSON at byte 3"},
      {"+1", "not valid JSON at byte 1"},
      {"-", "not valid JSON at byte 2"},
      {".5", "not valid JSON at byte 1"},
      {"1.", "not valid JSON at byte 3"},
      {"1.e5", "not valid JSON at byte 3"},
      {"1e", "not valid JSON at byte 3"},
      {"1e+", "not valid JSON at byte 4"},
      {"NaN", "not valid JSON at byte 1"},
      {"-Infinity", "not valid JSON at byte 2"},
      {"tru", "not valid JSON at byte 1"},
      {"nulls", "not valid JSON at byte 5"},
      {nested(100000, "[", "1", ""), "not valid JSON at byte 100002"},
      {nested(3, "[", "1", "]") + "]", "not valid JSON at byte 8"},
  };
  for (const Bad& b : bad) {
    const Status status = validate_json(b.text);
    ASSERT_FALSE(status.ok()) << b.text.substr(0, 80);
    EXPECT_THAT(status.error(), ::testing::StartsWith(b.error + ": ")) << b.text.substr(0, 80);
  }
  EXPECT_EQ(validate_json("[1,}").error(), "not valid JSON at byte 4: expected a value, found '}'");
  EXPECT_EQ(validate_json("\"a\x01\"").error(),
            "not valid JSON at byte 3: expected a control character to be escaped, found byte 0x01");
  EXPECT_EQ(validate_json("[").error(), "not valid JSON at byte 2: expected a value, found the end of the text");
}

TEST(JsonTextTest, PrettyLayoutIsTheTreeSerialisersOwn) {
  for (const char* text :
       {R"({"a":1,"b":[1,2,[]],"c":{},"d":{"e":[{"f":null,"g":true}]},"h":"x y"})", "[]", "{}",
        "[[[]]]", R"([{},{"a":[]}])", "\"text\"", "-0.5", R"({"z":1,"a":2,"m":{"z":[],"a":{}}})"}) {
    EXPECT_EQ(pretty(text), json::parse(text).dump(2)) << text;
  }
}

// Indenting every level would make the text grow with the square of the depth (a value of 43 KB
// nested 20,000 deep became 800 MB).
TEST(JsonTextTest, TheLayoutStaysLinearInTheInputWhateverTheDepth) {
  for (const std::string& text :
       {nested(20000, "[", "", "]"), nested(20000, R"({"a":)", "1", "}"),
        nested(10000, R"([1,{"k":)", R"("v")", "}]"), nested(3000, "[", "[1,2,3,4,5,6,7,8,9]", ",0]")}) {
    SCOPED_TRACE(text.substr(0, 40));
    const std::string laid_out = pretty(text, 1);
    EXPECT_LE(laid_out.size(), 2 * text.size() + 4096);
    EXPECT_EQ(compact(laid_out), compact(text));
    EXPECT_TRUE(validate_json(laid_out).ok());
  }
  // The shallow levels keep their two-space indentation; nothing is indented past them.
  const std::string laid_out = pretty(nested(40, "[", "1,2", "]"));
  std::size_t lines = 0;
  for (std::size_t at = 0; at != std::string::npos; at = laid_out.find('\n', at + 1)) {
    const std::size_t from = at == 0 ? 0 : at + 1;
    EXPECT_LE(laid_out.find_first_not_of(' ', from) - from, 2u * kIndentedLevels);
    ++lines;
  }
  EXPECT_EQ(lines, 2u * kIndentedLevels + 1);
  EXPECT_EQ(laid_out.substr(0, 6), "[\n  [\n");
  EXPECT_EQ(compact(laid_out), nested(40, "[", "1,2", "]"));
}

TEST(JsonTextTest, StringsAndNumbersKeepEveryByte) {
  const std::string text = R"({ "k\"ey" : "a \u00e9 \/ \\ \"q\" , : { } [ ]", "n": 1.50E+02, "big": 123456789012345678901234567890 })";
  EXPECT_EQ(compact(text),
            R"({"k\"ey":"a \u00e9 \/ \\ \"q\" , : { } [ ]","n":1.50E+02,"big":123456789012345678901234567890})");
  EXPECT_EQ(compact(pretty(text, 3)), compact(text));
  EXPECT_EQ(pretty(R"({"a":[1]})", 1), "{\n    \"a\": [\n      1\n    ]\n  }");
}

TEST(JsonTextTest, MembersOfAnObjectInTheirOrder) {
  const auto members = object_members(R"( { "state" : {"a":[1,"}"]} , "x\u00f1" :"s", "n":-2 } )");
  ASSERT_EQ(members.size(), 3u);
  EXPECT_EQ(members[0].first, "state");
  EXPECT_EQ(members[0].second, R"({"a":[1,"}"]})");
  EXPECT_EQ(members[1].first, "xñ");
  EXPECT_EQ(members[1].second, "\"s\"");
  EXPECT_EQ(members[2].first, "n");
  EXPECT_EQ(members[2].second, "-2");
  EXPECT_TRUE(object_members("{}").empty());
  EXPECT_TRUE(object_members("[1]").empty());
}

TEST(JsonTextTest, StringLiteralsAreTheTreeSerialisersOwn) {
  for (const std::string& text : {std::string("plain"), std::string(""), std::string("q\"b\\s/"),
                                 std::string("\b\f\n\r\t\x01\x1f\x7f"), std::string("ñandú ✓ 𝄞"),
                                 std::string("nul\0inside", 11), std::string("bad \xff\xc3 utf-8")}) {
    EXPECT_EQ(json_string_literal(text),
              json(text).dump(-1, ' ', false, json::error_handler_t::replace)) << text;
  }
}

std::string ascii(std::string_view text) {
  std::string out;
  append_ascii_json(text, out);
  return out;
}

bool all_ascii(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// Every string comes out as the tree serialiser writes it in ASCII; the structure, the escapes
// already there and an ASCII text stay byte for byte.
TEST(JsonTextTest, AsciiSpellingIsTheSameValue) {
  for (const std::string& text : {std::string("plain"), std::string("ñandú ✓ 𝄞 día"), std::string("q\"b\\s/\n"),
                                 std::string("€ at the end €"), std::string("\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf4\x8f\xbf\xbf")}) {
    EXPECT_EQ(ascii(json_string_literal(text)), json(text).dump(-1, ' ', true)) << text;
  }
  const std::string document = R"({"títulos":["Reunión 😀","\u00f1 ya escrito",1.50,1e400,"\ud800"],"n":{}})";
  const std::string spelled = ascii(document);
  EXPECT_TRUE(all_ascii(spelled));
  EXPECT_EQ(spelled, R"({"t\u00edtulos":["Reuni\u00f3n \ud83d\ude00","\u00f1 ya escrito",1.50,1e400,"\ud800"],"n":{}})");
  EXPECT_TRUE(validate_json(spelled).ok());
  const std::string plain = R"( {"a" : [1, "b\"c"]} )";
  EXPECT_EQ(ascii(plain), plain);
  // Bytes that are not UTF-8 (a stray continuation, a cut sequence, an overlong or surrogate
  // form) each read as U+FFFD.
  EXPECT_EQ(ascii("\"\x80|\xc3|\xc0\xaf|\xed\xa0\x80|\xf0\x9f\""),
            "\"\\ufffd|\\ufffd|\\ufffd\\ufffd|\\ufffd\\ufffd\\ufffd|\\ufffd\\ufffd\"");
}

}  // namespace
}  // namespace vindle
