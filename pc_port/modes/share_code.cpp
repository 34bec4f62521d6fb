// The randomizer's numbers and texts: the seeded streams every placement
// draws from, a fresh seed, the seed text and the share code that carries a
// seed with its options.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <random>

#include "pc_port/modes/randomizer.h"

namespace {

// Case and blanks follow ASCII rules on unsigned bytes (never the C
// library's locale tests), so a byte above 0x7f is never a blank or a letter.
constexpr char kCodeAlphabet[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kCodeChars = 19;
constexpr int kSeedTextDigits = 16;
constexpr std::uint64_t kGolden = 0x9e3779b97f4a7c15ull;
// The code's top four bits, the format's mark.
constexpr unsigned kCodeMark = 3;

using Code = unsigned __int128;

std::uint64_t rotl(std::uint64_t x, int k) { return x << k | x >> (64 - k); }

bool isBlank(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
bool isSeparator(unsigned char c) { return isBlank(c) || c == '-'; }
bool isHexDigit(unsigned char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int hexValue(unsigned char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }
unsigned char upper(unsigned char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// A code character's value, with the look-alikes read as the digits they
// resemble; -1 for anything else.
int codeValue(unsigned char c) {
    c = upper(c);
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int i = 0; i < 32; ++i)
        if (kCodeAlphabet[i] == char(c)) return i;
    return -1;
}

// The eight check bits of a seed and its options.
unsigned codeCheck(std::uint64_t seed, std::uint32_t flags16) {
    return unsigned(rnd_splitmix(seed ^ std::uint64_t(flags16) << 40 ^ 0x3000000000000000ull) & 0xffu);
}

Code codeValueOf(std::uint64_t seed, std::uint32_t flags) {
    const std::uint32_t f = flags & 0xffffu;
    return Code(kCodeMark) << 91 | Code(f) << 75 | Code(seed) << 11 | Code(codeCheck(seed, f)) << 3;
}

// Past the optional "RND2" prefix (any case); null when the prefix is
// "RND" followed by anything else or by nothing after its 2.
const unsigned char* pastPrefix(const unsigned char* p) {
    while (*p && isSeparator(*p)) ++p;
    if (upper(p[0]) != 'R' || upper(p[1]) != 'N' || upper(p[2]) != 'D') return p;
    if (p[3] != '2') return nullptr;
    p += 4;
    return *p ? p : nullptr;
}

} // namespace

std::uint64_t rnd_splitmix(std::uint64_t x) {
    std::uint64_t z = x + kGolden;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

std::uint64_t rnd_next(RndState& s) {
    const std::uint64_t result = rotl(s.s0 * 5, 7) * 9;
    const std::uint64_t t = s.s0 ^ s.s1;
    s.s0 = rotl(s.s0, 24) ^ t ^ (t << 16);
    s.s1 = rotl(t, 37);
    return result;
}

// A draw without bias: the product's low half below the rejection bound is
// drawn again.
std::uint32_t rnd_below(RndState& s, std::uint32_t n) {
    if (n == 0) return 0;
    std::uint64_t m = (rnd_next(s) >> 32) * std::uint64_t(n);
    if (std::uint32_t(m) < n) {
        const std::uint32_t t = std::uint32_t(-n) % n;
        while (std::uint32_t(m) < t) m = (rnd_next(s) >> 32) * std::uint64_t(n);
    }
    return std::uint32_t(m >> 32);
}

void rnd_stream_from(RndState& s, std::uint64_t seed, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                     std::uint32_t d) {
    const std::uint64_t k1 = rnd_splitmix(seed) ^ (std::uint64_t(a) << 32 | b);
    const std::uint64_t k2 = rnd_splitmix(k1) ^ (std::uint64_t(c) << 32 | d);
    const std::uint64_t k3 = rnd_splitmix(k2) ^ 0x0003000000000000ull;
    const std::uint64_t k4 = rnd_splitmix(k3);
    s.s0 = rnd_splitmix(k4);
    s.s1 = rnd_splitmix(s.s0);
    if (s.s0 == 0 && s.s1 == 0) s.s1 = 1;
}

std::uint64_t rnd_fresh_seed() {
    std::uint64_t x = 0;
    try {
        std::random_device device("default");
        const std::uint64_t a = device(), b = device();
        x = a << 32 ^ b;
    } catch (...) {
        x = 0;
    }
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    x ^= std::uint64_t(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count());
    const std::uint64_t seed = rnd_splitmix(x);
    return seed ? seed : kGolden;
}

std::uint64_t rnd_parse_seed_text(const char* text) {
    if (!text) return 0;
    if (!*text) return rnd_splitmix(kRndFnvBasis);
    std::uint64_t value = 0, hash = kRndFnvBasis;
    int digits = 0;
    bool plain = true;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        hash = (hash ^ *p) * kRndFnvPrime;
        if (isSeparator(*p)) continue;
        if (!isHexDigit(*p) || digits == kSeedTextDigits) {
            plain = false;
            continue;
        }
        value = value << 4 | std::uint64_t(hexValue(*p));
        ++digits;
    }
    return plain && digits == kSeedTextDigits ? value : rnd_splitmix(hash);
}

void rnd_format_seed_text(std::uint64_t seed, char* out, int size) {
    if (!out || size <= 0) return;
    std::snprintf(out, std::size_t(size), "%04X-%04X-%04X-%04X", unsigned(seed >> 48 & 0xffff),
                  unsigned(seed >> 32 & 0xffff), unsigned(seed >> 16 & 0xffff), unsigned(seed & 0xffff));
}

void rnd_format_share_code(std::uint64_t seed, std::uint32_t flags, char* out, int size) {
    if (!out || size <= 0) return;
    const Code value = codeValueOf(seed, flags);
    char c[kCodeChars];
    for (int i = 0; i < kCodeChars; ++i) c[i] = kCodeAlphabet[unsigned(value >> (5 * (kCodeChars - 1 - i))) & 31u];
    std::snprintf(out, std::size_t(size), "RND2-%.5s-%.5s-%.5s-%.4s", c, c + 5, c + 10, c + 15);
}

bool rnd_parse_share_code(const char* text, std::uint64_t* seed, std::uint32_t* flags) {
    if (!text) return false;
    const unsigned char* p = pastPrefix(reinterpret_cast<const unsigned char*>(text));
    if (!p) return false;
    Code value = 0;
    int n = 0;
    for (; *p; ++p) {
        if (isSeparator(*p)) continue;
        const int v = codeValue(*p);
        if (v < 0 || n == kCodeChars) return false;
        value = value << 5 | Code(unsigned(v));
        ++n;
    }
    if (n != kCodeChars || unsigned(value >> 91) != kCodeMark || (value & 7u) != 0) return false;
    const std::uint64_t s = std::uint64_t(value >> 11);
    const std::uint32_t f = std::uint32_t(value >> 75) & 0xffffu;
    if (unsigned(value >> 3 & 0xffu) != codeCheck(s, f)) return false;
    if (seed) *seed = s;
    if (flags) *flags = f;
    return true;
}
