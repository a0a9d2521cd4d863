// GtkDesktop: monitors from GDK, the windows of the program, and the one web context that serves
// our scheme to every view and saves its downloads.
//
// All five views share the first view's web process (related views). The scheme "vindle" is
// registered secure (so the pages get a secure context and crypto.subtle) and CORS-enabled (so
// their fetches to other origins are ordinary CORS requests).
#include <gio/gio.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "base/log.h"
#include "platform/downloads.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/monitor_choice.h"
#include "platform/navigation.h"

namespace vindle::platform::gtk {
namespace {

Rect to_rect(const GdkRectangle& r) { return {r.x, r.y, r.width, r.height}; }

// Every text we serve is UTF-8; say so when the provider did not, or Spanish text turns to mojibake.
std::string with_charset(const std::string& type) {
  // Marks JavaScript, JSON and any text/ type as textual; a type that already names a charset is
  // kept as given. For example "application/json" becomes "application/json; charset=utf-8", while
  // "image/png" and "text/html; charset=iso-8859-1" come back unchanged.
  const bool textual = type.rfind("text/", 0) == 0 || type.find("javascript") != std::string::npos ||
                       type.find("json") != std::string::npos;
  if (!textual || type.find("charset") != std::string::npos) return type;
  return type + "; charset=utf-8";
}

// Key of the program's own id on a GdkMonitor object, stored as a pointer-sized integer; 0 means
// no id has been assigned yet.
constexpr const char* kMonitorIdKey = "vindle-monitor-id";
// Key under which a DownloadState hangs on its WebKitDownload; the object's destroy notify frees
// it.
constexpr const char* kDownloadKey = "vindle-download";

// What the program knows of one download: the view it came from, the name the page asked for
// and, once reserved, the file it is written to.
struct DownloadState {
  std::string label;
  std::string name;
  std::filesystem::path path;
};

// Null for a download that on_download_started has not tagged.
DownloadState* state_of(WebKitDownload* download) {
  return static_cast<DownloadState*>(g_object_get_data(G_OBJECT(download), kDownloadKey));
}

}  // namespace

// The scheme is registered as secure and CORS-enabled before its handler is installed. Both signal
// connections pass `this` as data, so the destructor can disconnect them all by data.
GtkDesktop::GtkDesktop(MainLoop& loop, GdkDisplay* display, ScaleTable scales)
    : loop_(loop), display_(display), scales_(std::move(scales)) {
  context_ = webkit_web_context_new();
  webkit_web_context_set_cache_model(context_, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context_);
  const std::string scheme(kPageScheme);
  webkit_security_manager_register_uri_scheme_as_secure(security, scheme.c_str());
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, scheme.c_str());
  webkit_web_context_register_uri_scheme(context_, scheme.c_str(), &GtkDesktop::on_scheme_request,
                                         this, nullptr);
  g_signal_connect(context_, "download-started", G_CALLBACK(&GtkDesktop::on_download_started),
                   this);
}

// Each download's handlers are disconnected before it is cancelled. Otherwise any failed or
// finished signal the cancel raises would reach this object, erase from downloads_ during this
// loop and unref the download a second time.
GtkDesktop::~GtkDesktop() {
  g_signal_handlers_disconnect_by_data(context_, this);
  for (WebKitDownload* download : downloads_) {
    g_signal_handlers_disconnect_by_data(download, this);
    webkit_download_cancel(download);
    // A path still set here is a reservation of a download that never completed, so the partial
    // file is removed.
    if (DownloadState* state = state_of(download); state && !state->path.empty()) {
      std::error_code ignored;
      std::filesystem::remove(state->path, ignored);
    }
    g_object_unref(download);
  }
  // The windows, whose views use context_, go before the context is released.
  windows_.clear();
  g_object_unref(context_);
}

// The id lives on the GdkMonitor object, so one monitor keeps the same id across calls while GDK
// keeps that object. The counter starts at 1, which leaves 0 free to mean unassigned. The GDK
// index and the model name together choose the scale.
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

// The vector follows GDK's monitor index order, and primary_monitor relies on that order.
std::vector<Monitor> GtkDesktop::monitors() const {
  std::vector<Monitor> out;
  const int count = gdk_display_get_n_monitors(display_);
  for (int i = 0; i < count; ++i) out.push_back(describe(gdk_display_get_monitor(display_, i), i));
  return out;
}

