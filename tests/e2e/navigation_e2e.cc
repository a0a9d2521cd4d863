// What leaves the pages, on a real X display with WebKitGTK and the program's own assembly (the
// services, states and router of lib/run.h) around a page of the test's own:
// - a frame's load, a script's window.open() and location change out of our scheme open nothing
//   and never reach the server they name, while a person's click on a link reaches the desktop's
//   default handler (one of the test's own, declared in mimeapps.list);
// - a blob link with a download attribute, clicked twice, saves two files in the XDG download
//   folder without replacing the first, and tells the page "download-saved" with the name each
//   file got and its folder; a download folder that cannot be written tells the page
//   "download-failed" with the file's name;
// - a script of the page that replaces the globals the bridge uses learns nothing of the view's
//   token, and a frame of the page, same origin included, has no way to native code;
// - what a note may carry (scripts, handlers, frames, objects, a base address, images and
//   requests to a server that is not the configured Google) neither runs nor reaches that server,
//   while the configured Google, inline styles and data: images still work.
// Runs under scripts/with-session.sh.
#include <gtest/gtest.h>
#include <sys/prctl.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "config/app_context.h"
#include "framework/test_dirs.h"
#include "lib/router.h"
#include "lib/run.h"
#include "loop_steps.h"
#include "oauth/fake_google.h"
#include "platform/gtk/gtk_platform.h"
#include "program_page.h"

namespace vindle {
namespace {

namespace fs = std::filesystem;
using json = nlohmann::ordered_json;

void replace_all(std::string& text, const std::string& key, const std::string& value) {
  for (size_t at = text.find(key); at != std::string::npos;
       at = text.find(key, at + value.size())) {
    text.replace(at, key.size(), value);
  }
}

// The program on the GTK backend with `page` in place of the built pages, in a home of its own.
// Its pages talk back through the command "report", which the test keeps; every other command
// goes to the program's router.
class ProgramOnX11 : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || *display == '\0') GTEST_SKIP() << "no X display";
    home_ = temp_.path() / "home";
    fs::create_directories(home_);
    fs::create_directories(temp_.path() / "config");
    fs::create_directories(temp_.path() / "data/applications");
    // GLib reads these once, before the toolkit starts; every test runs in a process of its own.
    setenv("HOME", home_.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (temp_.path() / "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (temp_.path() / "data").c_str(), 1);
    // The desktop's handlers start detached; adopt them so that they can be reaped here.
    ASSERT_EQ(prctl(PR_SET_CHILD_SUBREAPER, 1), 0);
  }

  void TearDown() override {
    app_.reset();
    platform_.reset();
    // Reap the desktop's handlers, which have ended by now (the web processes are the toolkit's).
    while (waitpid(-1, nullptr, WNOHANG) > 0) {
    }
  }

  // `config` names the Google endpoints the pages' policy lets them reach.
  void start(const e2e::TestPage& page, const RuntimeConfig& config = build_default_config()) {
    ASSERT_TRUE(page.ok());
    auto made = platform::make_gtk_platform();
    ASSERT_TRUE(made.ok()) << made.error();
    platform_ = std::move(made.value());
    StartupOptions o;
    o.runtime_directory = temp_.path() / "run";
    o.store_directory = temp_.path() / "store";
    o.config = config;
    o.build_context = [&page, config] {
      return build_app_context(AssetProvider(page.table()), config);
    };
    AppBuilder builder = assemble_app(o);
    builder.invoke_handler([this](App& app, const Invocation& invocation, Reply reply) {
      if (invocation.cmd != "report") return invoke_handler(app, invocation, std::move(reply));
      reports_.push_back(invocation.args);
      reply(json());
    });
    Result<AppContext> context = build_context_on_thread(o);
    ASSERT_TRUE(context.ok());
    Result<std::unique_ptr<App>> app = builder.build(*platform_, std::move(context.value()));
    ASSERT_TRUE(app.ok()) << app.error();
    app_ = std::move(app.value());
  }

  bool reported(const std::string& key) const { return count_reported(key) > 0; }

  long count_reported(const std::string& key) const {
    return std::count_if(reports_.begin(), reports_.end(),
                         [&](const json& report) { return report.contains(key); });
  }

  testing::TempDir temp_;
  fs::path home_;
  std::unique_ptr<platform::Platform> platform_;
  std::unique_ptr<App> app_;
  std::vector<json> reports_;
};

// The panel's page: a frame and two script navigations to the server, a fetch that shows the
// server is reachable from the page, and a link over the whole window for the person to click.
constexpr char kNavigationPage[] = R"HTML(<!doctype html><html><body style="margin:0">
<a href="@SERVER@/clicked" style="position:fixed;inset:0;display:block">afuera</a>
<script>
const host = window.__VINDLE_HOST__;
host.ready();
if (!location.search.includes("w=")) {
  const frame = document.createElement("iframe");
  frame.src = "@SERVER@/frame";
  frame.style = "position:fixed;left:0;top:0;width:1px;height:1px;border:0";
  document.body.appendChild(frame);
  window.open("@SERVER@/opened");
  fetch("@SERVER@/fetched").catch(() => {}).finally(() => {
    location.assign("@SERVER@/assigned");
    setTimeout(() => host.invoke("report", { ready: true }), 1000);
  });
}
</script></body></html>)HTML";

