// GtkWindowImpl: one frameless GTK window holding one WebKitGTK view, and the view's side of the
// page bridge (host script, message handler, event delivery, navigation policy).
//
// Each view has its own user content manager, so a message tells which view sent it. The channel
// exists only in the bridge's script world of the top frame (platform/gtk/page_script.h); a message
// is accepted only with the view's token (known to the bridge script alone) and while the view
// shows our scheme; anything else is answered with an error and goes no further.

#include <algorithm>
#include <cmath>
#include <limits>
#include <nlohmann/json.hpp>
#include <random>

#include "base/log.h"
#include "platform/gtk/gtk_internal.h"
#include "platform/gtk/page_script.h"
#include "platform/gtk/view_policies.h"
#include "platform/navigation.h"

// Last, and without the macro Xlib names like the program's own result type.
#include <gdk/gdkx.h>
#undef Status

namespace vindle::platform::gtk {
namespace {

std::string random_token() {
  std::random_device device;
  static constexpr char kHex[] = "0123456789abcdef";
  std::string token;
  for (int i = 0; i < 32; ++i) token.push_back(kHex[device() % 16]);
  return token;
}

int32_t round_scaled(double logical, double scale) {
  const double v = std::round(logical * scale);
  if (!(v == v)) return 0;
  return static_cast<int32_t>(std::clamp(v, double{std::numeric_limits<int32_t>::min()},
                                         double{std::numeric_limits<int32_t>::max()}));
}

// Answers once the page has drawn a frame after the one in which it was asked, and, with WebKit's
// DMA-BUF renderer, once the view took that frame. The first animation frame runs as that frame is
// drawn; the renderer starts a frame only after the view took the one before, so the third runs
// once the view holds the first. After two the frame could still be on its way to the view: on a
// busy machine a panel shown again then showed its old frame a moment. A hidden page runs none, so
// a window shown again gets its answer only after a frame of what the page holds now.
constexpr char kFreshFrameScript[] =
    "return new Promise(done => requestAnimationFrame(() => requestAnimationFrame(() => "
    "requestAnimationFrame(() => done(true)))));";

GdkRGBA rgba_of(Rgb colour) {
  return GdkRGBA{colour.r / 255.0, colour.g / 255.0, colour.b / 255.0, 1.0};
}

// An opaque colour as a pixel value of `visual` (a true-colour visual, as X gives today).
unsigned long pixel_of(GdkVisual* visual, const GdkRGBA& colour) {
  unsigned long pixel = 0;
  const auto channel = [&](void (*details)(GdkVisual*, guint32*, gint*, gint*), double value) {
    guint32 mask = 0;
    gint shift = 0;
    gint precision = 0;
    details(visual, &mask, &shift, &precision);
    const unsigned long top = (1ul << precision) - 1;
    pixel |= (static_cast<unsigned long>(std::lround(value * top)) << shift) & mask;
  };
  channel(gdk_visual_get_red_pixel_details, colour.red);
  channel(gdk_visual_get_green_pixel_details, colour.green);
  channel(gdk_visual_get_blue_pixel_details, colour.blue);
  // An alpha channel outside the three masks is opaque.
  const unsigned long used = (1ul << gdk_visual_get_depth(visual)) - 1;
  guint32 r = 0, g = 0, b = 0;
  gint ignored = 0;
  gdk_visual_get_red_pixel_details(visual, &r, &ignored, &ignored);
  gdk_visual_get_green_pixel_details(visual, &g, &ignored, &ignored);
  gdk_visual_get_blue_pixel_details(visual, &b, &ignored, &ignored);
  return pixel | (used & ~static_cast<unsigned long>(r | g | b));
}

// Whether this program holds the keyboard through a popup of its own: the engine's open list of a
// <select>, a context menu. Such a popup takes the keyboard with a grab, and X tells the window
// under it that it lost the focus, though the person is still working in that window (they are
// choosing in its list). The popup lets go when it closes and the window is told it has the focus
// again. A grab only this program's own popups can hold, so another application taking the focus
// is never mistaken for one.
bool keyboard_held_by_own_popup(GtkWidget* widget) {
  GdkDisplay* display = gtk_widget_get_display(widget);
  GdkSeat* seat = display != nullptr ? gdk_display_get_default_seat(display) : nullptr;
  GdkDevice* keyboard = seat != nullptr ? gdk_seat_get_keyboard(seat) : nullptr;
  return keyboard != nullptr && gdk_display_device_is_grabbed(display, keyboard);
}

bool shows_our_page(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri && is_page_url(uri);
}

// Holds the WebKit reply of one message until the program answers it, exactly once.
class PendingReply final {
 public:
  PendingReply(WebKitScriptMessageReply* reply, JSCContext* context)
      : reply_(webkit_script_message_reply_ref(reply)),
        context_(JSC_CONTEXT(g_object_ref(context))) {}
  ~PendingReply() {
    if (reply_) answer(Result<PageAnswer>::failure("the program gave no answer"));
    g_object_unref(context_);
  }
  void answer(Result<PageAnswer> result) {
    if (!reply_) return;
    if (result.ok()) {
      JSCValue* value = page_value(std::move(result.value()));
      webkit_script_message_reply_return_value(reply_, value);
      g_object_unref(value);
    } else {
      webkit_script_message_reply_return_error_message(reply_, result.error().c_str());
    }
    webkit_script_message_reply_unref(reply_);
    reply_ = nullptr;
  }

