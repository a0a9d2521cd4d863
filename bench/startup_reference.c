/* The reference for bench/startup.sh: the least a program must do to show the same panel. One
 * WebKitGTK window, 560 x 700, loads the same built pages (DIST/index.html and what it asks for),
 * served from disk through the same secure scheme "vindle://localhost/" so their absolute
 * /assets/ addresses resolve, with a stand-in host object whose answers are immediate and empty:
 * the page starts exactly as in a first start of the program (onboarding, nothing stored). When
 * the page reports its first paint (the event "panel-painted") it prints "painted" on standard
 * output ("loaded" when the panel's document has loaded). With HIDDEN > 0 it also makes that many hidden windows from the start, related to the
 * first view as the program's are, and loads their pages ("index.html?w=quick", ...) only then.
 * With STORE_FILE (a settings file as the program keeps it) the store answers its entries, so the
 * page opens that state instead of onboarding. REFERENCE_WINDOW_SIZE ("WIDTHxHEIGHT") gives the
 * window another size, that of the panel a page stands in for. It runs until it is killed.
 *   startup_reference DIST [HIDDEN [STORE_FILE]] */
#include <gio/gio.h>
#include <gtk/gtk.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <webkit2/webkit2.h>

static const char* kHiddenPages[] = {"index.html?w=quick", "index.html?w=popup",
                                     "index.html?w=island", "index.html?w=toasts"};

/* Answers every invoke at once: a first start with nothing stored and nobody signed in. */
static const char* kHostScript =
    "(() => {"
    "  if (window.top !== window || window.__VINDLE_HOST__) return;"
    "  const label = new URLSearchParams(location.search).get('w') || 'main';"
    "  const answers = {"
    "    'store.load': { movedAside: null }, 'oauth_has_session': false, 'window.is_visible': true,"
    "    'window.is_focused': true, 'window.scale_factor': 1, 'autostart.is_enabled': false,"
    "    'shortcut.is_registered': false, 'app.version': '0.1.5', 'app.name': 'Vindle',"
    "    'list_monitors': [{ index: 0, name: 'Pantalla', width: 1920, height: 1080, primary: true }],"
    "  };"
    "  const host = {"
    "    label,"
    "    invoke(cmd, args) {"
    "      if (cmd === 'store.get_text') {"
    "        const v = (window.__VINDLE_BENCH_STORE__ || {})[args && args.key];"
    "        return Promise.resolve(v === undefined || v === null ? null : JSON.stringify(v));"
    "      }"
    "      return Promise.resolve(cmd in answers ? answers[cmd] : null);"
    "    },"
    "    listen() { return () => {}; },"
    "    emit(event) {"
    "      if (event === 'panel-painted' && label === 'main') window.webkit.messageHandlers.bench.postMessage('painted');"
    "      return Promise.resolve();"
    "    },"
    "    emitTo() { return Promise.resolve(); },"
    "    ready() {},"
    "  };"
    "  Object.defineProperty(window, '__VINDLE_HOST__', { value: Object.freeze(host) });"
    "})();";

static const char* dist;
static GPtrArray* hidden_views;
static gboolean painted;
static WebKitWebContext* context;

static const char* content_type(const char* path) {
  const char* dot = strrchr(path, '.');
  if (!dot) return "application/octet-stream";
  if (!strcmp(dot, ".html")) return "text/html; charset=utf-8";
  if (!strcmp(dot, ".js")) return "text/javascript; charset=utf-8";
  if (!strcmp(dot, ".css")) return "text/css; charset=utf-8";
  if (!strcmp(dot, ".png")) return "image/png";
  if (!strcmp(dot, ".woff2")) return "font/woff2";
  if (!strcmp(dot, ".woff")) return "font/woff";
  return "application/octet-stream";
}

static void serve(WebKitURISchemeRequest* request, gpointer data) {
  (void)data;
  const char* path = webkit_uri_scheme_request_get_path(request);
  char* file = g_build_filename(dist, path && strcmp(path, "/") ? path : "/index.html", NULL);
  gchar* bytes = NULL;
  gsize length = 0;
  GError* error = NULL;
  if (!g_file_get_contents(file, &bytes, &length, &error)) {
    webkit_uri_scheme_request_finish_error(request, error);
    g_error_free(error);
    g_free(file);
    return;
  }
  GInputStream* stream = g_memory_input_stream_new_from_data(bytes, (gssize)length, g_free);
  webkit_uri_scheme_request_finish(request, stream, (gint64)length, content_type(file));
  g_object_unref(stream);
  g_free(file);
}

