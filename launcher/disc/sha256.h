// SHA-256 through libcrypto's digest interface, for disc images, extracted
// files and update packages.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

struct evp_md_ctx_st;

namespace zibbet::launcher {

using Sha256Digest = std::array<uint8_t, 32>;

class Sha256 {
public:
    Sha256();
    ~Sha256();
    Sha256(Sha256&&) noexcept;
    Sha256& operator=(Sha256&&) noexcept;
    Sha256(const Sha256&) = delete;
    Sha256& operator=(const Sha256&) = delete;

    // Starts a new digest.
    void reset();
    // Feeds any number of bytes, any number of times.
    void update(const void* data, size_t size);
    // The digest of everything fed since reset(); reset() again before reuse.
    Sha256Digest finish();

private:
    struct CtxFree {
        void operator()(evp_md_ctx_st* ctx) const;
    };
    std::unique_ptr<evp_md_ctx_st, CtxFree> ctx_;
};

// 64 lower-case hexadecimal characters, most significant nibble first.
std::string digestToHex(const Sha256Digest& digest);

} // namespace zibbet::launcher
