// The updater service as pages use it, on the simulated desktop, against the stand-in update
// server on 127.0.0.1 with a certificate authority and minisign keys made at test time. The
// executable it replaces is a small program in a temporary directory.
#include "framework/updater_service.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include "framework/process.h"
#include "framework/service_sim_app.h"
#include "framework/updater_fixture.h"

namespace vindle {
namespace {

using json = nlohmann::ordered_json;
using testing::read_bytes;
using testing::write_bytes;

// Exits with 1; tests compare the executable's bytes with this text to prove that a failure left
// it untouched.
constexpr const char* kOldProgram = "#!/bin/sh\nexit 1\n";

// Suite-level state: our key pair, which the updater is configured with, a foreign one, and the
// server over a root holding "updates". Each test gets its own directory with the executable.
class UpdaterServiceTest : public testing::SimApp {
 protected:
  static void SetUpTestSuite() {
    ours_ = std::make_unique<testing::SigningKey>();
    theirs_ = std::make_unique<testing::SigningKey>();
    ASSERT_TRUE(ours_->ok() && theirs_->ok()) << "minisign could not make a key pair";
    root_ = std::make_unique<testing::TempDir>();
    // publish() writes latest.json into this folder, so it has to exist before anything is
    // published.
    std::filesystem::create_directories(root_->path() / "updates");
    server_ = std::make_unique<testing::UpdateServer>(root_->path());
    ASSERT_TRUE(server_->running()) << "the update server did not start";
  }
  static void TearDownTestSuite() {
    server_.reset();
    root_.reset();
    theirs_.reset();
    ours_.reset();
  }

  // Each test starts from the old program with mode 0755, the mode the install test later expects
  // to see kept.
  void SetUp() override {
    write_bytes(executable_, kOldProgram);
    ASSERT_EQ(::chmod(executable_.c_str(), 0755), 0);
  }

  // A fresh application with the updater (over `config`) and the process service.
  void start_updater(UpdaterConfig config, UpdaterOptions options = {}) {
    // The previous application is destroyed before the simulated platform is replaced, and "main"
    // and "popup" are both readied so tests can call from either view.
    app_.reset();
    sim_ = platform::make_sim_platform();
    // Defaults to the fixture's executable unless a test points elsewhere, as the /proc row does.
    if (options.executable.empty()) options.executable = executable_;
    AppBuilder builder;
    builder.service(make_updater_service(std::move(config), std::move(options)))
        .service(make_process_service());
    start(std::move(builder));
    ready("main");
    ready("popup");
  }
  static UpdaterConfig configured() {
    return {server_->url("/updates/latest.json"), ours_->public_key(), server_->ca_file()};
  }

  // Publishes `bytes` as the package `name` and a manifest of `version` that offers it (fetched
  // with `query`) under `signature` (default: ours over the bytes, naming `name` and `version`).
  static void publish(const std::string& version, const std::string& name,
                      const std::string& bytes, const std::string& query = "",
                      std::optional<std::string> signature = std::nullopt) {
    // The package URL carries `query`, so server options such as hang or status act on the package
    // request alone.
    write_bytes(root_->path() / name, bytes);
    const json manifest = {
        {"version", version},
        {"notes", "Novedades de " + version},
        {"pub_date", "2025-06-01T10:00:00Z"},
        {"platforms",
         {{"linux-x86_64",
           {{"url", server_->url("/" + name + query)},
            {"signature", signature.value_or(ours_->sign(
                              bytes, false, testing::release_comment(name, version)))}}}}}};
    // Every publish overwrites the same latest.json, so the last publish is what the next check
    // sees.
    write_bytes(root_->path() / "updates" / "latest.json", manifest.dump());
  }

  // A check with the longest time the updater allows: a busy machine cannot run it out, and only
  // the rows about time limits meet one.
  Result<json> check() { return call("main", "updater.check", {{"timeoutMs", 300000}}); }

  // Invokes `cmd` from the page of `label` and lets the loop turn until the answer arrives.
  Result<json> call(const std::string& label, const std::string& cmd,
                    json args = json::object()) {
    // Sends, then turns the simulated loop until the answer lands or 10 minutes pass; with no
    // answer the result is the "<no answer>" failure.
    auto answer = send(label, cmd, std::move(args));
    const auto until = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    while (!*answer && std::chrono::steady_clock::now() < until) turn();
    if (!*answer) return Result<json>::failure("<no answer>");
    if (!(*answer)->ok()) return Result<json>::failure((*answer)->error());
    // The answer arrives as text; "null" parses to a null json, which is what the no-offer and
    // install checks compare with.
    return json::parse((*answer)->value());
  }
  std::shared_ptr<std::optional<Result<std::string>>> send(const std::string& label,
                                                           const std::string& cmd, json args) {
    // Shared so the callback can still fill it after send returns, and a test can later see that
    // it stayed empty.
    auto answer = std::make_shared<std::optional<Result<std::string>>>();
    sim_->page_message(label, json{{"type", "invoke"}, {"cmd", cmd}, {"args", args}}.dump(),
                       [answer](Result<std::string> r) { *answer = std::move(r); });
    return answer;
  }
  void turn() {
    sim_->run_pending();
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }

