#include "launcher/disc/sha256.h"

#include <cstdio>
#include <cstdlib>

#include <openssl/evp.h>

namespace zibbet::launcher {
namespace {

// libcrypto refuses SHA-256 only when it cannot allocate or its default
// provider is missing; a digest that silently went wrong would let a damaged
// copy pass, so that ends the program.
[[noreturn]] void cryptoFailed(const char* what) {
    std::fprintf(stderr, "[Brimwater] SHA-256 from libcrypto failed (%s)\n", what);
    std::abort();
}

} // namespace

void Sha256::CtxFree::operator()(evp_md_ctx_st* ctx) const { EVP_MD_CTX_free(ctx); }

Sha256::Sha256() : ctx_(EVP_MD_CTX_new()) {
    if (!ctx_) cryptoFailed("no digest context");
    reset();
}

Sha256::~Sha256() = default;
Sha256::Sha256(Sha256&&) noexcept = default;
Sha256& Sha256::operator=(Sha256&&) noexcept = default;

void Sha256::reset() {
    if (EVP_DigestInit_ex(ctx_.get(), EVP_sha256(), nullptr) != 1) cryptoFailed("init");
}

void Sha256::update(const void* data, size_t size) {
    if (size == 0) return;
    if (EVP_DigestUpdate(ctx_.get(), data, size) != 1) cryptoFailed("update");
}

Sha256Digest Sha256::finish() {
    Sha256Digest out{};
    unsigned int len = 0;
    if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &len) != 1 || len != out.size()) cryptoFailed("final");
    return out;
}

std::string digestToHex(const Sha256Digest& digest) {
    static const char kHex[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(64);
    for (uint8_t b : digest) {
        hex.push_back(kHex[b >> 4]);
        hex.push_back(kHex[b & 15]);
    }
    return hex;
}

} // namespace zibbet::launcher
