/*
 * Checks how JSON values decode into a panel layout and a popup request, in both the keyed object
 * form and the positional array form, and that every rejection carries the decoder's exact message
 * text. Each test parses its text with the local parse helper, hands the value to
 * decode_panel_layout or decode_popup_req, and compares either the decoded fields or the error
 * string. Several cases pin the order in which fields are checked, since that order decides which
 * message a bad input reports.
 */
#include "lib/records.h"

#include <gtest/gtest.h>

#include <string>

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

// Without exceptions, invalid text yields a discarded value; the expectation marks the case as
// broken but still returns that value, so the decoder runs anyway.
json parse(const std::string& text) {
  json value = json::parse(text, nullptr, false);
  EXPECT_FALSE(value.is_discarded()) << text;
  return value;
}

// Holds every required layout field but leaves the object open, so each case can append an
// optional height or extra keys and then the closing brace.
constexpr const char* kLayout =
    R"({"monitor":1,"side":"right","mode":"floating","width":288,"reserve":300,"strip":false)";

// Both forms decode to the same fields: an absent or null height gives no height, unknown keys are
// skipped, and the seventh array element is the height.
TEST(PanelLayoutTest, DecodesBothForms) {
  struct Case {
    std::string text;
    std::optional<double> height;
  };
  // 288 and 288.0 both decode to 288.0, so an integer is accepted wherever a float is expected.
  const Case cases[] = {
      {std::string(kLayout) + "}", std::nullopt},
      {std::string(kLayout) + R"(,"height":null})", std::nullopt},
      {std::string(kLayout) + R"(,"height":600})", 600.0},
      {std::string(kLayout) + R"(,"position":{"any":"thing"},"appbar":true})", std::nullopt},
      {R"([1,"right","floating",288,300,false,null])", std::nullopt},
      {R"([1,"right","floating",288.0,300,false,640.5])", 640.5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto layout = decode_panel_layout(parse(c.text));
    ASSERT_TRUE(layout.ok()) << layout.error();
    EXPECT_EQ(layout.value().monitor, 1u);
    EXPECT_EQ(layout.value().side, "right");
    EXPECT_EQ(layout.value().mode, "floating");
    EXPECT_EQ(layout.value().width, 288.0);
    EXPECT_EQ(layout.value().reserve, 300.0);
    EXPECT_FALSE(layout.value().strip);
    EXPECT_EQ(layout.value().height, c.height);
  }
}

// A decoding failure surfaces as the first problem the decoder meets, so the order of checks fixes
// the message.
TEST(PanelLayoutTest, RejectsWithTheDecodersMessage) {
  struct Case {
    std::string text;
    std::string message;
  };
  // A bad value wins over a missing field: {"monitor":-1,"side":"left"} lacks mode but reports the
  // -1. Whole floats such as 1.0 are still refused as an index, and 1e300 is printed as 1e+300.
  const Case cases[] = {
      // Required fields are checked in declaration order once every key has been seen.
      {R"({"monitor":0,"width":1,"reserve":0,"strip":true})", "missing field `side`"},
      {R"({"monitor":0,"side":"left","mode":"docked","width":1,"reserve":0})",
       "missing field `strip`"},
      {"{}", "missing field `monitor`"},
      // Keys are visited in byte order: "side" comes before "width".
      {R"({"width":"wide","side":3,"monitor":0})", "invalid type: integer `3`, expected a string"},
      {R"({"monitor":-1,"side":"left"})", "invalid value: integer `-1`, expected usize"},
      {R"({"monitor":1.0})", "invalid type: floating point `1`, expected usize"},
      {R"({"monitor":0.5})", "invalid type: floating point `0.5`, expected usize"},
      {R"({"monitor":"0"})", "invalid type: string \"0\", expected usize"},
      {R"({"monitor":0,"side":"left","mode":"docked","width":null})",
       "invalid type: null, expected f64"},
      {R"({"monitor":0,"side":"left","mode":"docked","width":1,"reserve":0,"strip":"yes"})",
       "invalid type: string \"yes\", expected a boolean"},
      {R"({"monitor":0,"side":"left","mode":"docked","width":1,"reserve":0,"strip":1})",
       "invalid type: integer `1`, expected a boolean"},
      {std::string(kLayout) + R"(,"height":"tall"})",
       "invalid type: string \"tall\", expected f64"},
      {std::string(kLayout) + R"(,"height":[]})", "invalid type: sequence, expected f64"},
      {R"({"monitor":0,"side":{},"mode":"docked"})", "invalid type: map, expected a string"},
      {R"({"monitor":0,"side":"a\"b\\c"})", "missing field `mode`"},
      {R"({"monitor":0,"side":"l","mode":"a\"b\\c","width":true})",
       "invalid type: boolean `true`, expected f64"},
      {R"({"monitor":0,"side":"l","mode":"m","width":1,"reserve":0,"strip":"a\"b\\c"})",
       R"(invalid type: string "a\"b\\c", expected a boolean)"},
      // Array form.
      {R"([1,"right","floating",288,300,false])",
       "invalid length 6, expected struct PanelLayout with 7 elements"},
      {"[]", "invalid length 0, expected struct PanelLayout with 7 elements"},
      {R"([1,"right","floating",288,300,false,null,8])",
       "invalid length 8, expected fewer elements in array"},
      {R"([1,"right","floating",288,300,"no",null,8])",
       "invalid type: string \"no\", expected a boolean"},
      {R"([-3,"right"])", "invalid value: integer `-3`, expected usize"},
      // Neither an object nor an array.
      {"null", "invalid type: null, expected struct PanelLayout"},
      {"true", "invalid type: boolean `true`, expected struct PanelLayout"},
      {"12", "invalid type: integer `12`, expected struct PanelLayout"},
      {"-12", "invalid type: integer `-12`, expected struct PanelLayout"},
      {"1.5", "invalid type: floating point `1.5`, expected struct PanelLayout"},
      {"1e300", "invalid type: floating point `1e+300`, expected struct PanelLayout"},
      {R"("top")", "invalid type: string \"top\", expected struct PanelLayout"},
  };
  // Only the message is compared, so a change in wording or check order fails here even when
  // rejection still happens.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto layout = decode_panel_layout(parse(c.text));
    ASSERT_FALSE(layout.ok());
    EXPECT_EQ(layout.error(), c.message);
  }
}