  std::vector<json> progress(const std::string& label) const {
    std::vector<json> out;
    for (const auto& [event, payload] : sim_->page_events(label)) {
      if (event == "updater:progress") out.push_back(json::parse(payload));
    }
    return out;
  }

  // For example program(42, 10) is "#!/bin/sh\nexit 42\n" (18 bytes) plus ten '#', 28 bytes in
  // all; the padding sets the size.
  static std::string program(int code, size_t padding) {
    return "#!/bin/sh\nexit " + std::to_string(code) + "\n" + std::string(padding, '#');
  }

  static inline std::unique_ptr<testing::SigningKey> ours_;
  static inline std::unique_ptr<testing::SigningKey> theirs_;
  static inline std::unique_ptr<testing::TempDir> root_;
  static inline std::unique_ptr<testing::UpdateServer> server_;
  testing::TempDir dir_;
  const std::string executable_ = (dir_.path() / "vindle").string();
};

// Three ways to lack configuration: all empty, no key, no endpoint. Every command, including
// download and install before any check, must give NOT_CONFIGURED, so this test comes before any
// other state of the updater.
TEST_F(UpdaterServiceTest, WithoutEndpointAndKeyEveryOperationSaysItIsNotConfigured) {
  const UpdaterConfig configs[] = {
      {},
      {server_->url("/updates/latest.json"), "", ""},
      {"", ours_->public_key(), ""},
  };
  for (const UpdaterConfig& config : configs) {
    start_updater(config);
    for (const char* cmd : {"updater.check", "updater.download", "updater.install",
                            "updater.download_and_install"}) {
      const Result<json> answer = call("main", cmd, {{"timeoutMs", 20000}});
      ASSERT_FALSE(answer.ok()) << cmd;
      EXPECT_EQ(answer.error(),
                "UPDATER_NOT_CONFIGURED: esta copia de Vindle no tiene configuradas las "
                "actualizaciones")
          << cmd;
    }
  }
}

TEST_F(UpdaterServiceTest, AnInvalidConfigurationIsAnErrorOfItsOwn) {
  const std::string key = ours_->public_key();
  // Each row breaks one part of an otherwise working configuration; the second field is a piece of
  // text the error must contain.
  const std::pair<UpdaterConfig, std::string> rows[] = {
      {{"http://127.0.0.1/updates/latest.json", key, ""}, "https://"},
      {{server_->url("/latest.json"), key, ""}, "https://"},
      {{server_->url("/updates/latest.json?x=1"), key, ""}, "https://"},
      {{server_->url("/updates/latest.json"), "RWQ=", ""}, "la clave pública"},
  };
  for (const auto& [config, detail] : rows) {
    start_updater(config);
    const Result<json> answer = check();
    ASSERT_FALSE(answer.ok()) << config.endpoint;
    EXPECT_TRUE(answer.error().starts_with(
        "UPDATER_BAD_CONFIGURATION: la configuración de actualizaciones no es válida: "))
        << answer.error();
    EXPECT_NE(answer.error().find(detail), std::string::npos) << answer.error();
  }
}

TEST_F(UpdaterServiceTest, CheckAnswersNullOrTheNewerVersion) {
  start_updater(configured());
  // A download before any check has no offer to fetch.
  EXPECT_EQ(call("main", "updater.download").error(),
            "UPDATER_NO_OFFER: no hay ninguna actualización para descargar: buscá actualizaciones "
            "primero");

  // Publishing the current version yields a null answer.
  publish("0.1.5", "same", program(42, 10));
  EXPECT_EQ(check().value(), json());

  publish("0.2.0", "next", program(42, 10));
  // A newer version answers with version, date, and the notes under "body".
  EXPECT_EQ(check().value(),
            (json{{"version", "0.2.0"},
                  {"date", "2025-06-01T10:00:00Z"},
                  {"body", "Novedades de 0.2.0"}}));
  // After a check but before a download there is nothing to install.
  EXPECT_EQ(call("main", "updater.install").error(),
            "UPDATER_NOTHING_DOWNLOADED: no hay ninguna actualización descargada para instalar");

  write_bytes(root_->path() / "updates" / "latest.json", "{\"version\": 3}");
  EXPECT_TRUE(
      check()
          .error()
          .starts_with("UPDATER_BAD_MANIFEST: el manifiesto de actualización no es válido: "));
  std::filesystem::remove(root_->path() / "updates" / "latest.json");
  // Failures pass through with the step ("no se pudo buscar actualizaciones: ") put after the
  // code.
  EXPECT_EQ(check().error(),
            "UPDATER_HTTP_STATUS: no se pudo buscar actualizaciones: el servidor respondió 404");
  // A timeoutMs that is not a number is refused as a bad request naming the argument.
  EXPECT_TRUE(
      call("main", "updater.check", {{"timeoutMs", "pronto"}})
          .error()
          .starts_with("UPDATER_BAD_REQUEST: invalid args for updater.check: \"timeoutMs\""));
}

TEST_F(UpdaterServiceTest, DownloadsWithProgressInstallsAndRestarts) {
  const std::string package = program(42, 300000);
  publish("0.2.0", "vindle-0.2.0", package);
  start_updater(configured());

  ASSERT_TRUE(check().ok());
  const Result<json> installed = call("main", "updater.download_and_install");
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(installed.value(), json());

  const std::vector<json> events = progress("main");
  ASSERT_GE(events.size(), 2u);
  // The first event is the start, with chunk length 0 and the full size; the chunk lengths then
  // add up to that size.
  EXPECT_EQ(events.front(), (json{{"chunkLength", 0}, {"contentLength", package.size()}}));
  size_t received = 0;
  for (const json& e : events) {
    received += e["chunkLength"].get<size_t>();
    EXPECT_EQ(e["contentLength"], package.size());
  }
  EXPECT_EQ(received, package.size());
  // Only the view that called receives progress; "popup" gets none.
  EXPECT_TRUE(progress("popup").empty()) << "progress goes to the calling view only";

  EXPECT_EQ(read_bytes(executable_), package);
  EXPECT_EQ(testing::run_quietly({"/bin/sh", executable_}), 42);
  struct stat info {};
  ASSERT_EQ(::stat(executable_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0755u);

  // Restart leaves the exit code at 0 and a restart pending.
  ASSERT_TRUE(call("main", "process.restart").ok());
  EXPECT_EQ(sim_->exit_code(), 0);
  EXPECT_TRUE(restart_pending());
}

TEST_F(UpdaterServiceTest, DownloadAloneLeavesTheExecutableUntilInstall) {
  const std::string package = program(7, 5000);
  // Served without Content-Length, so every progress event has a null contentLength.
  publish("1.0.0-rc.1", "rc", package, "?length=none");
  start_updater(configured());
  ASSERT_TRUE(check().ok());

  ASSERT_TRUE(call("main", "updater.download").ok());
  EXPECT_EQ(read_bytes(executable_), kOldProgram);
  const std::vector<json> events = progress("main");
  ASSERT_FALSE(events.empty());
  for (const json& e : events) EXPECT_TRUE(e["contentLength"].is_null()) << e;

  const Result<json> installed = call("main", "updater.install");
  ASSERT_TRUE(installed.ok()) << installed.error();
  EXPECT_EQ(read_bytes(executable_), package);
  // A second install fails, so the downloaded package is not kept once it is installed.
  EXPECT_EQ(call("main", "updater.install").error(),
            "UPDATER_NOTHING_DOWNLOADED: no hay ninguna actualización descargada para instalar");
}

TEST_F(UpdaterServiceTest, OnlyAVerifiedPackageIsEverInstalled) {
  UpdaterOptions options;
  // A cap of 100000: program(42, 50000) fits and program(42, 150000) does not.
  options.limits.max_package_bytes = 100000;
  start_updater(configured(), options);

  const std::string package = program(42, 50000);
  std::string flipped = package;
  // Changes one byte inside the padding while keeping the size, so only the signature check can
  // notice it.
  flipped[30000] ^= 0x20;
  struct Row {
    const char* name;
    std::string served;
    std::string query;
    std::string signature;
    std::string error;  // the start of the answer
  };
  const std::string refused = "UPDATER_BAD_SIGNATURE: la actualización no pasó la verificación: ";
  const auto signed_as = [&](const testing::SigningKey& key, const std::string& file,
                             const std::string& version) {
    return key.sign(package, false, testing::release_comment(file, version));
  };
  const std::string proper = signed_as(*ours_, "package", "0.3.0");
  // An empty signature lets publish() sign the served bytes with our key for the right file and
  // version, so those rows fail for another reason.
  const Row rows[] = {
      {"signed with another key", package, "", signed_as(*theirs_, "package", "0.3.0"),
       refused + "la actualización está firmada con otra clave"},
      {"one flipped byte", flipped, "", proper,
       refused + "la firma no corresponde al paquete descargado"},
      {"truncated", package.substr(0, 40000), "", proper,
       refused + "la firma no corresponde al paquete descargado"},
      // Our own signature over these very bytes, but of an older release offered as 0.3.0.
      {"signed for an older release", package, "", signed_as(*ours_, "package", "0.1.4"),
       refused + "la firma es de la versión 0.1.4, no de la 0.3.0 que se ofrece"},
      {"signed as another file", package, "", signed_as(*ours_, "vindle-0.1.4", "0.3.0"),
       refused + "la firma es del archivo vindle-0.1.4, no de package"},
      {"signed without naming what", package, "", ours_->sign(package),
       refused + "la firma no dice qué versión y qué archivo firma"},
      {"larger than the cap", program(42, 150000), "", "",
       "UPDATER_TOO_LARGE: no se pudo descargar la actualización: el archivo supera el tamaño "
       "máximo permitido"},
      {"gone from the server", package, "?status=404", "",
       "UPDATER_HTTP_STATUS: no se pudo descargar la actualización: el servidor respondió 404"},
      {"redirected to http", package, "?redirect=http://127.0.0.1:9/package", "",
       "UPDATER_NOT_HTTPS: no se pudo descargar la actualización: solo se aceptan direcciones "
       "https"},
  };
  // Each row republishes and checks again, and after its failure nothing must be held for install.
  for (const Row& row : rows) {
    publish("0.3.0", "package", row.served, row.query,
            row.signature.empty() ? std::nullopt : std::optional(row.signature));
    ASSERT_TRUE(check().ok()) << row.name;
    const Result<json> answer = call("main", "updater.download_and_install");
    ASSERT_FALSE(answer.ok()) << row.name;
    EXPECT_TRUE(answer.error().starts_with(row.error)) << row.name << ": " << answer.error();
    EXPECT_EQ(read_bytes(executable_), kOldProgram) << row.name;
    EXPECT_EQ(call("main", "updater.install").error(),
              "UPDATER_NOTHING_DOWNLOADED: no hay ninguna actualización descargada para instalar")
        << row.name;
  }
}

// The server sends the start of the package and then nothing, for ever: only the package's time
// limit can end the download.
TEST_F(UpdaterServiceTest, APackageThatOutlastsItsTimeLimitIsToldAsTimedOut) {
  // The check allows 300000 ms, so only the 2-second package limit can end the hanging download.
  publish("0.3.0", "package", program(42, 50000), "?hang=1");
  UpdaterOptions options;
  options.limits.package_time_limit = std::chrono::seconds(2);
  start_updater(configured(), options);
  ASSERT_TRUE(check().ok());
  const Result<json> answer = call("main", "updater.download_and_install");
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().starts_with(
      "UPDATER_TIMED_OUT: no se pudo descargar la actualización: se agotó el tiempo de espera"))
      << answer.error();
  EXPECT_EQ(read_bytes(executable_), kOldProgram);
}

TEST_F(UpdaterServiceTest, AnExecutableThatCannotBeReplacedIsToldBeforeDownloading) {
  // The package hangs, so a download that had started would stall; the error and the empty
  // progress show the check comes before any transfer.
  publish("0.2.0", "next", program(42, 10), "?hang=1");
  UpdaterOptions options;
  options.executable = "/proc/version";  // nobody can make a file beside it
  start_updater(configured(), options);
  ASSERT_TRUE(check().ok());
  const Result<json> answer = call("main", "updater.download_and_install");
  ASSERT_FALSE(answer.ok());
  EXPECT_TRUE(answer.error().starts_with(
      "UPDATER_NOT_REPLACEABLE: no se puede instalar la actualización: no se puede escribir en la "
      "carpeta del programa (/proc)"))
      << answer.error();
  EXPECT_TRUE(progress("main").empty());
}

// The download below would hang for the whole time limit; destroying the application must cancel
// it rather than wait (else the test times out).
TEST_F(UpdaterServiceTest, RunsOneOperationAtATimeAndQuittingCancelsADownload) {
  publish("0.2.0", "next", program(42, 100000), "?hang=1");
  start_updater(configured());
  ASSERT_TRUE(check().ok());

  // Sent without waiting; the loop turns until the first progress event shows the download is in
  // flight.
  const auto download = send("main", "updater.download_and_install", json::object());
  while (progress("main").empty()) turn();
  // A second operation is refused as busy, whether it comes from the same view or another one.
  EXPECT_EQ(check().error(),
            "UPDATER_BUSY: ya hay una operación de actualización en curso");
  EXPECT_EQ(call("popup", "updater.install").error(),
            "UPDATER_BUSY: ya hay una operación de actualización en curso");

  // Destroying the application must end the download without ever answering it, and the old
  // executable stays.
  app_.reset();
  sim_->run_pending();
  EXPECT_FALSE(download->has_value()) << "an answer after the application ended";
  EXPECT_EQ(read_bytes(executable_), kOldProgram);
}

}  // namespace
}  // namespace vindle
