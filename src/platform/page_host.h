// PageHost: what a backend's web views ask of the program above the seam.
//
// A backend hosts one web view per window. It serves every request of the `vindle://localhost/`
// scheme through serve(), hands each bridge message of a page to on_message(), passes the links a
// person clicked out of our scheme to open_external() (platform/navigation.h decides which) and
// saves the pages' downloads itself (platform/downloads.h), telling download_saved() where each
// one went and download_failed() when one could not be saved. The backend guarantees that messages come only from the top frame of one of
// its own views while that view shows our scheme; the program above the seam decides what the
// message means.
//
// Thread rules: every callback runs on the main thread. A reply may be called later (after the
// callback returned) but must be called exactly once, on the main thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/result.h"

namespace vindle::platform {

// One served file: its bytes and the values of its Content-Type and Content-Security-Policy
// headers (empty policy: no such header).
struct PageAsset {
  std::vector<unsigned char> bytes;
  std::string content_type;
  std::string content_security_policy;
};

// The value one bridge message is answered with. A kJson answer is JSON text that the backend
// reads into the page's value; a kText answer is valid UTF-8 (NULs allowed) that reaches the page
// as a string as it stands, so a text of megabytes is neither escaped here nor parsed again by the
// page's engine.
struct PageAnswer {
  enum class Kind { kJson, kText };

  static PageAnswer json(std::string json_text) { return {Kind::kJson, std::move(json_text)}; }
  static PageAnswer text(std::string utf8) { return {Kind::kText, std::move(utf8)}; }

  Kind kind = Kind::kJson;
  std::string content;
};

// The answer to one bridge message, or an error text that the page's promise rejects with
// unchanged.
using PageReply = std::function<void(Result<PageAnswer>)>;

class PageHost {
 public:
  virtual ~PageHost() = default;

  // `path` is the request path without scheme and host, starting with "/"; it may carry a query
  // string. nullopt answers "not found".
  virtual std::optional<PageAsset> serve(std::string_view path) = 0;

  // `body` is the JSON text the page posted: {"type":"invoke","cmd":...,"args":{...}},
  // {"type":"ready"}, or {"type":"listen"|"unlisten","event":...} when the page's first listener
  // of an event comes or its last one goes. `label` names the sending view's window.
  virtual void on_message(std::string_view label, std::string body, PageReply reply) = 0;

  // The view of `label` started loading a new document: what it was told before is gone, and it
  // must say ready() again before events reach it.
  virtual void on_page_started(std::string_view label) = 0;

  // The view of `label` finished loading its document.
  virtual void on_page_loaded(std::string_view label) = 0;

  // A person clicked a link to `url` outside our scheme; the navigation was cancelled so the
  // system opener can take it. Only http, https, mailto and tel addresses arrive here.
  virtual void open_external(std::string url) = 0;

  // A download that the page of `label` started is saved, whole, as the file `path` (its name is
  // the page's or a numbered variant of it).
  virtual void download_saved(std::string_view label, std::string path) = 0;

  // A download that the page of `label` started could not be saved; `name` is the file name the
  // page asked for. Nothing of it is left in the download folder.
  virtual void download_failed(std::string_view label, std::string name) = 0;
};

}  // namespace vindle::platform
