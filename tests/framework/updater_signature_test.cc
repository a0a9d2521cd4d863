// Keys and signatures are made by minisign at test time; nothing secret is kept in the tree.
#include "framework/updater_signature.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "framework/updater_fixture.h"

namespace vindle {
namespace {

using testing::from_base64;
using testing::release_comment;
using testing::SigningKey;
using testing::to_base64;

// Every test in the suite shares two minisign key pairs and one random package, made once in
// SetUpTestSuite: ours_ signs what must pass, and theirs_ is the signer that must be refused.
class UpdaterSignature : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // libsodium has to be initialised before randombytes_buf below. sodium_init returns a negative
    // value only on failure, and returns 1 when it was already initialised, which also passes.
    ASSERT_GE(sodium_init(), 0);
    ours_ = std::make_unique<SigningKey>();
    theirs_ = std::make_unique<SigningKey>();
    ASSERT_TRUE(ours_->ok() && theirs_->ok()) << "minisign could not make a key pair";
    // The package is 70000 zero bytes overwritten with random bytes, so each run signs different
    // content and no expected result can depend on fixed data.
    package_ = std::string(70000, '\0');
    randombytes_buf(package_.data(), package_.size());
  }
  static void TearDownTestSuite() {
    ours_.reset();
    theirs_.reset();
  }

  static MinisignKey our_key() {
    // If parsing fails, the test records a non-fatal failure and gets an empty MinisignKey, so the
    // caller's verification fails instead of reading the value of an error Result.
    Result<MinisignKey> key = parse_minisign_public_key(ours_->public_key());
    EXPECT_TRUE(key.ok()) << key.error();
    return key.ok() ? key.value() : MinisignKey{};
  }

  // Line `index` (0 to 3) of the signature file of `signature`, as its offset and length.
  static std::pair<size_t, size_t> span(const std::string& file, int index) {
    // start moves one past the index-th newline. For "u\nsig\nt\n" and index 1, start becomes 2
    // and the next newline is at 5, so the span is {2, 3}, which is "sig". If the line has no
    // newline, length becomes npos - start, and substr or replace stop at the end of the string.
    size_t start = 0;
    for (int i = 0; i < index; ++i) start = file.find('\n', start) + 1;
    return {start, file.find('\n', start) - start};
  }
  static std::string line_of(const std::string& signature, int index) {
    // The signature travels as base64 of the whole signature file, so lines can only be counted
    // after decoding.
    const std::string file = from_base64(signature);
    const auto [start, length] = span(file, index);
    return file.substr(start, length);
  }
  // `signature` with line `index` passed through `edit`.
  template <typename Edit>
  static std::string edit_line(const std::string& signature, int index, Edit edit) {
    std::string file = from_base64(signature);
    const auto [start, length] = span(file, index);
    // Only the line's own bytes are replaced, so its newline and the other lines stay as they
    // were. The file is re-encoded because verify_minisign_signature takes the base64 form, as the
    // "the .minisig text itself" row shows.
    file.replace(start, length, edit(file.substr(start, length)));
    return to_base64(file);
  }

  // These are static so SetUpTestSuite can fill them once. The keys are released in
  // TearDownTestSuite, while package_ lives until the program ends.
  static inline std::unique_ptr<SigningKey> ours_;
  static inline std::unique_ptr<SigningKey> theirs_;
  static inline std::string package_;
};

TEST_F(UpdaterSignature, ReadsBothFormsOfThePublicKey) {
  const Result<MinisignKey> from_file = parse_minisign_public_key(ours_->public_key());
  // The bare key line needs its own trailing newline, and both parses must give the same id and
  // key.
  const Result<MinisignKey> from_line = parse_minisign_public_key(ours_->key_line() + "\n");
  ASSERT_TRUE(from_file.ok()) << from_file.error();
  ASSERT_TRUE(from_line.ok()) << from_line.error();
  EXPECT_EQ(from_file.value().id, from_line.value().id);
  EXPECT_EQ(from_file.value().key, from_line.value().key);

  const std::string line = ours_->key_line();
  const std::string raw = from_base64(line);
  // Each input must fail with the same message: empty text, text that is not base64, and base64 of
  // text with no key. Also a comment line followed by the key line minus its first four base64
  // characters (three bytes), the key's first two bytes replaced by "Ex", one extra byte, and the
  // key line minus its last four characters.
  for (const std::string& bad :
       {std::string(), std::string("no es base64!"), to_base64("hola"),
        to_base64("untrusted comment: minisign public key\n"),
        to_base64("untrusted comment: minisign public key\n" + line.substr(4) + "\n"),
        to_base64("Ex" + raw.substr(2)), to_base64(raw + "x"), line.substr(0, line.size() - 4)}) {
    const Result<MinisignKey> key = parse_minisign_public_key(bad);
    ASSERT_FALSE(key.ok()) << bad;
    EXPECT_EQ(key.error(), "la clave pública de actualizaciones no es válida");
  }
}