 private:
  // The answer as the bridge script hands it on: its kind, then its text as it stands (sized
  // bytes, so a NUL inside the text stays a character of it). The kind goes in front of the text
  // in its own buffer: a second buffer for a text of megabytes costs more in page faults than
  // the move.
  JSCValue* page_value(PageAnswer answer) const {
    std::string& reply = answer.content;
    reply.insert(reply.begin(), answer.kind == PageAnswer::Kind::kJson ? kJsonReply : kTextReply);
    GBytes* bytes = g_bytes_new_static(reply.data(), reply.size());
    JSCValue* value = jsc_value_new_string_from_bytes(context_, bytes);
    g_bytes_unref(bytes);
    return value;
  }

  WebKitScriptMessageReply* reply_;
  JSCContext* context_;
};

void finish_dispatch(GObject* source, GAsyncResult* result, gpointer) {
  GError* error = nullptr;
  JSCValue* value = webkit_web_view_call_async_javascript_function_finish(
      WEBKIT_WEB_VIEW(source), result, &error);
  if (value) g_object_unref(value);
  if (error) {
    log_debug(std::string("event delivery failed: ") + error->message);
    g_error_free(error);
  }
}

}  // namespace

GtkWindowImpl::GtkWindowImpl(GtkDesktop& desktop, const WindowOptions& options,
                             WebKitWebView* related)
    : desktop_(desktop),
      options_(options),
      token_(random_token()),
      focus_(
          desktop.loop(),
          [this](bool focused) {
            WindowEvent event{focused ? WindowEventKind::kFocused : WindowEventKind::kBlurred};
            emit(event);
          },
          FocusSettle::kGrace,
          [] { return static_cast<bool>(gdk_events_pending()); }),
      cover_(desktop.loop(),
             WindowCover::Hooks{
                 .ask_for_frame = [this] { ask_for_fresh_frame(); },
                 .forget_frame = [this] { forget_fresh_frame(); },
                 .redraw = [this] { gtk_widget_queue_draw(GTK_WIDGET(window_)); },
             }) {
  window_ = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
  gtk_window_set_title(window_, options_.title.c_str());
  gtk_window_set_decorated(window_, options_.decorations);
  // The size hints come with the first size, in place_initially().
  if (options_.icon) set_icon(*options_.icon);
  if (options_.transparent) {
    GdkScreen* screen = gtk_window_get_screen(window_);
    // Without a compositor nothing blends an RGBA window with what lies below, and WebKit's
    // translucent repaints pile up on the old pixels; an ordinary visual repaints cleanly.
    GdkVisual* visual =
        gdk_screen_is_composited(screen) ? gdk_screen_get_rgba_visual(screen) : nullptr;
    if (visual) {
      gtk_widget_set_visual(GTK_WIDGET(window_), visual);
    }
    gtk_widget_set_app_paintable(GTK_WIDGET(window_), TRUE);
  }
  always_on_top_ = options_.always_on_top;
  gtk_window_set_keep_above(window_, always_on_top_);
  gtk_window_set_skip_taskbar_hint(window_, options_.skip_taskbar);
  gtk_window_set_skip_pager_hint(window_, options_.skip_taskbar);
  if (!options_.focusable) {
    gtk_window_set_accept_focus(window_, FALSE);
    gtk_window_set_focus_on_map(window_, FALSE);
  }

  content_ = webkit_user_content_manager_new();
  WebKitUserScript* host_script =
      webkit_user_script_new(page_host_script(options_.label, options_.host_config).c_str(),
                             WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, host_script);
  webkit_user_script_unref(host_script);
  WebKitUserScript* bridge_script = webkit_user_script_new_for_world(
      page_bridge_script(token_).c_str(), WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
      WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, kBridgeWorld, nullptr, nullptr);
  webkit_user_content_manager_add_script(content_, bridge_script);
  webkit_user_script_unref(bridge_script);
  g_signal_connect(content_, "script-message-with-reply-received::vindle",
                   G_CALLBACK(&GtkWindowImpl::on_message), this);
  webkit_user_content_manager_register_script_message_handler_with_reply(content_, "vindle",
                                                                         kBridgeWorld);
  WebKitWebsitePolicies* policies = new_view_policies();
  if (related) {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                         "user-content-manager", content_, "website-policies",
                                         policies, nullptr));
  } else {
    view_ = WEBKIT_WEB_VIEW(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", desktop_.context(),
                                         "user-content-manager", content_, "website-policies",
                                         policies, nullptr));
    WebKitSettings* settings = webkit_web_view_get_settings(view_);
    webkit_settings_set_enable_developer_extras(settings, FALSE);
    webkit_settings_set_enable_write_console_messages_to_stdout(settings, debug_logging());
  }
  g_object_unref(policies);
  // A related view gets settings of its own, not the first view's.
  keep_timers_on_time(webkit_web_view_get_settings(view_));
  if (options_.transparent && gdk_screen_is_composited(gtk_window_get_screen(window_))) {
    const GdkRGBA clear{0, 0, 0, 0};
    webkit_web_view_set_background_color(view_, &clear);
  } else if (options_.background) {
    // Until the page paints, the view shows its own background (white by default); where the
    // page is transparent and no compositor blends the window, it shows it under the page too.
    const GdkRGBA colour = rgba_of(*options_.background);
    webkit_web_view_set_background_color(view_, &colour);
  }
  gtk_widget_set_size_request(GTK_WIDGET(view_), 1, 1);
  gtk_container_add(GTK_CONTAINER(window_), GTK_WIDGET(view_));
  gtk_widget_show(GTK_WIDGET(view_));

  g_signal_connect(window_, "delete-event", G_CALLBACK(&GtkWindowImpl::on_delete), this);
  g_signal_connect(window_, "focus-in-event", G_CALLBACK(&GtkWindowImpl::on_focus_in), this);
  g_signal_connect(window_, "focus-out-event", G_CALLBACK(&GtkWindowImpl::on_focus_out), this);
  g_signal_connect(window_, "map-event", G_CALLBACK(&GtkWindowImpl::on_map), this);
  g_signal_connect(window_, "unmap-event", G_CALLBACK(&GtkWindowImpl::on_unmap), this);
  g_signal_connect(window_, "draw", G_CALLBACK(&GtkWindowImpl::on_draw_under), this);
  g_signal_connect_after(window_, "draw", G_CALLBACK(&GtkWindowImpl::on_draw_over), this);
  g_signal_connect_after(view_, "draw", G_CALLBACK(&GtkWindowImpl::on_view_draw), this);
  g_signal_connect(window_, "configure-event", G_CALLBACK(&GtkWindowImpl::on_configure), this);
  g_signal_connect(window_, "window-state-event", G_CALLBACK(&GtkWindowImpl::on_window_state),
                   this);
  g_signal_connect(view_, "decide-policy", G_CALLBACK(&GtkWindowImpl::on_decide_policy), this);
  g_signal_connect(view_, "load-changed", G_CALLBACK(&GtkWindowImpl::on_load_changed), this);
  g_signal_connect(view_, "context-menu", G_CALLBACK(&GtkWindowImpl::on_context_menu), this);
}

