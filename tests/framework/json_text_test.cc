// JSON as text: what validation accepts, that the re-layout matches the tree serialiser's layout
// and keeps every byte of strings and numbers, and the members of an object.
#include "framework/json_text.h"

#include <algorithm>
#include <random>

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

// A string's plain run is passed eight bytes at a time and its end found within the word: every
// byte that ends a run, at every place in and around a word and near the end of the text, must
// be judged as the tree parser judges it, and a refusal must name that very byte.
TEST(JsonTextTest, ValidationJudgesTheByteThatEndsAPlainRunWhereverItFalls) {
  struct Ender {
    std::string bytes;
    bool valid;
  };
  const std::vector<Ender> enders = {
      // Escapes, UTF-8 of two, three and four bytes, and the ASCII edges a run may hold.
      {"\\n", true}, {"\\u00e9", true}, {"\xc3\xb1", true}, {"\xe2\x9c\x93", true},
      {"\xf0\x9d\x84\x9e", true}, {"\x7f", true}, {" ", true}, {"~", true},
      // Control characters, bytes that are no UTF-8, and an unknown escape.
      {"\x1f", false}, {std::string(1, '\0'), false}, {"\xff", false}, {"\xc3", false},
      {"\\x", false},
  };
  for (const Ender& ender : enders) {
    for (std::size_t before = 0; before <= 17; ++before) {
      for (std::size_t after : {0, 1, 7, 8, 9, 16}) {
        const std::string text =
            "\"" + std::string(before, 'a') + ender.bytes + std::string(after, 'b') + "\"";
        const std::string where = testing::PrintToString(text);
        EXPECT_EQ(json::accept(text), ender.valid) << where;  // the tree parser's own verdict
        const Status status = validate_json(text);
        ASSERT_EQ(status.ok(), ender.valid) << where;
        if (!ender.valid) {
          // "\x" is refused at the escaped byte, every other at the byte itself.
          const std::size_t at = 2 + before + (ender.bytes == "\\x" ? 1 : 0);
          EXPECT_THAT(status.error(),
                      ::testing::StartsWith("not valid JSON at byte " + std::to_string(at) + ": "))
              << where;
        }
      }
    }
  }
  // The closing quote, or its absence, at every place.
  for (std::size_t length = 0; length <= 17; ++length) {
    EXPECT_TRUE(validate_json("\"" + std::string(length, 'a') + "\"").ok()) << length;
    EXPECT_EQ(validate_json("\"" + std::string(length, 'a')).error(),
              "not valid JSON at byte " + std::to_string(length + 2) +
                  ": expected '\"', found the end of the text");
  }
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

// The layout as first written, a character at a time, kept as the measure of the faster one:
// every text, valid or not, must come out the same byte for byte.
std::string reference_layout(std::string_view json, int depth) {
  const auto is_space = [](char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; };
  const auto string_end = [&](std::size_t at) {
    for (std::size_t p = at + 1; p < json.size(); ++p) {
      if (json[p] == '\\') {
        ++p;
      } else if (json[p] == '"') {
        return p + 1;
      }
    }
    return json.size();
  };
  const auto scalar_end = [&](std::size_t at) {
    while (at < json.size() && !is_space(json[at]) && std::string_view(",:]}").find(json[at]) == std::string_view::npos) ++at;
    return at;
  };
  std::string out;
  const auto new_line = [&](int level) {
    out.push_back('\n');
    out.append(static_cast<std::size_t>(2 * level), ' ');
  };
  int level = depth;
  bool just_opened = false;
  std::size_t i = 0;
  while (i < json.size()) {
    const char c = json[i];
    const bool indented = level <= kIndentedLevels;
    if (is_space(c)) {
      ++i;
    } else if (c == '}' || c == ']') {
      if (!just_opened && indented) new_line(std::max(level - 1, 0));
      level = std::max(level - 1, 0);
      out.push_back(c);
      just_opened = false;
      ++i;
    } else if (c == ',') {
      out.push_back(',');
      if (indented) new_line(level);
      ++i;
    } else if (c == ':') {
      out.append(indented ? ": " : ":");
      ++i;
    } else {
      if (just_opened && indented) new_line(level);
      just_opened = false;
      if (c == '{' || c == '[') {
        out.push_back(c);
        ++level;
        just_opened = true;
        ++i;
      } else {
        const std::size_t end = c == '"' ? string_end(i) : scalar_end(i);
        out.append(json.substr(i, end - i));
        i = end;
      }
    }
  }
  return out;
}

// Records as the page sends them, with the strings a user types: accents, quotes, backslashes,
// text longer than a word of the scanner.
std::string repeated(std::string_view piece, int times) {
  std::string text;
  for (int i = 0; i < times; ++i) text += piece;
  return text;
}

std::string generated_records(int count) {
  std::string text = R"({"items":{)";
  for (int n = 0; n < count; ++n) {
    const std::string id = "\"it" + std::to_string(n) + "\"";
    text += (n ? "," : "") + id + R"(:{"id":)" + id + R"(,"title":"Tarea número )" +
            std::to_string(n) +
            R"( \"citada\" con C:\\ruta\\","done":)" + (n % 3 ? "false" : "true") +
            R"(,"desc":")" + repeated(n % 2 ? "x" : "ñ", n % 90) +
            R"(\\","subs":[{"t":"paso","done":true}],"files":[],"n":)" + std::to_string(n) + ".5}";
  }
  return text + R"(},"notes":{}})";
}

