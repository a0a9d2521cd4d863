// EventHub: delivers events to the pages and holds them back until each page is ready.
//
// A page's listeners exist only once its script has run, so every view starts "not ready": events
// for it are queued and delivered, in order, when the page calls ready(). A view that starts
// loading a new document is not ready again. A queue keeps at most kMaxQueued events; beyond
// that the oldest are dropped (a page that never becomes ready must not grow memory for ever).
//
// A page tells which events it has listeners for (page_listens()); from its first word on it gets
// only those, so an event for one window is not handed to every page (a page's own script turns it
// down only after the payload has crossed to its process and been read). Until a page has said
// anything it gets every event; events queued before it was ready are sorted when it is. An event
// a ready page does not listen to yet is held for it, since its "listen" may still be on the way:
// it is delivered when the page starts listening to it within kHoldFor. A listener that comes
// later is a new one and gets no old news (a shortcut pressed a minute ago must not act now).
// Only the last kMaxHeld events of each name are held (a page may never listen to one), and a new
// document drops what the last one held.
//
// The native side can listen to the events that pages emit (listen()): a listener gets the
// sending view's label and the payload's JSON text, after the pages have been served.
//
// Thread rules: main thread only.
#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace vindle {

class EventHub final {
 public:
  static constexpr size_t kMaxQueued = 512;
  static constexpr size_t kMaxHeld = 16;
  static constexpr std::chrono::seconds kHoldFor{10};
  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  // Hands one event to the page of `label` (event name, payload JSON text).
  using Deliver =
      std::function<void(std::string_view label, std::string_view event, std::string_view json)>;

  explicit EventHub(Deliver deliver, Clock now = &std::chrono::steady_clock::now)
      : deliver_(std::move(deliver)), now_(std::move(now)) {}

  // Views are known from their creation on; events to unknown labels are dropped.
  void add_view(std::string_view label);
  bool has_view(std::string_view label) const;

  void page_started(std::string_view label);
  void page_ready(std::string_view label);
  bool is_ready(std::string_view label) const;
  // The page of `label` has come to listen to `event`, or has stopped listening to it.
  void page_listens(std::string_view label, std::string_view event, bool listening);

  // To every view, in view creation order.
  void emit(std::string_view event, std::string_view payload_json);
  enum class Delivery {
    kDelivered,  // handed to the page
    kHeld,       // kept for the page until it is ready or listens to the event
    kDropped,    // no view has this label: nobody will ever get it
  };
  Delivery emit_to(std::string_view label, std::string_view event, std::string_view payload_json);

  using PageEventListener =
      std::function<void(std::string_view sender, std::string_view payload_json)>;
  using ListenerId = std::uint64_t;
  // Never 0. A listener may stop listening (itself or another) from inside its call.
  ListenerId listen(std::string_view event, PageEventListener listener);
  void unlisten(ListenerId id);
  // The page of `sender` emitted `event`: the native listeners of that name get it, in the order
  // they started listening.
  void page_emitted(std::string_view sender, std::string_view event, std::string_view payload_json);

 private:
  struct View {
    bool ready = false;
    // Whether the page has said what it listens to; until then it gets every event.
    bool declared = false;
    std::set<std::string, std::less<>> listening;
    std::deque<std::pair<std::string, std::string>> queued;
    // Events the ready page did not listen to when they came, by name, oldest first.
    std::map<std::string, std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>>,
             std::less<>>
        held;

    bool wants(std::string_view event) const { return !declared || listening.contains(event); }
  };

  struct Listener {
    std::string event;
    std::shared_ptr<PageEventListener> call;
  };

  // Keeps an event for a ready page that does not listen to it yet.
  void hold(View& view, std::string_view label, std::string_view event, std::string payload);

  Deliver deliver_;
  Clock now_;
  std::vector<std::string> order_;
  std::map<std::string, View, std::less<>> views_;
  std::map<ListenerId, Listener> listeners_;
  ListenerId last_listener_ = 0;
};

}  // namespace vindle
