// JSON as text: what validation accepts, that the re-layout matches the tree serialiser's layout
// and keeps every byte of strings and numbers, and the members of an object.
#include "framework/json_text.h"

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

std::string compact(std::string_view text) {
  std::string out;
  append_compact_json(text, out);
  return out;
}

TEST(JsonTextTest, ValidationAcceptsOneValueAndSaysWhereItFails) {
  for (const char* good : {"{}", "[]", "null", "0", "-1.5e3", "\"ñ\"", " {\"a\" : [1, {\"b\": null}]}\n",
                           R"({"a":1,"a":2})", R"("\u00e9\n\"")"}) {
    EXPECT_TRUE(validate_json(good).ok()) << good;
  }
  struct Bad {
    std::string text;
    std::string error;
  };
  const std::vector<Bad> bad = {
      {"", "not valid JSON at byte 1"},
      {"{\"a\":1} x", "not valid JSON at byte 9"},
      {"{\"a\":}", "not valid JSON at byte 6"},
      {"[1,]", "not valid JSON at byte 4"},
      {"\"\xff\"", "not valid JSON at byte 2"},
      {"{'a':1}", "not valid JSON at byte 2"},
      {"01", "not valid JSON at byte 2"},
  };
  for (const Bad& b : bad) {
    const Status status = validate_json(b.text);
    ASSERT_FALSE(status.ok()) << b.text;
    EXPECT_THAT(status.error(), ::testing::StartsWith(b.error + ": ")) << b.text;
  }
}

TEST(JsonTextTest, PrettyLayoutIsTheTreeSerialisersOwn) {
  for (const char* text :
       {R"({"a":1,"b":[1,2,[]],"c":{},"d":{"e":[{"f":null,"g":true}]},"h":"x y"})", "[]", "{}",
        "[[[]]]", R"([{},{"a":[]}])", "\"text\"", "-0.5", R"({"z":1,"a":2,"m":{"z":[],"a":{}}})"}) {
    EXPECT_EQ(pretty(text), json::parse(text).dump(2)) << text;
  }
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

}  // namespace
}  // namespace vindle