TEST_F(ProgramOnX11, OnlyALinkThePersonClicksLeavesThePage) {
  testing::FakeGoogle server;
  ASSERT_TRUE(server.running());
  // The desktop's browser for web addresses: adds each address it is given to a file.
  const fs::path opened = temp_.path() / "opened.txt";
  const fs::path handler = temp_.path() / "browser.sh";
  std::ofstream(handler) << "#!/bin/sh\nprintf '%s\\n' \"$@\" >> '" << opened.string() << "'\n";
  fs::permissions(handler, fs::perms::owner_all);
  std::ofstream(temp_.path() / "data/applications/vindle-test-browser.desktop")
      << "[Desktop Entry]\nType=Application\nName=Test\nExec=" << handler.string()
      << " %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n";
  std::ofstream(temp_.path() / "config/mimeapps.list")
      << "[Default Applications]\nx-scheme-handler/http=vindle-test-browser.desktop\n"
      << "x-scheme-handler/https=vindle-test-browser.desktop\n";

  std::string html = kNavigationPage;
  replace_all(html, "@SERVER@", server.url(""));
  e2e::TestPage page(html);
  RuntimeConfig config = build_default_config();
  config.google = server.endpoints();  // the fetch goes to an address the pages may reach
  start(page, config);
  ASSERT_NE(app_, nullptr);

  const std::string clicked = server.url("/clicked");
  ASSERT_TRUE(e2e::run_app_steps(
      *app_,
      {
          {[&] { return reported("ready"); },
           [&] {
             // Nothing has left the page yet.
             EXPECT_FALSE(fs::exists(opened));
             platform::Window* main = app_->window("main");
             const platform::Point at = main->outer_position().value();
             const platform::Size size = main->outer_size().value();
             const std::string click = "xdotool mousemove " +
                                       std::to_string(at.x + size.width / 2) + " " +
                                       std::to_string(at.y + size.height / 2) + " click 1";
             ASSERT_EQ(std::system(click.c_str()), 0);
           }},
          {[&] { return testing::read_text(opened).find(clicked) != std::string::npos; }, nullptr},
      }));
  EXPECT_EQ(testing::read_text(opened), clicked + "\n");
  // The server saw the page's fetch, and neither the frame, nor the scripts, nor the click.
  std::vector<std::string> paths;
  for (const json& request : server.requests()) paths.push_back(request.value("path", ""));
  EXPECT_EQ(paths, std::vector<std::string>{"/fetched"});
}

// The panel's page saves what the test sends it as a download, the way the data tab's exports do:
// a blob link with a download attribute, never attached to the page, clicked once.
constexpr char kDownloadPage[] = R"HTML(<!doctype html><html><body><script>
const host = window.__VINDLE_HOST__;
if (!location.search.includes("w=")) {
  host.listen("export", ({ name, text, type }) => {
    const url = URL.createObjectURL(new Blob([text], { type }));
    const link = document.createElement("a");
    link.href = url;
    link.download = name;
    link.click();
    setTimeout(() => URL.revokeObjectURL(url), 2000);
  });
  host.listen("download-saved", (payload) => host.invoke("report", { saved: payload }));
  host.listen("download-failed", (payload) => host.invoke("report", { failed: payload }));
  host.ready();
  host.invoke("report", { ready: true });
} else {
  host.ready();
}
</script></body></html>)HTML";

