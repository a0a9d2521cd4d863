/*
 * Tests Args, which reads named, typed command arguments from a JSON payload, or from a null
 * pointer that stands for a bytes payload. A failure is reported as "invalid args `name` for
 * command `cmd`: " followed by a reason in the wording the table lists. Key lookup is
 * case-sensitive. A payload that is not an object counts as missing the key.
 */
#include "lib/args.h"

#include <gtest/gtest.h>

#include <string>

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

TEST(ArgsTest, TakesNamedValuesOfEveryKind) {
  const json payload = json::parse(
      R"({"dark":true,"width":300,"pad":22.5,"monitor":2,"side":"right",
          "layout":[0,"top","docked",640,0,false,600],
          "req":{"kind":"menu","width":1,"height":2,"pad":3,"side":"left"}})");
  // Args is given a pointer to the payload, and payload is declared before it.
  Args args("cmd", &payload);
  EXPECT_EQ(args.boolean("dark").value(), true);
  EXPECT_EQ(args.number("width").value(), 300.0);  // an integer is a number
  EXPECT_EQ(args.number("pad").value(), 22.5);
  EXPECT_EQ(args.index("monitor").value(), 2u);
  EXPECT_EQ(args.text("side").value(), "right");
  // A panel layout is read from an array in field order: monitor, side, mode, width, reserve,
  // strip, height. Its last element, 600, is the height.
  EXPECT_EQ(args.panel_layout("layout").value().height, 600.0);
  // A popup request is read from an object by field name. A missing field fails with "missing
  // field", as in the last case below.
  EXPECT_EQ(args.popup_req("req").value().side, "left");
}

TEST(ArgsTest, FailsWithTheArgumentErrorText) {
  struct Case {
    std::string payload;  // empty: a raw bytes payload
    std::string kind;
    std::string name;
    std::string error;
  };
  const std::string pre = "invalid args `width` for command `show_toasts`: ";
  // An index accepts only non-negative integers. Any number written with a fraction or exponent is
  // a floating point, even 2e-7, which the message prints as 2e-07. Wrong types name the JSON
  // kind: map for an object, sequence for an array.
  const Case cases[] = {
      {"", "number", "width",
       pre + "command show_toasts expected a value for key width but the IPC call used a bytes "
             "payload"},
      {"{}", "number", "width", pre + "command show_toasts missing required key width"},
      {R"({"Width":300})", "number", "width",
       pre + "command show_toasts missing required key width"},
      {"[300]", "number", "width", pre + "command show_toasts missing required key width"},
      {"null", "number", "width", pre + "command show_toasts missing required key width"},
      {R"("width")", "number", "width", pre + "command show_toasts missing required key width"},
      {R"({"width":null})", "number", "width", pre + "invalid type: null, expected f64"},
      {R"({"width":"300"})", "number", "width", pre + "invalid type: string \"300\", expected f64"},
      {R"({"width":0})", "boolean", "width", pre + "invalid type: integer `0`, expected a boolean"},
      {R"({"width":{}})", "number", "width", pre + "invalid type: map, expected f64"},
      {R"({"width":-1})", "index", "width", pre + "invalid value: integer `-1`, expected usize"},
      {R"({"width":1.5})", "index", "width",
       pre + "invalid type: floating point `1.5`, expected usize"},
      {R"({"width":0.1})", "index", "width",
       pre + "invalid type: floating point `0.1`, expected usize"},
      {R"({"width":2e-7})", "index", "width",
       pre + "invalid type: floating point `2e-07`, expected usize"},
      {R"({"width":[1]})", "text", "width", pre + "invalid type: sequence, expected a string"},
      {R"({"width":7})", "layout", "width",
       pre + "invalid type: integer `7`, expected struct PanelLayout"},
      {R"({"width":{"kind":"menu"}})", "req", "width", pre + "missing field `width`"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.payload);
    // An empty payload string stands for raw bytes, so Args gets a null pointer.
    const json payload = c.payload.empty() ? json() : json::parse(c.payload);
    Args args("show_toasts", c.payload.empty() ? nullptr : &payload);
    std::string error = "(accepted)";
    // take works for any result type. "(accepted)" remains only when the read succeeds.
    auto take = [&error](const auto& result) {
      if (!result.ok()) error = result.error();
    };
    if (c.kind == "number") take(args.number(c.name));
    if (c.kind == "boolean") take(args.boolean(c.name));
    if (c.kind == "index") take(args.index(c.name));
    if (c.kind == "text") take(args.text(c.name));
    if (c.kind == "layout") take(args.panel_layout(c.name));
    if (c.kind == "req") take(args.popup_req(c.name));
    EXPECT_EQ(error, c.error);
  }
}

}  // namespace
}  // namespace vindle
