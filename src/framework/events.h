// EventHub: delivers events to the pages and holds them back until each page is ready.
//
// A page's listeners exist only once its script has run, so every view starts "not ready": events
// for it are queued and delivered, in order, when the page calls ready(). A view that starts
// loading a new document is not ready again. A queue keeps at most kMaxQueued events; beyond
// that the oldest are dropped (a page that never becomes ready must not grow memory for ever).
//
// Thread rules: main thread only.
#pragma once

#include <deque>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace vindle {

class EventHub final {
 public:
  static constexpr size_t kMaxQueued = 512;

  // Hands one event to the page of `label` (event name, payload JSON text).
  using Deliver =
      std::function<void(std::string_view label, std::string_view event, std::string_view json)>;

  explicit EventHub(Deliver deliver) : deliver_(std::move(deliver)) {}

  // Views are known from their creation on; events to unknown labels are dropped.
  void add_view(std::string_view label);
  bool has_view(std::string_view label) const;

  void page_started(std::string_view label);
  void page_ready(std::string_view label);
  bool is_ready(std::string_view label) const;

  // To every view, in view creation order.
  void emit(std::string_view event, std::string_view payload_json);
  // Returns false for an unknown label.
  bool emit_to(std::string_view label, std::string_view event, std::string_view payload_json);

 private:
  struct View {
    bool ready = false;
    std::deque<std::pair<std::string, std::string>> queued;
  };

  Deliver deliver_;
  std::vector<std::string> order_;
  std::map<std::string, View, std::less<>> views_;
};

}  // namespace vindle