// The test expects the last of the repeated "side" values, so "left" wins over "top".
TEST(PanelLayoutTest, ARepeatedKeyDecodesWithItsLastValue) {
  auto layout =
      decode_panel_layout(parse(std::string(kLayout) + R"(,"side":"top","side":"left"})"));
  ASSERT_TRUE(layout.ok()) << layout.error();
  EXPECT_EQ(layout.value().side, "left");
}

// The largest unsigned 64-bit value is accepted as a monitor index, and empty strings pass for
// side and mode, because the decoder checks only types here.
TEST(PanelLayoutTest, TakesTheWholeRangeOfIndices) {
  auto layout = decode_panel_layout(parse(R"([18446744073709551615,"","",0,0,true,null])"));
  ASSERT_TRUE(layout.ok()) << layout.error();
  EXPECT_EQ(layout.value().monitor, 18446744073709551615u);
  EXPECT_TRUE(layout.value().strip);
}

// In the array form the anchor sits fifth, before side. It may hold fractional and negative
// numbers, and null or an absent key both give no anchor.
TEST(PopupReqTest, DecodesBothForms) {
  struct Case {
    std::string text;
    std::optional<std::array<double, 4>> anchor;
  };
  // Each case must decode to the same kind, size, pad and side, differing only in the anchor.
  const Case cases[] = {
      {R"({"kind":"menu","width":300,"height":200,"pad":22,"side":"right"})", std::nullopt},
      {R"({"kind":"menu","width":300,"height":200,"pad":22,"side":"right","anchor":null})",
       std::nullopt},
      {R"({"kind":"menu","width":300,"height":200,"pad":22,"side":"right",
           "anchor":[10,20.5,30,-40]})",
       std::array<double, 4>{10, 20.5, 30, -40}},
      {R"(["menu",300,200,22,[10,20.5,30,-40],"right"])", std::array<double, 4>{10, 20.5, 30, -40}},
      {R"(["menu",300,200,22,null,"right"])", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto req = decode_popup_req(parse(c.text));
    ASSERT_TRUE(req.ok()) << req.error();
    EXPECT_EQ(req.value().kind, "menu");
    EXPECT_EQ(req.value().width, 300.0);
    EXPECT_EQ(req.value().height, 200.0);
    EXPECT_EQ(req.value().pad, 22.0);
    EXPECT_EQ(req.value().anchor, c.anchor);
    EXPECT_EQ(req.value().side, "right");
  }
}

TEST(PopupReqTest, RejectsWithTheDecodersMessage) {
  // Lacks side on purpose, so each case appends the field under test and stays rejected.
  const std::string base = R"({"kind":"palette","width":300,"height":200,"pad":22)";
  struct Case {
    std::string text;
    std::string message;
  };
  // In [1,"2",3] the string is reported before the short length, so array elements are
  // type-checked in order before their count; the same holds for the layout array, where "no" is
  // reported before the eight-element length.
  const Case cases[] = {
      // `side` is required even where it is not read.
      {base + "}", "missing field `side`"},
      {base + R"(,"anchor":[1,2,3]})", "invalid length 3, expected an array of length 4"},
      {base + R"(,"anchor":[]})", "invalid length 0, expected an array of length 4"},
      {base + R"(,"anchor":[1,2,3,4,5]})", "invalid length 5, expected fewer elements in array"},
      {base + R"(,"anchor":[1,"2",3]})", "invalid type: string \"2\", expected f64"},
      {base + R"(,"anchor":{"x":1}})", "invalid type: map, expected an array of length 4"},
      {base + R"(,"anchor":7})", "invalid type: integer `7`, expected an array of length 4"},
      {base + R"(,"anchor":[1,2,3,null]})", "invalid type: null, expected f64"},
      // "anchor" sorts before "height", so its failure is told first.
      {R"({"height":"x","anchor":false,"side":"left"})",
       "invalid type: boolean `false`, expected an array of length 4"},
      {R"({"kind":7})", "invalid type: integer `7`, expected a string"},
      {R"(["menu",300,200,22,null])", "invalid length 5, expected struct PopupReq with 6 elements"},
      {R"(["menu",300,200,22,null,"left",0])",
       "invalid length 7, expected fewer elements in array"},
      {R"(["menu",300,200,22,[1,2],"left"])", "invalid length 2, expected an array of length 4"},
      {"false", "invalid type: boolean `false`, expected struct PopupReq"},
      {R"("")", "invalid type: string \"\", expected struct PopupReq"},
  };
  // Both forms are checked through the same loop, so an array case and an object case must produce
  // identical message wording for the same fault.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    auto req = decode_popup_req(parse(c.text));
    ASSERT_FALSE(req.ok());
    EXPECT_EQ(req.error(), c.message);
  }
}

}  // namespace
}  // namespace vindle