// WebKitGTK opens a select's list as a toolkit menu, drawn in the toolkit's theme whatever the
// page's color-scheme says: the application's dark variant follows the panel's theme.
void GtkDesktop::set_dark_controls(bool dark) {
  if (GtkSettings* settings = gtk_settings_get_default()) {
    g_object_set(settings, "gtk-application-prefer-dark-theme", dark ? TRUE : FALSE, nullptr);
  }
}

// Tries GDK's primary first, then the monitor that holds (0, 0), then the first one. It answers
// nullopt only when there are no monitors.
std::optional<Monitor> GtkDesktop::primary_monitor() const {
  GdkMonitor* primary = gdk_display_get_primary_monitor(display_);
  const std::vector<Monitor> all = monitors();
  if (all.empty()) return std::nullopt;
  // With no primary reported, the null check ends this search at once.
  for (int i = 0; primary && i < gdk_display_get_n_monitors(display_); ++i) {
    if (gdk_display_get_monitor(display_, i) == primary) return all[static_cast<size_t>(i)];
  }
  // X servers without RandR primary (Xvfb among them) report none: the monitor at (0, 0) is it.
  for (const Monitor& m : all) {
    if (m.bounds.contains({0, 0})) return m;
  }
  return all.front();
}

// The first monitor whose bounds hold the point; a point outside every monitor gives nullopt.
std::optional<Monitor> GtkDesktop::monitor_from_point(Point point) const {
  for (const Monitor& m : monitors()) {
    if (m.bounds.contains(point)) return m;
  }
  return std::nullopt;
}

std::optional<Monitor> GtkDesktop::monitor_for_rect(const Rect& rect) const {
  return platform::monitor_for_rect(monitors(), rect);
}

// Uses the outer frame, and gives nullopt when either query fails.
std::optional<Monitor> GtkDesktop::current_monitor(const Window& window) const {
  const Result<Point> position = window.outer_position();
  const Result<Size> size = window.outer_size();
  if (!position.ok() || !size.ok()) return std::nullopt;
  return monitor_for_rect({position.value().x, position.value().y, size.value().width,
                           size.value().height});
}

