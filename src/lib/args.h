// Named arguments of one command call, taken from the call's payload with the router's argument
// error texts.
//
// Every failure reads "invalid args `NAME` for command `COMMAND`: " followed by the decoding
// message. A command takes its arguments one by one in its own order and stops at the first
// failure. Holds references to the call's name and payload, which must outlive it; any thread.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/result.h"
#include "lib/records.h"

namespace vindle {

class Args final {
 public:
  // `payload` is the call's JSON, or null when the call carried raw bytes.
  Args(std::string_view command, const nlohmann::ordered_json* payload)
      : command_(command), payload_(payload) {}

  Result<bool> boolean(std::string_view name) const;
  Result<double> number(std::string_view name) const;
  Result<std::uint64_t> index(std::string_view name) const;
  Result<std::string> text(std::string_view name) const;
  Result<PanelLayout> panel_layout(std::string_view name) const;
  Result<PopupReq> popup_req(std::string_view name) const;
  // An optional key: none when the call leaves it out.
  Result<DrawnAreas> drawn_areas(std::string_view name) const;

 private:
  template <typename T>
  Result<T> take(std::string_view name, Result<T> (*decode)(const nlohmann::ordered_json&)) const;

  std::string_view command_;
  const nlohmann::ordered_json* payload_;
};

}  // namespace vindle