std::string nested_text(int depth) {
  std::string text;
  for (int i = 0; i < depth; ++i) text += i % 2 ? R"({"k\"":[)" : "[";
  text += R"("in\\")";
  for (int i = depth - 1; i >= 0; --i) text += i % 2 ? "]}" : "]";
  return text;
}

int nesting(const json& value) {
  int deepest = 0;
  if (value.is_structured()) {
    for (const json& inner : value) deepest = std::max(deepest, nesting(inner));
    return deepest + 1;
  }
  return 0;
}

// The pieces the chunked form hands out, and what it leaves in `out`, put together.
std::string chunked_layout(std::string_view text, int depth, std::size_t chunk) {
  std::string whole;
  std::string out = "prefix:";
  const bool finished = append_pretty_json(text, depth, out, chunk, [&](std::string& piece) {
    EXPECT_GE(piece.size(), chunk);
    whole += piece;
    piece.clear();
    return true;
  });
  EXPECT_TRUE(finished);
  return whole + out;
}

TEST(JsonTextTest, LayoutMatchesTheCharacterAtATimeOneForEveryText) {
  std::vector<std::string> texts = {
      "{}", "[]", "[[]]", "{\"a\":{}}", "[{},[],{\"b\":[[],{}]}]", "\"\"", "\"\\\\\"", "\"\\\"\"",
      R"({"k\"ey\\":"v\\\"al\\\\","q":"\\\\\\\"","s":"\"\""})",
      R"(["a\\\\\\\\\\\\\\\\\\\\\\\\\\\\\"still inside\"",)"
      R"("0123456789abcdef0123456789abcdef0123456789abcdef\"0123456789abcdef0123456789abcdef\\"])",
      "\"ñandú 😀 \\u00e9 \\ud800\"", R"({"títulos":["Reunión","✓"]})",
      "[0,-0,1.5e-300,-1E+400,123456789012345678901234567890,true,false,null]",
      " \n\t{ \"a\" :\r\n[ 1 , 2 ] ,\t\"b\" : { } , \"c\" : [ ] } \n ",
      nested_text(kIndentedLevels - 1), nested_text(kIndentedLevels),
      nested_text(kIndentedLevels + 1),
      nested_text(3 * kIndentedLevels), generated_records(300),
      // Not JSON: cut short, unbalanced, stray punctuation, an escape at the very end.
      "", "   ", "{\"a\":[1,2", "]]]}}}", "[,1]", "{:}", "[1,,2]", "{\"a\" \"b\"}", "\"open",
      "\"ends in an escape \\", "[\"a\\", "1 2 3", "}{][", "[1]]]]\n[2", R"({"a":"b\"})",
      std::string(kIndentedLevels + 4, '[') + std::string(kIndentedLevels + 8, ']') + "[1,[2]]",
  };
  // And texts made of the bytes the layout reacts to, in every order a seeded generator gives.
  std::mt19937 random(20261214);
  const std::string_view alphabet = "{}[],: \n\"\\a1ñ";
  for (int n = 0; n < 400; ++n) {
    std::string text;
    const int length = static_cast<int>(random() % 120);
    for (int k = 0; k < length; ++k) text += alphabet[random() % alphabet.size()];
    texts.push_back(text);
  }
  for (const std::string& text : texts) {
    SCOPED_TRACE(text.substr(0, 120));
    for (const int depth : {0, 1, 3, kIndentedLevels, kIndentedLevels + 1}) {
      const std::string expected = reference_layout(text, depth);
      EXPECT_EQ(pretty(text, depth), expected) << "depth " << depth;
      std::string after_other_text = "{\"x\": ";
      append_pretty_json(text, depth, after_other_text);
      EXPECT_EQ(after_other_text, "{\"x\": " + expected);
      for (const std::size_t chunk : {std::size_t{1}, std::size_t{7}, std::size_t{4096}}) {
        EXPECT_EQ(chunked_layout(text, depth, chunk), "prefix:" + expected) << "chunk " << chunk;
      }
    }
    // Valid text no deeper than the indented levels, spelled as the tree serialiser spells its
    // strings and numbers, is laid out as that serialiser lays it out.
    const json tree = json::parse(text, nullptr, false);
    if (!tree.is_discarded() && tree.dump() == compact(text) && nesting(tree) <= kIndentedLevels) {
      EXPECT_EQ(pretty(text), tree.dump(2));
    }
  }
}

// A piece goes as soon as `out` holds a chunk, between tokens (white space after the last one
// included), and the file's writer stops as soon as a piece cannot be written.
TEST(JsonTextTest, ChunkedLayoutDrainsAtEachChunkAndStopsWhenADrainFails) {
  struct Case {
    std::string text;
    std::size_t chunk;
    std::vector<std::string> pieces;
    std::string left;
  };
  for (const Case& c : {Case{"[1,\"ab\"]", 4, {"[\n  1", ",\n  ", "\"ab\""}, "\n]"},
                        Case{"[1] ", 2, {"[\n  1", "\n]"}, ""}}) {
    std::vector<std::string> pieces;
    std::string out;
    EXPECT_TRUE(append_pretty_json(c.text, 0, out, c.chunk, [&](std::string& piece) {
      pieces.push_back(piece);
      piece.clear();
      return true;
    }));
    EXPECT_EQ(pieces, c.pieces) << c.text;
    EXPECT_EQ(out, c.left) << c.text;
  }

  const std::string text = generated_records(50);
  std::string out;
  int drains = 0;
  EXPECT_FALSE(append_pretty_json(text, 1, out, 100, [&](std::string& piece) {
    ++drains;
    EXPECT_GE(piece.size(), 100u);
    return false;
  }));
  EXPECT_EQ(drains, 1);
  EXPECT_LT(out.size(), reference_layout(text, 1).size());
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