// Labels must be unique and a page host must be set. The window joins windows_ before it is placed
// or loaded, so lookups by label or by view find it from then on.
Result<Window*> GtkDesktop::create_window(const WindowOptions& options) {
  if (window(options.label)) {
    return Result<Window*>::failure("a window labelled \"" + options.label + "\" exists");
  }
  if (!host_) return Result<Window*>::failure("no page host is set");
  // The first window's view is passed as related, so later views share its web process.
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
    // A window is focused on show only when the options ask for focus and allow it; otherwise it
    // is shown without taking focus.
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

// Erasing the owning pointer destroys the window, so the caller must not touch it afterwards.
void GtkDesktop::destroy(GtkWindowImpl* window) {
  std::erase_if(windows_, [&](const auto& w) { return w.get() == window; });
}

WebKitWebContext* GtkDesktop::context() const { return context_; }

// Gives an empty label for a view that belongs to no current window.
std::string GtkDesktop::label_of(WebKitWebView* view) const {
  for (const auto& w : windows_) {
    if (w->view() == view) return w->label();
  }
  return {};
}

// The state is freed together with the download object. The extra reference held in downloads_ is
// dropped in on_download_finished or in the destructor.
void GtkDesktop::on_download_started(WebKitWebContext*, WebKitDownload* download,
                                     gpointer self_ptr) {
  auto* self = static_cast<GtkDesktop*>(self_ptr);
  // The page's name comes with the response; a download that fails before it is told by the
  // generic name.
  auto* state = new DownloadState{self->label_of(webkit_download_get_web_view(download)),
                                  download_file_name(""), {}};
  g_object_set_data_full(G_OBJECT(download), kDownloadKey, state,
                         [](gpointer data) { delete static_cast<DownloadState*>(data); });
  self->downloads_.push_back(WEBKIT_DOWNLOAD(g_object_ref(download)));
  g_signal_connect(download, "decide-destination", G_CALLBACK(&GtkDesktop::on_decide_destination),
                   self);
  g_signal_connect(download, "failed", G_CALLBACK(&GtkDesktop::on_download_failed), self);
  g_signal_connect(download, "finished", G_CALLBACK(&GtkDesktop::on_download_finished), self);
}

// The name is made from the suggested name, and the directory comes from the environment. A file
// is then reserved there and becomes the destination. If any step fails, the download is
// cancelled. Both paths return TRUE, so the signal counts as handled.
gboolean GtkDesktop::on_decide_destination(WebKitDownload* download, gchar* suggested, gpointer) {
  DownloadState* state = state_of(download);
  state->name = download_file_name(suggested ? suggested : "");
  Result<std::filesystem::path> directory =
      download_directory([](const char* variable) { return std::getenv(variable); });
  Result<std::filesystem::path> path =
      directory.ok() ? reserve_download(directory.value(), state->name)
                     : Result<std::filesystem::path>(Error{directory.error()});
  if (!path.ok()) {
    log_warning("cannot save the download " + state->name + ": " + path.error());
    webkit_download_cancel(download);
    return TRUE;
  }
  state->path = path.value();
  gchar* uri = g_filename_to_uri(state->path.c_str(), nullptr, nullptr);
  // The file is our own empty reservation: writing over it replaces nothing of the user's.
  webkit_download_set_allow_overwrite(download, TRUE);
  webkit_download_set_destination(download, uri);
  g_free(uri);
  return TRUE;
}

// Clearing the path is what tells on_download_finished, which runs next, not to report this
// download as saved.
void GtkDesktop::on_download_failed(WebKitDownload* download, GError* error, gpointer self_ptr) {
  auto* self = static_cast<GtkDesktop*>(self_ptr);
  DownloadState* state = state_of(download);
  log_warning("download failed: " + state->name + ": " +
              (error != nullptr && error->message != nullptr ? error->message : "?"));
  if (!state->path.empty()) {
    std::error_code ignored;
    std::filesystem::remove(state->path, ignored);
    state->path.clear();
  }
  if (self->host_) self->host_->download_failed(state->label, state->name);
  // "finished" follows and lets the download go.
}

// Drops, in this order, the handlers, the entry in downloads_ and the reference taken in
// on_download_started.
void GtkDesktop::on_download_finished(WebKitDownload* download, gpointer self_ptr) {
  auto* self = static_cast<GtkDesktop*>(self_ptr);
  // A failed download's reservation is gone by now, so a path left means the file is whole.
  if (DownloadState* state = state_of(download); state && !state->path.empty()) {
    log_debug("download saved: " + state->path.string());
    if (self->host_) self->host_->download_saved(state->label, state->path.string());
  }
  g_signal_handlers_disconnect_by_data(download, self);
  std::erase(self->downloads_, download);
  g_object_unref(download);
}

// The URL becomes a path by removing the origin, adding a leading slash when one is missing and
// cutting off any fragment. For example, the origin followed by "index.html#top" is served as
// "/index.html"; a query string is left in the path.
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
  // Unknown paths, URLs outside the page origin and requests made while no host is set all end as
  // a GIO not-found error.
  if (!asset) {
    log_debug("not found: " + uri);
    GError* error = g_error_new(G_IO_ERROR, G_IO_ERROR_NOT_FOUND, "not found: %s", uri.c_str());
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    return;
  }
  const gsize length = asset->bytes.size();
  // g_bytes_new copies the asset's bytes, so the response does not depend on `asset` once this
  // function returns.
  GBytes* bytes = g_bytes_new(asset->bytes.data(), length);
  GInputStream* stream = g_memory_input_stream_new_from_bytes(bytes);
  WebKitURISchemeResponse* response = webkit_uri_scheme_response_new(stream, static_cast<gint64>(length));
  webkit_uri_scheme_response_set_status(response, 200, "OK");
  webkit_uri_scheme_response_set_content_type(response, with_charset(asset->content_type).c_str());
  if (!asset->content_security_policy.empty()) {
    SoupMessageHeaders* headers = soup_message_headers_new(SOUP_MESSAGE_HEADERS_RESPONSE);
    soup_message_headers_append(headers, "Content-Security-Policy",
                                asset->content_security_policy.c_str());
    webkit_uri_scheme_response_set_http_headers(response, headers);  // takes the headers
  }
  webkit_uri_scheme_request_finish_with_response(request, response);
  // The local references are dropped after the request is finished; anything WebKit still needs,
  // it holds by its own references.
  g_object_unref(response);
  g_object_unref(stream);
  g_bytes_unref(bytes);
}

}  // namespace vindle::platform::gtk
