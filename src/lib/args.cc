/*
 * Each typed accessor hands its decoder from args_values to take. take finds the key in the
 * payload and wraps any failure in the argument prefix.
 */
#include "lib/args.h"

#include "lib/args_values.h"

namespace vindle {

template <typename T>
Result<T> Args::take(std::string_view name, Result<T> (*decode)(const nlohmann::ordered_json&)) const {
  const std::string prefix =
      "invalid args `" + std::string(name) + "` for command `" + std::string(command_) + "`: ";
  if (payload_ == nullptr) {
    return Error{prefix + "command " + std::string(command_) + " expected a value for key " +
                 std::string(name) + " but the IPC call used a bytes payload"};
  }
  // find() gives end() for a payload that is not an object, which counts as the key missing.
  const auto found = payload_->find(std::string(name));
  if (found == payload_->end()) {
    // For example, a missing key reads "invalid args `width` for command `set_panel_layout`:
    // command set_panel_layout missing required key width".
    return Error{prefix + "command " + std::string(command_) + " missing required key " +
                 std::string(name)};
  }
  Result<T> decoded = decode(*found);
  // The decoder's own message follows the prefix unchanged.
  if (!decoded.ok()) return Error{prefix + decoded.error()};
  return decoded;
}

Result<bool> Args::boolean(std::string_view name) const { return take(name, &decode_boolean); }
Result<double> Args::number(std::string_view name) const { return take(name, &decode_number); }
Result<std::uint64_t> Args::index(std::string_view name) const { return take(name, &decode_index); }
Result<std::string> Args::text(std::string_view name) const { return take(name, &decode_text); }
Result<PanelLayout> Args::panel_layout(std::string_view name) const {
  return take(name, &decode_panel_layout);
}
Result<DrawnAreas> Args::drawn_areas(std::string_view name) const {
  // Only a JSON payload that lacks the key yields the empty value. A bytes payload still goes
  // through take and fails with the bytes-payload message.
  if (payload_ != nullptr && payload_->find(std::string(name)) == payload_->end()) {
    return DrawnAreas{};
  }
  return take(name, &decode_drawn_areas);
}
Result<PopupReq> Args::popup_req(std::string_view name) const {
  return take(name, &decode_popup_req);
}

}  // namespace vindle