GtkWindowImpl::~GtkWindowImpl() {
  forget_fresh_frame();
  g_signal_handlers_disconnect_by_data(content_, this);
  g_signal_handlers_disconnect_by_data(view_, this);
  g_signal_handlers_disconnect_by_data(window_, this);
  gtk_widget_destroy(GTK_WIDGET(window_));
  g_object_unref(content_);
}

Size GtkWindowImpl::physical_of(double width, double height) const {
  return {round_scaled(width, scale_), round_scaled(height, scale_)};
}

void GtkWindowImpl::hold_size(Size size) {
  // The program sizes every window itself; GTK may not hold it at a minimum of its own. A window
  // the user may not resize gets its size as both bounds, which is what a window manager reads.
  // Every set of hints also says the program chose the position: hints that replace the first
  // map's at a change of size without saying so let a window manager place the window where it
  // likes the next time it is shown.
  GdkGeometry hints{};
  auto mask = static_cast<GdkWindowHints>(GDK_HINT_POS | GDK_HINT_MIN_SIZE);
  hints.min_width = 1;
  hints.min_height = 1;
  if (!options_.resizable) {
    hints.min_width = hints.max_width = std::max(1, size.width);
    hints.min_height = hints.max_height = std::max(1, size.height);
    mask = static_cast<GdkWindowHints>(mask | GDK_HINT_MAX_SIZE);
  }
  gtk_window_set_geometry_hints(window_, nullptr, &hints, mask);
  // GTK hands its hints to X only when it lays out a shown window; a window manager may read them
  // before, while the window is hidden.
  if (GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_))) {
    gdk_window_set_geometry_hints(gdk, &hints, mask);
  }
}

