// The App's beginning and end around the loop: the pages and the work that wait for the first
// paint, the orderly quit with its page flush, termination requests, and the services' shutdown
// once the loop has ended.
#include "framework/app.h"

#include "base/log.h"

namespace vindle {

EventHub::ListenerId App::on_page_event(std::string_view event,
                                        EventHub::PageEventListener listener) {
  return events_.listen(event, std::move(listener));
}

void App::off_page_event(EventHub::ListenerId id) { events_.unlisten(id); }

void App::after_first_paint(std::function<void(App&)> task) {
  if (first_paint_passed_) return task(*this);
  after_first_paint_.push_back(std::move(task));
}

void App::start_deferred_pages() {
  if (waiting_pages_.empty()) {
    first_paint_passed_ = true;
    return;
  }
  deferred_listener_ = events_.listen(
      deferred_->event, [this](std::string_view sender, std::string_view) {
        if (sender == deferred_->after) load_deferred_pages();
      });
  deferred_timer_ = platform_.loop().start_timer(deferred_->fallback, [this] {
    deferred_timer_ = 0;
    log_debug("no \"" + deferred_->event + "\" from " + deferred_->after + " in time");
    load_deferred_pages();
  });
}

void App::load_deferred_pages() {
  if (deferred_listener_ != 0) events_.unlisten(deferred_listener_);
  deferred_listener_ = 0;
  if (deferred_timer_ != 0) platform_.loop().cancel_timer(deferred_timer_);
  deferred_timer_ = 0;
  const auto waiting = std::move(waiting_pages_);
  waiting_pages_.clear();
  for (const auto& [label, url] : waiting) {
    platform::Window* w = window(label);
    if (!w) continue;
    if (Status loaded = w->load_page(url); !loaded.ok()) {
      log_warning("cannot load the page of " + label + ": " + loaded.error());
    }
  }
  first_paint_passed_ = true;
  const auto tasks = std::move(after_first_paint_);
  after_first_paint_.clear();
  for (const auto& task : tasks) task(*this);
}

void App::request_exit(int code) { platform_.loop().request_exit(code); }

void App::quit(int code) {
  if (quitting_) return;
  quitting_ = true;
  if (!flush_ || !events_.is_ready(flush_->label)) return request_exit(code);
  flush_then_exit(code);
}

void App::flush_then_exit(int code) {
  auto finish = [this, code](std::string_view how) {
    if (flush_listener_ != 0) events_.unlisten(flush_listener_);
    flush_listener_ = 0;
    if (flush_timer_ != 0) platform_.loop().cancel_timer(flush_timer_);
    flush_timer_ = 0;
    log_debug("quitting: " + std::string(how));
    request_exit(code);
  };
  flush_listener_ = events_.listen(flush_->answer, [this, finish](std::string_view sender,
                                                                   std::string_view) {
    if (sender == flush_->label) finish(flush_->label + " has saved");
  });
  flush_timer_ = platform_.loop().start_timer(flush_->patience, [this, finish] {
    flush_timer_ = 0;
    finish("no answer from " + flush_->label + " in time");
  });
  emit_to(flush_->label, flush_->request, nullptr);
}

void App::on_termination() {
  log_debug("termination requested");
  if (quitting_) return request_exit(0);  // asked twice: no more waiting
  quit(0);
}

void App::shut_down() {
  if (shut_down_) return;
  shut_down_ = true;
  platform_.loop().on_termination_request(nullptr);
  for (const platform::TimerId timer : {deferred_timer_, flush_timer_}) {
    if (timer != 0) platform_.loop().cancel_timer(timer);
  }
  deferred_timer_ = flush_timer_ = 0;
  after_first_paint_.clear();
  // The services end their own threads first (the store drains its writes, the updater stops
  // its download); then the pool cancels its jobs and joins its threads, and no handle reaches
  // this App any more.
  for (auto it = services_.rbegin(); it != services_.rend(); ++it) (*it)->shutdown(*this);
  pool_.shutdown();
  handle_->release();
}

}  // namespace vindle
