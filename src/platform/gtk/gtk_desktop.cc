// GtkDesktop: monitors from GDK, the windows of the program, and the one web context that serves
// our scheme to every view.
//
// All five views share the first view's web process (related views). The scheme "vindle" is
// registered secure (so the pages get a secure context and crypto.subtle) and CORS-enabled (so
// their fetches to other origins are ordinary CORS requests).
#include <gio/gio.h>

#include <algorithm>
#include <cmath>

#include "framework/log.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/monitor_choice.h"
#include "platform/navigation.h"

namespace vindle::platform::gtk {
namespace {

Rect to_rect(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

// Every text we serve is UTF-8; say so when the provider did not, or Spanish text turns to mojibake.
std::string with_charset(const std::string& type) {
  const bool textual = type.rfind("text/", 0) == 0 || type.find("javascript") != std::string::npos ||
                       type.find("json") != std::string::npos;
  if (!textual || type.find("charset") != std::string::npos) return type;
  return type + "; charset=utf-8";
}

constexpr const char* kMonitorIdKey = "vindle-monitor-id";

}  // namespace

GtkDesktop::GtkDesktop(GdkDisplay* display, ScaleTable scales)
    : display_(display), scales_(std::move(scales)) {
  context_ = webkit_web_context_new();
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  const std::string scheme(kPageScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkDesktop::on_scheme_request,
                                         this, nullptr);
}

GtkDesktop::~GtkDesktop() {
  windows_.clear();
  g_object_unref(context_);
}

Monitor GtkDesktop::describe(GdkMonitor* monitor, int index) const {
  auto id = reinterpret_cast<uintptr_t>(g_object_get_data(G_OBJECT(monitor), kMonitorIdKey));
  if (id == 0) {
    id = ++last_monitor_id_;
    g_object_set_data(G_OBJECT(monitor), kMonitorIdKey, reinterpret_cast<gpointer>(id));
  }
  GdkRectangle geometry;
  GdkRectangle work_area;
  gdk_monitor_get_geometry(monitor, &geometry);
  gdk_monitor_get_workarea(monitor, &work_area);
  const char* model = gdk_monitor_get_model(monitor);
  Monitor out;
  out.id = id;
  out.name = model ? model : "";
  out.bounds = to_rect(geometry);
  out.work_area = to_rect(work_area);
  out.scale_factor = scales_.scale_for(static_cast<size_t>(index), out.name);
  return out;
}

std::vector<Monitor> GtkDesktop::monitors() const {
  std::vector<Monitor> out;
  const int count = gdk_display_get_n_monitors(display_);
  for (int i = 0; i < count; ++i) out.push_back(describe(gdk_display_get_monitor(display_, i), i));
  return out;
}

std::optional<Monitor> GtkDesktop::primary_monitor() const {
  GdkMonitor* primary = gdk_display_get_primary_monitor(display_);
  const std::vector<Monitor> all = monitors();
  if (all.empty()) return std::nullopt;
  for (int i = 0; primary && i < gdk_display_get_n_monitors(display_); ++i) {
    if (gdk_display_get_monitor(display_, i) == primary) return all[static_cast<size_t>(i)];
  }
  // X servers without RandR primary (Xvfb among them) report none: the monitor at (0, 0) is it.
  for (const Monitor& m : all) {
    if (m.bounds.contains({0, 0})) return m;
  }
  return all.front();
}

std::optional<Monitor> GtkDesktop::monitor_from_point(Point point) const {
  for (const Monitor& m : monitors()) {
    if (m.bounds.contains(point)) return m;
  }
  return std::nullopt;
}

std::optional<Monitor> GtkDesktop::monitor_for_rect(const Rect& rect) const {
  return platform::monitor_for_rect(monitors(), rect);
}

std::optional<Monitor> GtkDesktop::current_monitor(const Window& window) const {
  const Result<Point> position = window.outer_position();
  const Result<Size> size = window.outer_size();
  if (!position.ok() || !size.ok()) return std::nullopt;
  return monitor_for_rect({position.value().x, position.value().y, size.value().width,
                           size.value().height});
}

Result<Window*> GtkDesktop::create_window(const WindowOptions& options) {
  if (window(options.label)) {
    return Result<Window*>::failure("a window labelled \"" + options.label + "\" exists");
  }
  if (!host_) return Result<Window*>::failure("no page host is set");
  WebKitWebView* related = windows_.empty() ? nullptr : windows_.front()->view();
  auto created = std::make_unique<GtkWindowImpl>(*this, options, related);
  GtkWindowImpl& w = *created;
  windows_.push_back(std::move(created));
  w.place_initially();
  if (!options.url.empty()) {
    if (Status loaded = w.load_page(options.url); !loaded.ok()) {
      return Result<Window*>::failure(loaded.error());
    }
  }
  if (options.visible) {
    const Status shown = (options.focus && options.focusable) ? w.show() : w.show_inactive();
    if (!shown.ok()) return Result<Window*>::failure(shown.error());
  }
  return static_cast<Window*>(&w);
}

Window* GtkDesktop::window(std::string_view label) const {
  for (const auto& w : windows_) {
    if (w->label() == label) return w.get();
  }
  return nullptr;
}

std::vector<Window*> GtkDesktop::windows() const {
  std::vector<Window*> out;
  for (const auto& w : windows_) out.push_back(w.get());
  return out;
}

void GtkDesktop::destroy(GtkWindowImpl* window) {
  std::erase_if(windows_, [&](const auto& w) { return w.get() == window; });
}

WebKitWebContext* GtkDesktop::context() const { return context_; }

void GtkDesktop::on_scheme_request(WebKitURISchemeRequest* request, gpointer self_ptr) {
  auto* self = static_cast<GtkDesktop*>(self_ptr);
  const std::string uri = webkit_uri_scheme_request_get_uri(request);
  std::optional<PageAsset> asset;
  if (is_page_url(uri) && self->host_) {
    std::string path = uri.substr(kPageOrigin.size());
    if (path.empty() || path.front() != '/') path.insert(0, "/");
    if (const size_t hash = path.find('#'); hash != std::string::npos) path.resize(hash);
    asset = self->host_->serve(path);
    if (asset) log_debug("served: " + path);
  }
  if (!asset) {
    log_debug("not found: " + uri);
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize length = asset->bytes.size();
  GBytes* bytes = g_bytes_new(asset->bytes.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, with_charset(asset->content_type).c_str());
  webkit_uri_scheme_request_finish_with_response(request, response);
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace vindle::platform::gtk
