// The randomizer's seed and its share code.
#include <SDL.h>

#include <atomic>
#include <cctype>
#include <cstdio>

#include "pc_port/modes/randomizer.h"

namespace {

std::atomic<std::uint64_t> g_seed{0x5eed2027u};

constexpr char kDigits[] = "0123456789ABCDEFGHJKMNPQRSTVWXYZ";
constexpr int kSeedDigits = 13; // 65 bits hold the 64 of the seed
constexpr int kFlagDigits = 4;  // 20 bits hold the 16 of the flags
constexpr int kCheckDigits = 2;
constexpr int kCodeDigits = kSeedDigits + kFlagDigits + kCheckDigits;
constexpr std::uint32_t kFlagMask = 0xffffu;

// A digit's value, with the look-alikes read as the digits they resemble;
// -1 for anything else.
int digit_value(char c) {
    c = char(std::toupper(static_cast<unsigned char>(c)));
    if (c == 'O') c = '0';
    if (c == 'I' || c == 'L') c = '1';
    for (int i = 0; i < 32; ++i)
        if (kDigits[i] == c) return i;
    return -1;
}

// Ten bits over the seed's and flags' digits, so a mistyped digit or two
// swapped ones are caught.
unsigned check_of(const int* digits, int count) {
    unsigned sum = 0x2a5;
    for (int i = 0; i < count; ++i) sum = (sum * 33u + unsigned(digits[i]) * unsigned(i + 7)) % 1021u;
    return sum & 0x3ffu;
}

void code_digits(std::uint64_t seed, std::uint32_t flags, int* out) {
    for (int i = kSeedDigits - 1; i >= 0; --i) {
        out[i] = int(seed & 31u);
        seed >>= 5;
    }
    std::uint32_t f = flags & kFlagMask;
    for (int i = kFlagDigits - 1; i >= 0; --i) {
        out[kSeedDigits + i] = int(f & 31u);
        f >>= 5;
    }
    const unsigned check = check_of(out, kSeedDigits + kFlagDigits);
    out[kCodeDigits - 2] = int(check >> 5);
    out[kCodeDigits - 1] = int(check & 31u);
}

// The 19 digits of a text, or false when it has other characters or another
// count.
bool read_digits(const char* text, int* out) {
    const char* p = text;
    while (*p == ' ' || *p == '-') ++p;
    if ((p[0] == 'R' || p[0] == 'r') && (p[1] == 'N' || p[1] == 'n') && (p[2] == 'D' || p[2] == 'd') && p[3] == '2')
        p += 4;
    int n = 0;
    for (; *p; ++p) {
        if (*p == '-' || *p == ' ') continue;
        const int v = digit_value(*p);
        if (v < 0 || n == kCodeDigits) return false;
        out[n++] = v;
    }
    return n == kCodeDigits;
}

} // namespace

std::uint64_t rnd_seed() { return g_seed.load(); }
void rnd_set_seed(std::uint64_t seed) { g_seed.store(seed); }

void rnd_new_seed() {
    // splitmix64 over the clock and the previous seed: a new world each roll.
    std::uint64_t z = g_seed.load() + 0x9e3779b97f4a7c15ull + SDL_GetPerformanceCounter();
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    g_seed.store(z ^ (z >> 31));
}

void rnd_format_share_code(std::uint64_t seed, std::uint32_t flags, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    int d[kCodeDigits];
    code_digits(seed, flags, d);
    char c[kCodeDigits];
    for (int i = 0; i < kCodeDigits; ++i) c[i] = kDigits[d[i]];
    std::snprintf(buffer, std::size_t(size), "RND2-%.5s-%.5s-%.5s-%.4s", c, c + 5, c + 10, c + 15);
}

bool rnd_parse_share_code(const char* text, std::uint64_t* seed, std::uint32_t* flags) {
    if (!text) return false;
    int d[kCodeDigits];
    if (!read_digits(text, d)) return false;
    // The seed's first digit carries one bit beyond the 64.
    if (d[0] > 15) return false;
    if (check_of(d, kSeedDigits + kFlagDigits) != unsigned(d[kCodeDigits - 2] * 32 + d[kCodeDigits - 1])) return false;
    std::uint64_t s = 0;
    for (int i = 0; i < kSeedDigits; ++i) s = s << 5 | std::uint64_t(d[i]);
    std::uint32_t f = 0;
    for (int i = 0; i < kFlagDigits; ++i) f = f << 5 | std::uint32_t(d[kSeedDigits + i]);
    if (f > kFlagMask) return false;
    if (seed) *seed = s;
    if (flags) *flags = f;
    return true;
}
