// The two checks that make a download trustworthy: SHA-256 digests and Ed25519 signatures (OpenSSL).
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

struct evp_md_ctx_st;

namespace orv::app {

// A SHA-256 digest computed piece by piece, so a download is checked while it arrives.
class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    void Update(std::span<const std::uint8_t> bytes);
    // The digest in lower-case hex; the object takes no more bytes afterwards.
    std::string FinishHex();

private:
    struct ContextDeleter {
        void operator()(evp_md_ctx_st* context) const noexcept;
    };
    std::unique_ptr<evp_md_ctx_st, ContextDeleter> context_;
};

// Whether signature is a valid Ed25519 signature of message under the public key, given as the Base64 text of its
// DER SubjectPublicKeyInfo (the body of the PEM that `openssl pkey -pubout` prints). A key that does not decode, or
// is not an Ed25519 key, verifies nothing.
bool VerifyEd25519(std::string_view publicKeyBase64, std::span<const std::uint8_t> message,
                   std::span<const std::uint8_t> signature);

}  // namespace orv::app