TEST_F(ProgramOnX11, BlobDownloadsLandInTheDownloadFolderAndAFailureIsTold) {
  const fs::path folder = home_ / "Descargas";
  const fs::path user_dirs = temp_.path() / "config/user-dirs.dirs";
  std::ofstream(user_dirs) << "XDG_DOWNLOAD_DIR=\"$HOME/Descargas\"\n";
  e2e::TestPage page(kDownloadPage);
  start(page);
  ASSERT_NE(app_, nullptr);

  auto save = [&](const std::string& name, const std::string& text) {
    app_->emit("export", {{"name", name}, {"text", text}, {"type", "application/json"}});
  };
  auto holds = [&](const std::string& name, const std::string& text) {
    return fs::exists(folder / name) && testing::read_text(folder / name) == text;
  };
  ASSERT_TRUE(e2e::run_app_steps(
      *app_, {
                 {[&] { return reported("ready"); }, [&] { save("vindle.json", R"({"n":1})"); }},
                 {[&] { return holds("vindle.json", R"({"n":1})"); },
                  [&] { save("vindle.json", R"({"n":2})"); }},
                 {[&] { return holds("vindle (2).json", R"({"n":2})"); },
                  [&] {
                    // The folder becomes a file: nothing can be saved there, not even by the
                    // superuser.
                    const fs::path blocked = home_ / "bloqueado";
                    std::ofstream(blocked) << "x";
                    std::ofstream(user_dirs) << "XDG_DOWNLOAD_DIR=\"$HOME/bloqueado\"\n";
                    save("vindle.md", "# Vindle\n");
                  }},
                 {[&] { return reported("failed") && count_reported("saved") == 2; }, nullptr},
             }));
  EXPECT_TRUE(holds("vindle.json", R"({"n":1})")) << "the first file is never replaced";
  std::vector<std::string> files;
  for (const auto& entry : fs::directory_iterator(folder)) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"vindle (2).json", "vindle.json"}));
  EXPECT_EQ(testing::read_text(home_ / "bloqueado"), "x");
  const json failed = {{"failed", {{"name", "vindle.md"}}}};
  EXPECT_EQ(std::count(reports_.begin(), reports_.end(), failed), 1);
  std::vector<json> saved;
  for (const json& report : reports_) {
    if (report.contains("saved")) saved.push_back(report["saved"]);
  }
  EXPECT_EQ(saved, (std::vector<json>{{{"name", "vindle.json"}, {"folder", folder.string()}},
                                      {{"name", "vindle (2).json"}, {"folder", folder.string()}}}));
}