void GtkWindowImpl::set_icon(const WindowIcon& icon) {
  const std::size_t bytes = std::size_t(icon.width) * std::size_t(icon.height) * 4;
  if (icon.width <= 0 || icon.height <= 0 || icon.rgba.size() != bytes) return;
  GBytes* pixels = g_bytes_new(icon.rgba.data(), bytes);
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_bytes(pixels, GDK_COLORSPACE_RGB, TRUE, 8, icon.width,
                                                icon.height, icon.width * 4);
  g_bytes_unref(pixels);
  gtk_window_set_icon(window_, pixbuf);
  g_object_unref(pixbuf);
}

void GtkWindowImpl::place_initially() {
  const std::optional<Monitor> monitor = desktop_.primary_monitor();
  const Rect area = monitor ? monitor->work_area : Rect{0, 0, 0, 0};
  scale_ = monitor ? monitor->scale_factor : 1.0;
  webkit_web_view_set_zoom_level(view_, scale_);
  const Size size = physical_of(options_.width, options_.height);
  gtk_window_set_default_size(window_, std::max(1, size.width), std::max(1, size.height));
  Point position = area.position();
  if (options_.center) {
    position = {area.x + (area.width - size.width) / 2, area.y + (area.height - size.height) / 2};
  }
  gtk_window_move(window_, position.x, position.y);
  // Every window exists on the display from its creation on, mapped or not.
  gtk_widget_realize(GTK_WIDGET(window_));
  // The X server fills what a window shows anew (mapped, or grown) with the window's background
  // before the program draws there, and GTK leaves a window without one black, and clears its own
  // paints to black: on a busy machine that black shows for seconds before the view's frame.
  if (const std::optional<GdkRGBA> fill = own_fill()) {
    GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
    G_GNUC_BEGIN_IGNORE_DEPRECATIONS
    gdk_window_set_background_rgba(gdk, &*fill);
    G_GNUC_END_IGNORE_DEPRECATIONS
    if (GDK_IS_X11_WINDOW(gdk)) {
      XSetWindowBackground(GDK_WINDOW_XDISPLAY(gdk), GDK_WINDOW_XID(gdk),
                           pixel_of(gdk_window_get_visual(gdk), *fill));
    }
  }
  hold_size(size);
  last_position_ = position;
  last_size_ = size;
}