TEST_F(UpdaterSignature, AcceptsPrehashedAndLegacySignaturesOfTheWholePackage) {
  for (const bool legacy : {false, true}) {
    const std::string comment = release_comment("vindle-0.1.6", "0.1.6");
    const std::string signature = ours_->sign(package_, legacy, comment);
    ASSERT_FALSE(signature.empty());
    EXPECT_EQ(from_base64(line_of(signature, 1)).substr(0, 2), legacy ? "Ed" : "ED");
    // On success the result's value is the trusted comment that was passed to sign.
    const Result<std::string> verified = verify_minisign_signature(package_, signature, our_key());
    ASSERT_TRUE(verified.ok()) << (legacy ? "legacy: " : "prehashed: ") << verified.error();
    EXPECT_EQ(verified.value(), comment) << "the trusted comment is what was signed";
  }
}

TEST_F(UpdaterSignature, RejectsAnyOtherPackageOrSigner) {
  const std::string prehashed = ours_->sign(package_);
  const std::string legacy = ours_->sign(package_, true);
  const std::string by_them = theirs_->sign(package_);
  std::string flipped = package_;
  // XOR with 1 flips the lowest bit of byte 35000, the middle of the 70000-byte package, so the
  // size is unchanged and only the content differs.
  flipped[flipped.size() / 2] ^= 0x01;
  // These are bytes 2 to 9 of the decoded key line, just after its two leading bytes. The "another
  // key under our key id" row copies them into their signature line.
  const std::string our_id = from_base64(ours_->key_line()).substr(2, 8);

  struct Row {
    const char* name;
    std::string package;
    std::string signature;
    std::string error;
  };
  const std::string mismatch = "la firma no corresponde al paquete descargado";
  const std::string format = "la firma de la actualización no tiene el formato de minisign";
  // Each row must fail with its own message. Content that differs from what was signed gives the
  // mismatch message, an unknown signer gives its own, and a malformed file gives the format
  // message. An edited trusted comment gives mismatch rather than format, so the comment is
  // covered by the signature. A file cut at its last "trusted", plain text instead of base64, and
  // an empty string are all format errors.
  const Row rows[] = {
      {"one flipped byte", flipped, prehashed, mismatch},
      {"one flipped byte, legacy", flipped, legacy, mismatch},
      {"truncated package", package_.substr(0, package_.size() - 1), prehashed, mismatch},
      {"truncated package, legacy", package_.substr(0, 4096), legacy, mismatch},
      {"one byte more", package_ + "x", prehashed, mismatch},
      {"empty package", "", prehashed, mismatch},
      {"another key", package_, by_them, "la actualización está firmada con otra clave"},
      {"another key under our key id", package_,
       edit_line(by_them, 1,
                 [&](const std::string& l) {
                   std::string raw = from_base64(l);
                   // Their signature line now carries our key's id bytes, so the key lookup passes
                   // and the refusal has to come from the signature check, which reports a
                   // mismatch.
                   raw.replace(2, 8, our_id);
                   return to_base64(raw);
                 }),
       mismatch},
      {"altered trusted comment", package_,
       edit_line(prehashed, 2, [](const std::string& l) { return l + " (editado)"; }), mismatch},
      {"unknown algorithm", package_,
       edit_line(prehashed, 1,
                 [](const std::string& l) {
                   std::string raw = from_base64(l);
                   // Only byte 1 of the signature line changes, so its length stays valid and this
                   // row tests an unrecognised algorithm alone.
                   raw[1] = 'X';
                   return to_base64(raw);
                 }),
       format},
      {"short signature line", package_,
       edit_line(prehashed, 1,
                 [](const std::string& l) { return to_base64(from_base64(l).substr(0, 60)); }),
       format},
      {"no trusted comment", package_,
       edit_line(prehashed, 2, [](const std::string&) { return std::string("comment: x"); }),
       format},
      {"signature file cut short", package_,
       to_base64(from_base64(prehashed).substr(0, from_base64(prehashed).rfind("trusted"))),
       format},
      {"the .minisig text itself", package_, from_base64(prehashed), format},
      {"empty signature", package_, "", format},
  };
  // ASSERT_FALSE stops the test at the first row that verifies, before error() is read from a
  // successful Result.
  for (const Row& row : rows) {
    const Result<std::string> verified =
        verify_minisign_signature(row.package, row.signature, our_key());
    ASSERT_FALSE(verified.ok()) << row.name;
    EXPECT_EQ(verified.error(), row.error) << row.name;
  }
}