static void on_painted(WebKitUserContentManager* manager, WebKitJavascriptResult* result,
                       gpointer data) {
  (void)manager;
  (void)result;
  (void)data;
  if (painted) return;
  painted = TRUE;
  printf("painted\n");
  fflush(stdout);
  for (guint i = 0; i < hidden_views->len; ++i) {
    char* uri = g_strdup_printf("vindle://localhost/%s", kHiddenPages[i % 4]);
    webkit_web_view_load_uri(WEBKIT_WEB_VIEW(g_ptr_array_index(hidden_views, i)), uri);
    g_free(uri);
  }
}

static void on_load_changed(WebKitWebView* view, WebKitLoadEvent event, gpointer data) {
  (void)view;
  (void)data;
  if (event == WEBKIT_LOAD_FINISHED) {
    printf("loaded\n");
    fflush(stdout);
  }
}

static char* store_script;

static GtkWidget* make_view(WebKitWebView* related) {
  WebKitUserContentManager* content = webkit_user_content_manager_new();
  if (store_script) {
    WebKitUserScript* store =
        webkit_user_script_new(store_script, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                               WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
    webkit_user_content_manager_add_script(content, store);
    webkit_user_script_unref(store);
  }
  WebKitUserScript* script =
      webkit_user_script_new(kHostScript, WEBKIT_USER_CONTENT_INJECT_TOP_FRAME,
                             WEBKIT_USER_SCRIPT_INJECT_AT_DOCUMENT_START, NULL, NULL);
  webkit_user_content_manager_add_script(content, script);
  webkit_user_script_unref(script);
  g_signal_connect(content, "script-message-received::bench", G_CALLBACK(on_painted), NULL);
  webkit_user_content_manager_register_script_message_handler(content, "bench");
  GtkWidget* view =
      related ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", related,
                                        "user-content-manager", content, NULL))
              : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "web-context", context,
                                        "user-content-manager", content, NULL));
  g_object_unref(content);
  return view;
}

int main(int argc, char** argv) {
  if (argc < 2 || argc > 4) {
    fprintf(stderr, "usage: %s DIST_DIRECTORY [HIDDEN_WINDOWS [STORE_FILE]]\n", argv[0]);
    return 2;
  }
  gtk_init(&argc, &argv);
  dist = argv[1];
  const int hidden = argc >= 3 ? atoi(argv[2]) : 0;
  if (argc == 4) {
    gchar* text = NULL;
    if (!g_file_get_contents(argv[3], &text, NULL, NULL)) {
      fprintf(stderr, "cannot read %s\n", argv[3]);
      return 1;
    }
    store_script = g_strdup_printf("window.__VINDLE_BENCH_STORE__ = %s;", text);
    g_free(text);
  }
  /* As the program sets its context up: its own, with the document viewer's small caches. */
  context = webkit_web_context_new();
  webkit_web_context_set_cache_model(context, WEBKIT_CACHE_MODEL_DOCUMENT_VIEWER);
  webkit_web_context_register_uri_scheme(context, "vindle", serve, NULL, NULL);
  WebKitSecurityManager* security = webkit_web_context_get_security_manager(context);
  webkit_security_manager_register_uri_scheme_as_secure(security, "vindle");
  webkit_security_manager_register_uri_scheme_as_cors_enabled(security, "vindle");

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  int width = 560, height = 700;
  const char* size = getenv("REFERENCE_WINDOW_SIZE");
  if (size && sscanf(size, "%dx%d", &width, &height) != 2) {
    fprintf(stderr, "REFERENCE_WINDOW_SIZE is not WIDTHxHEIGHT: %s\n", size);
    return 2;
  }
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  GtkWidget* view = make_view(NULL);
  g_signal_connect(view, "load-changed", G_CALLBACK(on_load_changed), NULL);
  gtk_container_add(GTK_CONTAINER(window), view);
  webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), "vindle://localhost/index.html");
  gtk_widget_show_all(window);

  hidden_views = g_ptr_array_new();
  for (int i = 0; i < hidden; ++i) {
    GtkWidget* other = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    GtkWidget* other_view = make_view(WEBKIT_WEB_VIEW(view));
    gtk_container_add(GTK_CONTAINER(other), other_view);
    gtk_widget_show(other_view);
    g_ptr_array_add(hidden_views, other_view);
  }
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), NULL);
  gtk_main();
  return 0;
}