Result<Point> GtkWindowImpl::outer_position() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    return Point{frame.x, frame.y};
  }
  int x = 0;
  int y = 0;
  gtk_window_get_position(window_, &x, &y);
  return Point{x, y};
}

Result<Point> GtkWindowImpl::inner_position() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    int x = 0;
    int y = 0;
    gdk_window_get_origin(gdk, &x, &y);
    return Point{x, y};
  }
  return outer_position();
}

Result<Size> GtkWindowImpl::outer_size() const {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk && gtk_widget_get_mapped(GTK_WIDGET(window_))) {
    GdkRectangle frame;
    gdk_window_get_frame_extents(gdk, &frame);
    return Size{frame.width, frame.height};
  }
  return inner_size();
}

Result<Size> GtkWindowImpl::inner_size() const {
  int width = 0;
  int height = 0;
  gtk_window_get_size(window_, &width, &height);
  return Size{width, height};
}

Status GtkWindowImpl::set_position(Point position) {
  gtk_window_move(window_, position.x, position.y);
  return ok_status();
}

Status GtkWindowImpl::set_size(Size size) {
  if (size.width < 1 || size.height < 1) return Status::failure("invalid window size");
  hold_size(size);
  gtk_window_resize(window_, size.width, size.height);
  return ok_status();
}

Status GtkWindowImpl::set_logical_size(double width, double height) {
  return set_size(physical_of(width, height));
}

Status GtkWindowImpl::show() {
  if (!options_.focusable) return show_inactive();
  // Input focus can only go to a viewable window: without a window manager to give it on map,
  // present once more when the map has happened.
  focus_when_mapped_ = !gtk_widget_get_mapped(GTK_WIDGET(window_));
  gtk_window_present(window_);
  return ok_status();
}

Status GtkWindowImpl::show_inactive() {
  const gboolean focus_on_map = gtk_window_get_focus_on_map(window_);
  gtk_window_set_focus_on_map(window_, FALSE);
  gtk_widget_show(GTK_WIDGET(window_));
  gtk_window_set_focus_on_map(window_, focus_on_map);
  return ok_status();
}

Status GtkWindowImpl::hide() {
  gtk_widget_hide(GTK_WIDGET(window_));
  focus_.window_hidden();
  return ok_status();
}

Status GtkWindowImpl::set_focus() {
  if (!options_.focusable) return Status::failure("the window cannot take focus");
  if (!gtk_widget_get_visible(GTK_WIDGET(window_))) return Status::failure("the window is hidden");
  focus_.focus_given();
  gtk_window_present(window_);
  return ok_status();
}

Status GtkWindowImpl::raise() {
  GdkWindow* gdk = gtk_widget_get_window(GTK_WIDGET(window_));
  if (gdk && gtk_widget_get_mapped(GTK_WIDGET(window_))) gdk_window_raise(gdk);
  return ok_status();
}

Status GtkWindowImpl::set_drawn_areas(const std::vector<Rect>& areas) {
  // The island's page asks again each second while a clock runs, mostly with the same areas.
  if (areas == drawn_areas_) return ok_status();
  drawn_areas_ = areas;
  GtkWidget* widget = GTK_WIDGET(window_);
  cairo_region_t* region = nullptr;
  if (!areas.empty()) {
    region = cairo_region_create();
    for (const Rect& r : areas) {
      const cairo_rectangle_int_t rect{r.x, r.y, r.width, r.height};
      cairo_region_union_rectangle(region, &rect);
    }
  }
  gtk_widget_input_shape_combine_region(widget, region);
  // Without a compositor the margin would show as a block of the window's background over the
  // windows below: the window is cut to what the page draws. With one, the margin is clear.
  const bool blended =
      options_.transparent && gdk_screen_is_composited(gtk_window_get_screen(window_));
  gtk_widget_shape_combine_region(widget, blended ? nullptr : region);
  if (region) cairo_region_destroy(region);
  return ok_status();
}

