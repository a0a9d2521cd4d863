// The updater's HTTPS transport against the stand-in update server on 127.0.0.1.
#include "framework/updater_download.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>
#include <string>
#include <thread>
#include <vector>

#include "framework/test_dirs.h"
#include "framework/updater_fixture.h"

namespace vindle {
namespace {

using std::chrono::milliseconds;

// Shared fixture: one update server and one 100000-byte package serve the whole suite from static
// members, while gtest builds a fresh object for each test, so each test gets its own cancel token
// and progress records.
class UpdaterDownload : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    root_ = std::make_unique<testing::TempDir>();
    body_ = std::string(100000, 'v');
    // The package is written before the server starts, so "/package" resolves to body_ from the
    // first request.
    testing::write_bytes(root_->path() / "package", body_);
    server_ = std::make_unique<testing::UpdateServer>(root_->path());
    ASSERT_TRUE(server_->running()) << "the update server did not start";
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
  }

  // Builds a request that trusts the server's own authority. Its progress callback captures this,
  // so a request must not outlive the fixture object that made it.
  FetchRequest request(const std::string& path) {
    FetchRequest r;
    r.url = server_->url(path);
    r.extra_ca_file = server_->ca_file();
    // The cap equals the body exactly, so all 100000 bytes fit, and the "too large" rows only need
    // to lower it by one.
    r.limits.max_bytes = body_.size();
    // Out of reach of a busy machine: only the rows about the time limit meet it, against a
    // server that stalls for ever.
    r.limits.time_limit = std::chrono::minutes(10);
    // Records every callback in order, so a test can check both the sum of the chunk lengths and
    // each announced total.
    r.progress = [this](size_t chunk, std::optional<std::uint64_t> total) {
      chunks_.push_back(chunk);
      totals_.push_back(total);
    };
    return r;
  }

  // Every fetch in a test shares cancel_, so once it is cancelled each later fetch in the same
  // test fails as well.
  Result<std::string> fetch(const FetchRequest& r) { return fetch_https(r, cancel_); }

  static inline std::unique_ptr<testing::TempDir> root_;
  static inline std::unique_ptr<testing::UpdateServer> server_;
  static inline std::string body_;
  TransferCancel cancel_;
  std::vector<size_t> chunks_;
  std::vector<std::optional<std::uint64_t>> totals_;
};

// Covers a plain body, one without Content-Length, a redirect and five hops; each must arrive
// whole.
TEST_F(UpdaterDownload, FetchesTheWholeBodyWithProgress) {
  for (const char* path : {"/package", "/package?length=none", "/elsewhere?redirect=/package",
                           "/package?hops=5"}) {
    // The records accumulate across paths within one test, so they are cleared before each fetch.
    chunks_.clear();
    totals_.clear();
    const Result<std::string> body = fetch(request(path));
    ASSERT_TRUE(body.ok()) << path << ": " << body.error();
    EXPECT_EQ(body.value(), body_) << path;
    // At least two calls: the zero-length start plus at least one data chunk.
    ASSERT_GE(chunks_.size(), 2u) << path;
    EXPECT_EQ(chunks_.front(), 0u) << path << ": the start comes first";
    EXPECT_EQ(std::accumulate(chunks_.begin(), chunks_.end(), size_t{0}), body_.size()) << path;
    // With length=none the total stays unknown in every callback; otherwise every callback,
    // redirects included, announces 100000.
    const std::optional<std::uint64_t> announced =
        std::string_view(path).ends_with("length=none") ? std::nullopt
                                                        : std::optional<std::uint64_t>(body_.size());
    for (const auto& total : totals_) EXPECT_EQ(total, announced) << path;
  }
}