// A script of the panel's page that wraps what a bridge call could pass its secrets through, then
// makes a call and tries every token it saw, from the page and from a frame of the same origin.
constexpr char kSnoopingPage[] = R"HTML(<!doctype html><html><body><script>
const host = window.__VINDLE_HOST__;
if (!location.search.includes("w=")) {
  const seen = [];
  const keep = (value) => { try { seen.push(typeof value === "string" ? value : stringify(value)); } catch {} };
  const stringify = JSON.stringify;
  JSON.stringify = function (...args) { keep(args[0]); return stringify.apply(this, args); };
  const assign = Object.assign;
  Object.assign = function (...args) { args.forEach(keep); return assign.apply(this, args); };
  const channelOf = (w) => w.webkit && w.webkit.messageHandlers && w.webkit.messageHandlers.vindle;
  const channel = channelOf(window);
  if (channel) {
    const post = channel.postMessage;
    channel.postMessage = function (text) { keep(text); return post.call(this, text); };
  }
  const dispatch = EventTarget.prototype.dispatchEvent;
  EventTarget.prototype.dispatchEvent = function (event) { keep(event.detail); return dispatch.call(this, event); };
  host.invoke("report", { probe: true }).then(() => {
    const tokens = [...new Set(seen.flatMap((text) => [...String(text).matchAll(/"token":"([^"]*)"/g)].map((m) => m[1])))];
    const frame = document.createElement("iframe");
    document.body.appendChild(frame);
    const inner = frame.contentWindow;
    const forge = (target, from) => {
      for (const token of tokens) {
        target.postMessage(`{"token":"${token}","type":"invoke","cmd":"report","args":{"forged":"${from}"}}`).catch(() => {});
      }
    };
    if (channel) forge(channel, "page");
    if (channelOf(inner)) forge(channelOf(inner), "frame");
    setTimeout(() => host.invoke("report", {
      snooped: {
        tokens: tokens.length,
        frameHost: typeof inner.__VINDLE_HOST__,
        frameChannel: Boolean(channelOf(inner)),
      },
    }), 500);
  });
}
host.ready();
</script></body></html>)HTML";

TEST_F(ProgramOnX11, APageScriptLearnsNoTokenAndAFrameHasNoChannel) {
  e2e::TestPage page(kSnoopingPage);
  start(page);
  ASSERT_NE(app_, nullptr);
  ASSERT_TRUE(e2e::run_app_steps(*app_, {{[&] { return reported("snooped"); }, nullptr}}));
  for (const json& report : reports_) {
    if (!report.contains("snooped")) continue;
    EXPECT_EQ(report["snooped"],
              json({{"tokens", 0}, {"frameHost", "undefined"}, {"frameChannel", false}}));
  }
  EXPECT_FALSE(reported("forged")) << "a forged message reached the program";
}

// The panel's page puts in place what a hostile note could carry, all of it pointing at a server
// that is not the configured Google, and reports what ran and what showed.
constexpr char kHostileNotePage[] = R"HTML(<!doctype html><html><body><script>
const host = window.__VINDLE_HOST__;
if (!location.search.includes("w=")) {
  window.ran = [];
  const note = document.createElement("div");
  note.innerHTML = `<p style="color: rgb(1, 2, 3)">nota</p><style>p.styled { margin-left: 7px }</style>
    <p class="styled">estilo</p>
    <img id="data" src="data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mNk+M9QDwADhgGAWjR9awAAAABJRU5ErkJggg==">
    <img src="@ELSEWHERE@/image" onerror="window.ran.push('handler')">
    <iframe src="@ELSEWHERE@/frame"></iframe>
    <object data="@ELSEWHERE@/object"></object>
    <base href="@ELSEWHERE@/">`;
  document.body.appendChild(note);
  const inline = document.createElement("script");
  inline.textContent = "window.ran.push('inline')";
  document.body.appendChild(inline);
  const remote = document.createElement("script");
  remote.src = "@ELSEWHERE@/script.js";
  document.body.appendChild(remote);
  try { eval("window.ran.push('eval')"); } catch {}
  fetch("@ELSEWHERE@/fetched").catch(() => {});
  fetch("@GOOGLE@/drive/v3/files").catch(() => {});
  setTimeout(() => {
    const data = document.getElementById("data");
    host.invoke("report", {
      note: {
        ran: window.ran,
        inlineStyle: getComputedStyle(note.querySelector("p")).color,
        styleElement: getComputedStyle(note.querySelector("p.styled")).marginLeft,
        dataImage: data.complete && data.naturalWidth === 1,
        base: document.baseURI,
      },
    });
  }, 1500);
}
host.ready();
</script></body></html>)HTML";

TEST_F(ProgramOnX11, WhatANoteCarriesNeitherRunsNorLeavesWhileGoogleAndStylesWork) {
  testing::FakeGoogle google;
  testing::FakeGoogle elsewhere;
  ASSERT_TRUE(google.running() && elsewhere.running());
  std::string html = kHostileNotePage;
  replace_all(html, "@ELSEWHERE@", elsewhere.url(""));
  replace_all(html, "@GOOGLE@", google.url(""));
  e2e::TestPage page(html);
  RuntimeConfig config = build_default_config();
  config.google = google.endpoints();
  start(page, config);
  ASSERT_NE(app_, nullptr);
  ASSERT_TRUE(e2e::run_app_steps(*app_, {{[&] { return reported("note"); }, nullptr}}));
  for (const json& report : reports_) {
    if (!report.contains("note")) continue;
    const json& note = report["note"];
    EXPECT_EQ(note["ran"], json::array());
    EXPECT_EQ(note["inlineStyle"], "rgb(1, 2, 3)");
    EXPECT_EQ(note["styleElement"], "7px");
    EXPECT_EQ(note["dataImage"], true);
    EXPECT_TRUE(note["base"].get<std::string>().starts_with("vindle://localhost/")) << note;
  }
  EXPECT_EQ(elsewhere.requests(), json::array());
  std::vector<std::string> paths;
  for (const json& request : google.requests()) paths.push_back(request.value("path", ""));
  EXPECT_EQ(paths, std::vector<std::string>{"/drive/v3/files"});
}

}  // namespace
}  // namespace vindle