Status GtkWindowImpl::unminimize() {
  gtk_window_deiconify(window_);
  return ok_status();
}

Result<bool> GtkWindowImpl::is_visible() const {
  return static_cast<bool>(gtk_widget_get_visible(GTK_WIDGET(window_)));
}

Result<bool> GtkWindowImpl::is_focused() const {
  return static_cast<bool>(gtk_window_is_active(window_));
}

Status GtkWindowImpl::set_always_on_top(bool on) {
  gtk_window_set_keep_above(window_, on);
  always_on_top_ = on;
  return ok_status();
}

Status GtkWindowImpl::load_page(std::string_view url) {
  std::string full(kPageOrigin);
  full += '/';
  full += url;
  if (!is_page_url(full)) return Status::failure("not a page of ours: " + std::string(url));
  webkit_web_view_load_uri(view_, full.c_str());
  return ok_status();
}

void GtkWindowImpl::dispatch_event(std::string_view event, std::string_view payload_json) {
  if (!shows_our_page(view_)) return;
  GVariantBuilder builder;
  g_variant_builder_init(&builder, G_VARIANT_TYPE("a{sv}"));
  const std::string name(event);
  const std::string payload(payload_json);
  g_variant_builder_add(&builder, "{sv}", "event", g_variant_new_string(name.c_str()));
  g_variant_builder_add(&builder, "{sv}", "payload", g_variant_new_string(payload.c_str()));
  const std::string body(kDispatchBody);
  webkit_web_view_call_async_javascript_function(
      view_, body.c_str(), static_cast<gssize>(body.size()), g_variant_builder_end(&builder),
      nullptr, "vindle://localhost/__dispatch", nullptr, finish_dispatch, nullptr);
}

void GtkWindowImpl::emit(WindowEvent& event) { desktop_.emit(*this, event); }

void GtkWindowImpl::update_scale() {
  const Result<Point> position = outer_position();
  const Result<Size> size = outer_size();
  const std::optional<Monitor> monitor = desktop_.monitor_for_rect(
      {position.value().x, position.value().y, size.value().width, size.value().height});
  const double scale = monitor ? monitor->scale_factor : 1.0;
  if (scale == scale_) return;
  scale_ = scale;
  webkit_web_view_set_zoom_level(view_, scale_);
  WindowEvent changed{WindowEventKind::kScaleChanged};
  changed.scale_factor = scale_;
  emit(changed);
}

gboolean GtkWindowImpl::on_delete(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  WindowEvent event{WindowEventKind::kCloseRequested};
  self->emit(event);
  if (!event.close_prevented) {
    GtkDesktop* desktop = &self->desktop_;
    g_idle_add_full(
        G_PRIORITY_DEFAULT,
        [](gpointer data) -> gboolean {
          auto* pair = static_cast<std::pair<GtkDesktop*, GtkWindowImpl*>*>(data);
          pair->first->destroy(pair->second);
          delete pair;
          return G_SOURCE_REMOVE;
        },
        new std::pair<GtkDesktop*, GtkWindowImpl*>(desktop, self), nullptr);
  }
  return TRUE;
}

gboolean GtkWindowImpl::on_map(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  if (self->focus_when_mapped_) {
    self->focus_when_mapped_ = false;
    gtk_window_present(self->window_);
  }
  self->cover_.mapped();
  return FALSE;
}

gboolean GtkWindowImpl::on_unmap(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  // Whatever the page changes from now on, the view keeps its last frame until it is shown again.
  static_cast<GtkWindowImpl*>(self_ptr)->cover_.unmapped();
  return FALSE;
}

void GtkWindowImpl::ask_for_fresh_frame() {
  forget_fresh_frame();
  frame_wait_ = g_cancellable_new();
  webkit_web_view_call_async_javascript_function(view_, kFreshFrameScript, -1, nullptr,
                                                 kBridgeWorld, nullptr, frame_wait_,
                                                 &GtkWindowImpl::on_fresh_frame, this);
}

void GtkWindowImpl::forget_fresh_frame() {
  if (!frame_wait_) return;
  g_cancellable_cancel(frame_wait_);
  g_object_unref(frame_wait_);
  frame_wait_ = nullptr;
}