// Each failure is told by its own cause; only nobody listening is a lack of connection.
TEST_F(UpdaterDownload, EachFailureIsToldByItsOwnCause) {
  struct Row {
    const char* name;
    FetchRequest request;
    std::string error;  // the start of the error text
  };
  // Each variant copies a working request and changes one field, so a failure points at that field
  // alone.
  FetchRequest untrusted = request("/package");
  untrusted.extra_ca_file.clear();
  FetchRequest no_ca_file = request("/package");
  no_ca_file.extra_ca_file = root_->path() / "missing.pem";
  FetchRequest plain = request("/package");
  // Nothing listens on port 1, as the "nobody" row shows, yet this row expects UPDATER_NOT_HTTPS
  // and not UPDATER_OFFLINE, so the scheme is judged regardless of the connection.
  plain.url = "http://127.0.0.1:1/package";
  FetchRequest nobody = request("/package");
  nobody.url = "https://127.0.0.1:1/package";
  FetchRequest too_large = request("/package");
  // The cap becomes 99999, one below the announced 100000; the error text names that cap.
  too_large.limits.max_bytes = body_.size() - 1;
  FetchRequest too_large_unannounced = request("/package?length=none");
  // Without Content-Length the cap can only be met by counting the bytes as they arrive.
  too_large_unannounced.limits.max_bytes = body_.size() - 1;
  FetchRequest slow = request("/package?hang=1");
  // Only 1500 ms in total against a server that hangs.
  slow.limits.time_limit = milliseconds(1500);
  FetchRequest stalled = request("/package?hang=1");
  // The total limit stays at 10 minutes, so only falling below 1000 bytes per second for one
  // second can end this transfer.
  stalled.limits.stall_bytes_per_second = 1000;
  stalled.limits.stall_time = std::chrono::seconds(1);
  const Row rows[] = {
      {"untrusted certificate", untrusted,
       "UPDATER_UNTRUSTED_SERVER: el certificado del servidor no es de confianza"},
      {"missing authority file", no_ca_file,
       "UPDATER_CERTIFICATE_FILE: no se pudo leer el archivo de certificados"},
      {"plain http", plain, "UPDATER_NOT_HTTPS: solo se aceptan direcciones https"},
      {"not found", request("/nothing-here"), "UPDATER_HTTP_STATUS: el servidor respondió 404"},
      {"server error", request("/package?status=503"),
       "UPDATER_HTTP_STATUS: el servidor respondió 503"},
      {"announced too large", too_large,
       "UPDATER_TOO_LARGE: el archivo supera el tamaño máximo permitido (99999 bytes)"},
      {"too large without a length", too_large_unannounced,
       "UPDATER_TOO_LARGE: el archivo supera el tamaño máximo permitido (99999 bytes)"},
      {"longer than the time limit", slow, "UPDATER_TIMED_OUT: se agotó el tiempo de espera"},
      {"stalled", stalled, "UPDATER_TIMED_OUT: se agotó el tiempo de espera"},
      {"nobody listening", nobody, "UPDATER_OFFLINE: "},
      {"redirected to http", request("/package?redirect=http://127.0.0.1:1/package"),
       "UPDATER_NOT_HTTPS: solo se aceptan direcciones https"},
      {"shorter than its Content-Length", request("/package?short=60000"),
       "UPDATER_INCOMPLETE: el archivo llegó incompleto"},
      {"more than five redirects", request("/package?hops=6"),
       "UPDATER_TOO_MANY_REDIRECTS: el servidor redirigió el pedido más de 5 veces"},
  };
  // Errors are compared by prefix, so detail after it, as the OFFLINE row expects, is allowed.
  for (const Row& row : rows) {
    const Result<std::string> body = fetch(row.request);
    ASSERT_FALSE(body.ok()) << row.name;
    EXPECT_TRUE(body.error().starts_with(row.error)) << row.name << ": " << body.error();
  }
}

// Without the cancel, the transfer would hang for its whole time limit and the test would time out.
TEST_F(UpdaterDownload, ACancelEndsATransferInFlightAndEveryLaterOne) {
  FetchRequest hanging = request("/package?hang=1");
  hanging.limits.time_limit = std::chrono::minutes(10);
  // Set by the first progress call, so the cancel only comes once the transfer is in flight.
  std::atomic<bool> started{false};
  hanging.progress = [&](size_t, std::optional<std::uint64_t>) { started = true; };
  // Polls every 5 ms; the thread holds references to locals, so it is joined before they go.
  std::thread canceller([&] {
    while (!started) std::this_thread::sleep_for(milliseconds(5));
    cancel_.cancel();
  });
  const Result<std::string> body = fetch(hanging);
  canceller.join();
  ASSERT_FALSE(body.ok());
  EXPECT_EQ(body.error(), "UPDATER_CANCELLED: la descarga se canceló");

  // A fresh request to a healthy path still fails as cancelled: the cancel outlasts the transfer
  // it ended.
  const Result<std::string> later = fetch(request("/package"));
  ASSERT_FALSE(later.ok());
  EXPECT_EQ(later.error(), "UPDATER_CANCELLED: la descarga se canceló");
}

}  // namespace
}  // namespace vindle
