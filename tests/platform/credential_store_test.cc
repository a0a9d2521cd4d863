// The credential store contract, against the simulated store always and against libsecret with
// the real gnome-keyring when a D-Bus session is there.
#include "platform/credential_store.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "platform/gtk/gtk_platform.h"
#include "platform/gtk/keyring.h"
#include "platform/sim/credential_store_sim.h"

namespace vindle::platform {
namespace {

enum class Backend { kSim, kLibsecret };

// Each contract test runs once per backend; the libsecret run is skipped without a session bus,
// which leaves store_ null.
class CredentialStoreContract : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    if (GetParam() == Backend::kLibsecret) {
      if (!testing::has_session_bus()) GTEST_SKIP() << testing::kNoSessionBus;
      store_ = make_libsecret_credential_store();
    } else {
      store_ = make_sim_credential_store();
    }
    address_ = testing::private_address("contract");
  }
  void TearDown() override {
    // The null check covers the skipped run, and deleting here removes the item even when a test
    // stopped early; the result is ignored.
    if (store_) static_cast<void>(store_->delete_secret(address_));
  }

  std::unique_ptr<CredentialStore> store_;
  SecretAddress address_;
};

TEST_P(CredentialStoreContract, WritesReplacesReadsAndDeletes) {
  Result<std::string> absent = store_->read_secret(address_);
  ASSERT_FALSE(absent.ok());
  // A missing secret is an error with this fixed text, while deleting a missing secret succeeds.
  EXPECT_EQ(absent.error(), "No hay ninguna credencial guardada.");
  EXPECT_TRUE(store_->delete_secret(address_).ok()) << "deleting nothing succeeds";

  ASSERT_TRUE(store_->write_secret(address_, "1//first ñ").ok());
  // The second write replaces the first, and the non-ASCII "ñ" must survive the round trip
  // unchanged.
  ASSERT_TRUE(store_->write_secret(address_, "1//second ñ").ok());
  Result<std::string> read = store_->read_secret(address_);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), "1//second ñ");

  // Same service with another user is a separate item, so nothing may be read there.
  const SecretAddress other{address_.service, "someone-else"};
  EXPECT_FALSE(store_->read_secret(other).ok()) << "the user is part of the address";

  ASSERT_TRUE(store_->delete_secret(address_).ok());
  EXPECT_FALSE(store_->read_secret(address_).ok());
}

TEST_P(CredentialStoreContract, KeepsAnEmptySecret) {
  // An empty secret must come back as an empty value, not as an absent item.
  ASSERT_TRUE(store_->write_secret(address_, "").ok());
  Result<std::string> read = store_->read_secret(address_);
  ASSERT_TRUE(read.ok()) << read.error();
  EXPECT_EQ(read.value(), "");
}

INSTANTIATE_TEST_SUITE_P(Backends, CredentialStoreContract,
                         ::testing::Values(Backend::kSim, Backend::kLibsecret),
                         [](const auto& info) {
                           // The generator gives the two runs the readable suffixes Sim and
                           // Libsecret.
                           return info.param == Backend::kSim ? "Sim" : "Libsecret";
                         });

// What other keyring tools see of the item: its label and attributes.
TEST(LibsecretCredentialStore, StoresTheItemUnderItsLabelAndAttributes) {
  if (!testing::has_session_bus()) GTEST_SKIP() << testing::kNoSessionBus;
  const auto store = make_libsecret_credential_store();
  const SecretAddress address = testing::private_address("label");
  ASSERT_TRUE(store->write_secret(address, "1//visible").ok());
  // secret-tool lists the item with its attributes; 2>&1 folds its errors into the listing, which
  // the first check prints on failure.
  const std::string command =
      "secret-tool search --all service '" + address.service + "' user '" + address.user + "' 2>&1";
  std::string listing;
  // If the tool cannot be started, the listing stays empty and every check below fails.
  if (FILE* tool = ::popen(command.c_str(), "r")) {
    char buffer[512];
    while (std::fgets(buffer, sizeof buffer, tool) != nullptr) listing += buffer;
    ::pclose(tool);
  }
  // The listing is already captured, so the item can be removed before the checks.
  static_cast<void>(store->delete_secret(address));
  // The label is "google-refresh-token." followed by the service, and searching by address.user
  // finds a user attribute of google-refresh-token.
  EXPECT_NE(listing.find("label = google-refresh-token." + address.service + "\n"),
            std::string::npos)
      << listing;
  EXPECT_NE(listing.find("attribute.service = " + address.service + "\n"), std::string::npos);
  EXPECT_NE(listing.find("attribute.user = google-refresh-token\n"), std::string::npos);
  EXPECT_NE(listing.find("secret = 1//visible\n"), std::string::npos);
}

TEST(SimCredentialStore, InjectsFaultsAndLogsCallsWithoutSecrets) {
  auto store = make_sim_credential_store();
  const SecretAddress address{"s", "u"};
  store->fail_next_write("bloqueado");
  // A queued write fault fails only the next write, while set_unavailable fails every call until
  // it is cleared with nullopt.
  EXPECT_EQ(store->write_secret(address, "secret").error(), "bloqueado");
  EXPECT_TRUE(store->write_secret(address, "secret").ok()) << "a fault fires once";
  store->set_unavailable("sin llavero");
  EXPECT_EQ(store->read_secret(address).error(), "sin llavero");
  EXPECT_EQ(store->delete_secret(address).error(), "sin llavero");
  store->set_unavailable(std::nullopt);
  EXPECT_EQ(store->read_secret(address).value(), "secret");
  // All five calls are logged, including the failed write and both calls made while unavailable,
  // each as operation, service and user with no secret.
  EXPECT_EQ(store->calls(), (std::vector<std::string>{"write s u", "write s u", "read s u",
                                                      "delete s u", "read s u"}));
}

}  // namespace
}  // namespace vindle::platform