// A valid signature of an older release must not pass as the newer one it is offered as: the
// signed comment names the file and the version, and both must be the offer's.
TEST(SignedRelease, TheTrustedCommentMustNameTheOfferedFileAndANewerVersion) {
  // The running version 0.1.5 is what each offer must be newer than. Every table row offers file
  // vindle-0.1.6 at version 0.1.6.
  const SemanticVersion running = parse_semantic_version("0.1.5").value();
  struct Row {
    const char* name;
    std::string comment;
    std::string error;  // empty: accepted
  };
  // Fields are split on spaces or tabs, in any order, and other words such as timestamp:1 or
  // hashed are ignored. Both version: and file: are required, each at most once. A value is
  // compared whole, so 0.1.6,0.1.4 is not 0.1.6.
  const Row rows[] = {
      {"the release offered", "timestamp:1 file:vindle-0.1.6 version:0.1.6", ""},
      {"fields in any order, tabs", "version:0.1.6\tfile:vindle-0.1.6\thashed", ""},
      {"an older release", "timestamp:1 file:vindle-0.1.6 version:0.1.4",
       "la firma es de la versión 0.1.4, no de la 0.1.6 que se ofrece"},
      {"another file", "timestamp:1 file:vindle-0.1.4 version:0.1.6",
       "la firma es del archivo vindle-0.1.4, no de vindle-0.1.6"},
      {"minisign's own comment", "timestamp:1\tfile:vindle-0.1.6\thashed",
       "la firma no dice qué versión y qué archivo firma (su comentario de confianza debe llevar "
       "version: y file:)"},
      {"no file", "version:0.1.6",
       "la firma no dice qué versión y qué archivo firma (su comentario de confianza debe llevar "
       "version: y file:)"},
      {"two versions", "file:vindle-0.1.6 version:0.1.4 version:0.1.6",
       "la firma nombra más de una versión o más de un archivo"},
      {"a version glued to another", "file:vindle-0.1.6 version:0.1.6,0.1.4",
       "la firma es de la versión 0.1.6,0.1.4, no de la 0.1.6 que se ofrece"},
  };
  for (const Row& row : rows) {
    const Status checked = check_signed_release(row.comment, "vindle-0.1.6", "0.1.6", running);
    // An empty expected error means check_signed_release must succeed.
    EXPECT_EQ(checked.ok() ? "" : checked.error(), row.error) << row.name;
  }
  // A release that is not newer than the running one, even signed and offered as itself.
  for (const char* version : {"0.1.5", "0.1.4", "0.1.5-rc.1"}) {
    const Status checked = check_signed_release(std::string("file:vindle version:") + version,
                                                "vindle", version, running);
    EXPECT_EQ(checked.ok() ? "" : checked.error(),
              std::string("la versión firmada ") + version +
                  " no es más nueva que la que está instalada");
  }
}

TEST(SignedRelease, ThePackagesFileNameIsTheLastSegmentOfItsAddress) {
  // The name is the last path segment of the address. The query and fragment are ignored even when
  // the query holds a slash, and an address that ends in a slash gives an empty name.
  EXPECT_EQ(package_file_name("https://h.example/dl/vindle-0.1.6"), "vindle-0.1.6");
  EXPECT_EQ(package_file_name("https://h.example/dl/vindle-0.1.6?sig=1/2#x"), "vindle-0.1.6");
  EXPECT_EQ(package_file_name("https://h.example/"), "");
}

}  // namespace
}  // namespace vindle