void GtkWindowImpl::on_fresh_frame(GObject* view, GAsyncResult* result, gpointer self_ptr) {
  GError* error = nullptr;
  JSCValue* value =
      webkit_web_view_call_async_javascript_function_finish(WEBKIT_WEB_VIEW(view), result, &error);
  if (value) g_object_unref(value);
  const bool cancelled = error && g_error_matches(error, G_IO_ERROR, G_IO_ERROR_CANCELLED);
  if (error) g_error_free(error);
  // Cancelled: the window ended or was hidden again, and `self` may be gone.
  if (cancelled) return;
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  g_clear_object(&self->frame_wait_);
  self->cover_.page_drew();
}

gboolean GtkWindowImpl::on_view_draw(GtkWidget*, cairo_t*, gpointer self_ptr) {
  static_cast<GtkWindowImpl*>(self_ptr)->cover_.view_drew();
  return FALSE;
}

std::optional<GdkRGBA> GtkWindowImpl::own_fill() const {
  if (!options_.background) return std::nullopt;
  if (options_.transparent && gdk_screen_is_composited(gtk_window_get_screen(window_))) {
    return std::nullopt;
  }
  return rgba_of(*options_.background);
}

gboolean GtkWindowImpl::on_draw_under(GtkWidget*, cairo_t* cr, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  // Under the view, which draws nothing until the page's first frame reaches it.
  if (const std::optional<GdkRGBA> fill = self->own_fill()) {
    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    gdk_cairo_set_source_rgba(cr, &*fill);
    cairo_paint(cr);
    cairo_restore(cr);
  }
  return FALSE;
}

gboolean GtkWindowImpl::on_draw_over(GtkWidget*, cairo_t* cr, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  if (!self->cover_.covered()) return FALSE;
  // The view's own background: the theme's surface, or clear where a compositor blends the window.
  GdkRGBA colour;
  webkit_web_view_get_background_color(self->view_, &colour);
  cairo_save(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  gdk_cairo_set_source_rgba(cr, &colour);
  if (self->cover_.growth_only()) {
    // Only what lies beyond the size the view still holds a frame of.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_rectangle(cr, 0, 0, gtk_widget_get_allocated_width(GTK_WIDGET(self->window_)),
                    gtk_widget_get_allocated_height(GTK_WIDGET(self->window_)));
    cairo_rectangle(cr, 0, 0, self->grown_from_.width, self->grown_from_.height);
    cairo_fill(cr);
  } else {
    cairo_paint(cr);
  }
  cairo_restore(cr);
  return FALSE;
}

gboolean GtkWindowImpl::on_focus_in(GtkWidget*, GdkEvent*, gpointer self_ptr) {
  static_cast<GtkWindowImpl*>(self_ptr)->focus_.focus_in();
  return FALSE;
}

gboolean GtkWindowImpl::on_focus_out(GtkWidget* widget, GdkEvent*, gpointer self_ptr) {
  if (keyboard_held_by_own_popup(widget)) {
    log_debug("focus out to a popup of its own kept by " + static_cast<GtkWindowImpl*>(self_ptr)->label());
    return FALSE;
  }
  static_cast<GtkWindowImpl*>(self_ptr)->focus_.focus_out();
  return FALSE;
}

gboolean GtkWindowImpl::on_configure(GtkWidget*, GdkEventConfigure* configure, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  const Point position{configure->x, configure->y};
  const Size size{configure->width, configure->height};
  if (!(position == self->last_position_)) {
    self->last_position_ = position;
    WindowEvent moved{WindowEventKind::kMoved};
    moved.position = position;
    self->emit(moved);
  }
  if (!(size == self->last_size_)) {
    const Size before = self->last_size_;
    self->last_size_ = size;
    if ((size.width > before.width || size.height > before.height) &&
        gtk_widget_get_mapped(GTK_WIDGET(self->window_))) {
      // Of two growths before the page's frame, what the view holds is the smaller size's.
      self->grown_from_ = self->cover_.growth_only()
                              ? Size{std::min(self->grown_from_.width, before.width),
                                     std::min(self->grown_from_.height, before.height)}
                              : before;
      self->cover_.grew();
    }
    WindowEvent resized{WindowEventKind::kResized};
    resized.size = size;
    self->emit(resized);
  }
  self->update_scale();
  return FALSE;
}

