/*
 * Tracks each view's readiness and declared listeners, and routes every emitted event straight to
 * the deliver callback, into a queue kept until the page is ready, or into per-name held lists.
 * page_ready drains the queue, and page_listens releases held events once a page listens to their
 * name. page_started resets a view, and page_emitted fans page events out to native listeners.
 */
#include "framework/events.h"

#include "base/log.h"

namespace vindle {

void EventHub::add_view(std::string_view label) {
  // order_ gets a label only when try_emplace actually inserts, so a repeated add_view neither
  // duplicates emit's order nor resets that view's state.
  if (views_.try_emplace(std::string(label)).second) order_.emplace_back(label);
}

bool EventHub::has_view(std::string_view label) const { return views_.contains(label); }

void EventHub::page_started(std::string_view label) {
  auto it = views_.find(label);
  if (it == views_.end()) return;
  // The new document's listeners are not those of the last one.
  View& view = it->second;
  view.ready = false;
  view.declared = false;
  view.listening.clear();
  view.held.clear();
}

void EventHub::hold(View& view, std::string_view label, std::string_view event,
                    std::string payload) {
  auto& held = view.held[std::string(event)];
  const auto now = now_();
  // Trimming before appending keeps each deque at most kMaxHeld long: with 16 held, one is popped
  // and the new one makes 16 again; expired entries sit at the front, so they go first.
  while (!held.empty() && (held.size() >= kMaxHeld || now - held.front().first > kHoldFor)) {
    held.pop_front();
    log_debug("events held for " + std::string(label) + ": an old " + std::string(event) +
              " dropped");
  }
  held.emplace_back(now, std::move(payload));
}

void EventHub::page_listens(std::string_view label, std::string_view event, bool listening) {
  auto it = views_.find(label);
  if (it == views_.end()) return;
  View& view = it->second;
  view.declared = true;
  if (listening) {
    view.listening.emplace(event);
    // What came for it before this word did is its now; delivering may emit again, so the held
    // events are taken out first.
    if (auto held = view.held.find(event); held != view.held.end() && view.ready) {
      const auto payloads = std::move(held->second);
      view.held.erase(held);
      const auto now = now_();
      for (const auto& [at, payload] : payloads) {
        if (now - at <= kHoldFor) deliver_(label, event, payload);
      }
    }
  } else if (auto name = view.listening.find(event); name != view.listening.end()) {
    view.listening.erase(name);
  }
}

void EventHub::page_ready(std::string_view label) {
  auto it = views_.find(label);
  if (it == views_.end()) return;
  View& view = it->second;
  view.ready = true;
  // Delivering may emit again (re-entrantly); take the queue first so order is kept.
  auto queued = std::move(view.queued);
  // clear() puts the moved-from deque back into a known empty state before deliver_ runs and might
  // touch the view again.
  view.queued.clear();
  for (auto& [event, payload] : queued) {
    if (view.wants(event)) {
      deliver_(label, event, payload);
    } else {
      // A queued event the page turns out not to listen to is held with the current time, not the
      // time it was emitted.
      hold(view, label, event, std::move(payload));
    }
  }
}

bool EventHub::is_ready(std::string_view label) const {
  auto it = views_.find(label);
  return it != views_.end() && it->second.ready;
}

void EventHub::emit(std::string_view event, std::string_view payload_json) {
  for (const std::string& label : order_) emit_to(label, event, payload_json);
}

EventHub::Delivery EventHub::emit_to(std::string_view label, std::string_view event,
                                     std::string_view payload_json) {
  auto it = views_.find(label);
  if (it == views_.end()) return Delivery::kDropped;
  View& view = it->second;
  if (view.ready && view.wants(event)) {
    deliver_(label, event, payload_json);
    return Delivery::kDelivered;
  }
  // A ready page that does not want the event has it held; a page not yet ready queues it,
  // dropping the oldest once kMaxQueued events wait.
  if (view.ready) {
    hold(view, label, event, std::string(payload_json));
    return Delivery::kHeld;
  }
  if (view.queued.size() >= kMaxQueued) {
    view.queued.pop_front();
    log_debug("event queue full for " + std::string(label) + ": oldest event dropped");
  }
  view.queued.emplace_back(std::string(event), std::string(payload_json));
  return Delivery::kHeld;
}

EventHub::ListenerId EventHub::listen(std::string_view event, PageEventListener listener) {
  // Pre-incrementing from 0 makes the first id 1, so 0 is never handed out.
  const ListenerId id = ++last_listener_;
  listeners_.emplace(id, Listener{std::string(event),
                                  std::make_shared<PageEventListener>(std::move(listener))});
  return id;
}

void EventHub::unlisten(ListenerId id) { listeners_.erase(id); }

void EventHub::page_emitted(std::string_view sender, std::string_view event,
                            std::string_view payload_json) {
  // Held by shared pointer: a listener that stops listening from its own call stays alive until
  // the call returns, and a listener stopped by an earlier one is skipped.
  std::vector<std::pair<ListenerId, std::shared_ptr<PageEventListener>>> due;
  for (const auto& [id, listener] : listeners_) {
    if (listener.event == event) due.emplace_back(id, listener.call);
  }
  for (const auto& [id, call] : due) {
    if (listeners_.contains(id)) (*call)(sender, payload_json);
  }
}

}  // namespace vindle
