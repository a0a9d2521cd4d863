/*
 * Decodes the pages' JSON arguments into records. PanelLayout and PopupReq each have a table of
 * fields; every field pairs a name, a required flag and a decoder that writes one member.
 * decode_record applies the table either to a JSON object by key or to an array by position. Drawn
 * areas are an array of four-number quads. Each decoder returns the first failure's message.
 */
#include "lib/records.h"

#include <algorithm>

#include <span>
#include <string_view>
#include <vector>

#include "lib/args_values.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;

// One field of a record: its name, whether the record needs it, and how a JSON value is decoded
// into it (an empty text on success, the decoding message otherwise).
template <typename R>
struct Field {
  std::string_view name;
  bool required;
  std::string (*decode)(const json& value, R& record);
};

// On success the decoded value is moved into the member and an empty text is returned; on failure
// the record is left as it is and the message is returned.
template <typename T, typename R>
std::string store(Result<T> decoded, T R::*member, R& record) {
  if (!decoded.ok()) return decoded.error();
  record.*member = std::move(decoded).value();
  return {};
}

Result<std::optional<double>> decode_optional_number(const json& value) {
  // A null value decodes as absent, so a present null height or anchor gives an empty optional,
  // not an error.
  if (value.is_null()) return std::optional<double>();
  auto number = decode_number(value);
  if (!number.ok()) return Error{number.error()};
  return std::optional<double>(number.value());
}

Result<std::optional<std::array<double, 4>>> decode_optional_quad(const json& value) {
  if (value.is_null()) return std::optional<std::array<double, 4>>();
  if (!value.is_array()) return Error{invalid_type(value, "an array of length 4")};
  std::array<double, 4> quad{};
  for (std::size_t i = 0; i < quad.size(); ++i) {
    // Elements are decoded before the length is judged. [1,2] decodes 1 and 2, then fails with
    // "invalid length 2, expected an array of length 4". [1,2,3,4,5] decodes four numbers, then
    // fails with "expected fewer elements in array".
    if (i >= value.size()) {
      return Error{"invalid length " + std::to_string(value.size()) +
                   ", expected an array of length 4"};
    }
    auto number = decode_number(value[i]);
    if (!number.ok()) return Error{number.error()};
    quad[i] = number.value();
  }
  if (value.size() > quad.size()) {
    return Error{"invalid length " + std::to_string(value.size()) +
                 ", expected fewer elements in array"};
  }
  return std::optional<std::array<double, 4>>(quad);
}

template <typename R>
Result<R> decode_record(const json& value, std::string_view record_name,
                        std::span<const Field<R>> fields) {
  // The record is default-constructed, so optional fields that are not sent keep their default
  // values.
  R record;
  if (value.is_object()) {
    // Keys are visited in byte order of their names, whatever order the page sent them in, so
    // the first bad field that ends decoding is always the same one.
    std::vector<std::string> keys;
    for (const auto& entry : value.items()) keys.push_back(entry.key());
    std::sort(keys.begin(), keys.end());
    std::vector<bool> seen(fields.size(), false);
    for (const std::string& key : keys) {
      // Keys that name no field are ignored; each key matches at most one field.
      for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].name != key) continue;
        std::string message = fields[i].decode(value.at(key), record);
        if (!message.empty()) return Error{std::move(message)};
        seen[i] = true;
        break;
      }
    }
    // Missing required fields are checked only after every present key has decoded, and in table
    // order. For example, a PopupReq object holding only "kind" fails with "missing field
    // `width`".
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (fields[i].required && !seen[i]) {
        return Error{"missing field `" + std::string(fields[i].name) + "`"};
      }
    }
    return record;
  }
  if (value.is_array()) {
    // In array form every field is positional, including the optional ones. A six-element
    // PanelLayout array fails at i = 6 with "invalid length 6, expected struct PanelLayout with 7
    // elements".
    for (std::size_t i = 0; i < fields.size(); ++i) {
      if (i >= value.size()) {
        return Error{"invalid length " + std::to_string(value.size()) + ", expected struct " +
                     std::string(record_name) + " with " + std::to_string(fields.size()) +
                     " elements"};
      }
      std::string message = fields[i].decode(value[i], record);
      if (!message.empty()) return Error{std::move(message)};
    }
    if (value.size() > fields.size()) {
      return Error{"invalid length " + std::to_string(value.size()) +
                   ", expected fewer elements in array"};
    }
    return record;
  }
  // Any value that is neither an object nor an array, such as a string or a number, is a type
  // error that names the struct.
  return Error{invalid_type(value, "struct " + std::string(record_name))};
}

// The table order is the element order of the array form: monitor, side, mode, width, reserve,
// strip, height.
constexpr Field<PanelLayout> kPanelLayoutFields[] = {
    {"monitor", true,
     [](const json& v, PanelLayout& r) {
       return store(decode_index(v), &PanelLayout::monitor, r);
     }},
    {"side", true,
     [](const json& v, PanelLayout& r) { return store(decode_text(v), &PanelLayout::side, r); }},
    {"mode", true,
     [](const json& v, PanelLayout& r) { return store(decode_text(v), &PanelLayout::mode, r); }},
    {"width", true,
     [](const json& v, PanelLayout& r) { return store(decode_number(v), &PanelLayout::width, r); }},
    {"reserve", true,
     [](const json& v, PanelLayout& r) {
       return store(decode_number(v), &PanelLayout::reserve, r);
     }},
    {"strip", true,
     [](const json& v, PanelLayout& r) {
       return store(decode_boolean(v), &PanelLayout::strip, r);
     }},
    {"height", false,
     [](const json& v, PanelLayout& r) {
       return store(decode_optional_number(v), &PanelLayout::height, r);
     }},
};

// In the array form anchor comes fifth and side sixth, so a positional PopupReq needs all six
// elements; anchor may be null.
constexpr Field<PopupReq> kPopupReqFields[] = {
    {"kind", true,
     [](const json& v, PopupReq& r) { return store(decode_text(v), &PopupReq::kind, r); }},
    {"width", true,
     [](const json& v, PopupReq& r) { return store(decode_number(v), &PopupReq::width, r); }},
    {"height", true,
     [](const json& v, PopupReq& r) { return store(decode_number(v), &PopupReq::height, r); }},
    {"pad", true,
     [](const json& v, PopupReq& r) { return store(decode_number(v), &PopupReq::pad, r); }},
    {"anchor", false,
     [](const json& v, PopupReq& r) {
       return store(decode_optional_quad(v), &PopupReq::anchor, r);
     }},
    {"side", true,
     [](const json& v, PopupReq& r) { return store(decode_text(v), &PopupReq::side, r); }},
};

}  // namespace

Result<PanelLayout> decode_panel_layout(const nlohmann::ordered_json& value) {
  return decode_record<PanelLayout>(value, "PanelLayout", kPanelLayoutFields);
}

Result<DrawnAreas> decode_drawn_areas(const nlohmann::ordered_json& value) {
  if (!value.is_array()) return Error{invalid_type(value, "a sequence")};
  DrawnAreas areas;
  for (const json& each : value) {
    // A null element is refused here, although decode_optional_quad would accept it. As a result,
    // every successful decode holds a quad that can be dereferenced.
    if (each.is_null()) return Error{invalid_type(each, "an array of length 4")};
    auto quad = decode_optional_quad(each);
    if (!quad.ok()) return Error{quad.error()};
    areas.push_back(*quad.value());
  }
  return areas;
}

Result<PopupReq> decode_popup_req(const nlohmann::ordered_json& value) {
  return decode_record<PopupReq>(value, "PopupReq", kPopupReqFields);
}

}  // namespace vindle