gboolean GtkWindowImpl::on_window_state(GtkWidget*, GdkEventWindowState* state,
                                        gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  if (self->options_.resizable) return FALSE;
  // A window of a fixed size keeps its size and place. Its size hints keep a window manager from
  // maximising it, but not from making it fullscreen, which moves it to the screen's corner at
  // its own size; the program takes either state back as soon as it is told.
  const GdkWindowState gained = static_cast<GdkWindowState>(state->changed_mask &
                                                            state->new_window_state);
  if (gained & GDK_WINDOW_STATE_FULLSCREEN) gtk_window_unfullscreen(self->window_);
  if (gained & GDK_WINDOW_STATE_MAXIMIZED) gtk_window_unmaximize(self->window_);
  return FALSE;
}

gboolean GtkWindowImpl::on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision,
                                         WebKitPolicyDecisionType type, gpointer self_ptr) {
  if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION &&
      type != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
    return FALSE;
  }
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  WebKitNavigationAction* action = webkit_navigation_policy_decision_get_navigation_action(
      WEBKIT_NAVIGATION_POLICY_DECISION(decision));
  const char* uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
  // WebKit does not say which frame a navigation belongs to; a frame's own load, a script and a
  // form are never a link click with a user gesture, so they never reach the opener.
  const NavigationRequest request{
      .url = uri ? uri : "",
      .user_link_click = webkit_navigation_action_get_navigation_type(action) ==
                             WEBKIT_NAVIGATION_TYPE_LINK_CLICKED &&
                         webkit_navigation_action_is_user_gesture(action),
      .new_window = type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION,
  };
  switch (decide_navigation(request)) {
    case NavigationDecision::kAllow:
      webkit_policy_decision_use(decision);
      return TRUE;
    case NavigationDecision::kDownload:
      webkit_policy_decision_download(decision);
      return TRUE;
    case NavigationDecision::kOpenExternal:
      webkit_policy_decision_ignore(decision);
      if (PageHost* host = self->desktop_.host()) host->open_external(request.url);
      return TRUE;
    case NavigationDecision::kBlock:
      webkit_policy_decision_ignore(decision);
      log_debug("navigation blocked in " + self->label());
      return TRUE;
  }
  return TRUE;
}

void GtkWindowImpl::on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  PageHost* host = self->desktop_.host();
  if (!host) return;
  if (event == WEBKIT_LOAD_COMMITTED) host->on_page_started(self->label());
  if (event == WEBKIT_LOAD_FINISHED) host->on_page_loaded(self->label());
}

gboolean GtkWindowImpl::on_message(WebKitUserContentManager*, JSCValue* value,
                                   WebKitScriptMessageReply* reply, gpointer self_ptr) {
  auto* self = static_cast<GtkWindowImpl*>(self_ptr);
  auto pending = std::make_shared<PendingReply>(reply, jsc_value_get_context(value));
  PageHost* host = self->desktop_.host();
  std::optional<std::string> body;
  if (jsc_value_is_string(value)) {
    char* text = jsc_value_to_string(value);
    body = message_without_token(text, self->token_);
    g_free(text);
  }
  if (!host || !shows_our_page(self->view_) || !body) {
    log_debug("message refused in " + self->label());
    pending->answer(Result<PageAnswer>::failure("mensaje rechazado"));
    return TRUE;
  }
  host->on_message(self->label(), std::move(*body),
                   [pending](Result<PageAnswer> result) { pending->answer(std::move(result)); });
  return TRUE;
}

gboolean GtkWindowImpl::on_context_menu(WebKitWebView*, WebKitContextMenu*, GdkEvent*,
                                        WebKitHitTestResult*, gpointer) {
  // The pages draw their own menus; the browser's (reload, inspect, back) has no place here.
  return TRUE;
}

}  // namespace vindle::platform::gtk
