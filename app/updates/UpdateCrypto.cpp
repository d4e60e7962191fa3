// SHA-256 and Ed25519 verification over OpenSSL's EVP interface, every handle owned.
#include "app/updates/UpdateCrypto.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <array>
#include <stdexcept>
#include <vector>

#include "base/Errors.h"
#include "imaging/Base64.h"

namespace orv::app {
namespace {

// Hashes data piece by piece and checks signatures, with OpenSSL handles freed by their smart
// pointers. A Sha256 object starts its digest on construction, takes bytes through Update and ends
// with one FinishHex; failures throw. VerifyEd25519 works on a whole message at once and answers
// false for a failure at any of its OpenSSL steps.
struct KeyDeleter {
    void operator()(EVP_PKEY* key) const noexcept { EVP_PKEY_free(key); }
};
using KeyPointer = std::unique_ptr<EVP_PKEY, KeyDeleter>;
using ContextPointer = std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)>;

KeyPointer ReadEd25519Key(std::string_view base64) {
    std::vector<std::uint8_t> der;
    try {
        der = imaging::DecodeBase64(base64);
    } catch (const imaging::InvalidBase64Error&) {
        return nullptr;
    }
    // d2i_PUBKEY moves this pointer past what it parsed, so comparing it with the end below
    // refuses a key with trailing bytes.
    const unsigned char* at = der.data();
    KeyPointer key(d2i_PUBKEY(nullptr, &at, static_cast<long>(der.size())));
    if (!key || at != der.data() + der.size() || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

}  // namespace

// Defined here so that the header needs just a forward declaration of the context type.
void Sha256::ContextDeleter::operator()(evp_md_ctx_st* context) const noexcept {
    EVP_MD_CTX_free(context);
}

Sha256::Sha256() : context_(EVP_MD_CTX_new()) {
    if (!context_ || EVP_DigestInit_ex(context_.get(), EVP_sha256(), nullptr) != 1) {
        throw base::NotSupportedError("SHA-256 is not available");
    }
}

Sha256::~Sha256() = default;

void Sha256::Update(std::span<const std::uint8_t> bytes) {
    if (!context_ || EVP_DigestUpdate(context_.get(), bytes.data(), bytes.size()) != 1) {
        throw base::IoError("SHA-256 failed");
    }
}

std::string Sha256::FinishHex() {
    std::array<unsigned char, EVP_MAX_MD_SIZE> digest{};
    unsigned int length = 0;
    if (!context_ || EVP_DigestFinal_ex(context_.get(), digest.data(), &length) != 1) {
        throw base::IoError("SHA-256 failed");
    }
    // Dropping the context makes a later Update or FinishHex throw instead of working on a
    // finished digest.
    context_.reset();
    static constexpr char kHex[] = "0123456789abcdef";
    std::string text;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first, and zeros are kept: the byte 0x0F becomes "0f", so 32 bytes give 64
        // digits.
        text += kHex[digest[i] >> 4];
        text += kHex[digest[i] & 0xF];
    }
    return text;
}

bool VerifyEd25519(std::string_view publicKeyBase64, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t> signature) {
    const KeyPointer key = ReadEd25519Key(publicKeyBase64);
    if (!key) return false;
    ContextPointer context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // No digest is named because Ed25519 does its own hashing; OpenSSL requires null here.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // OpenSSL returns 0 for a mismatch and may return a negative value for an error, so only 1
    // counts as verified.
    return EVP_DigestVerify(context.get(), signature.data(), signature.size(), message.data(), message.size()) == 1;
}

}  // namespace orv::app
