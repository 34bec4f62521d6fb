// Fixed-width integers read from byte buffers in a stated byte order: the
// console's files are big-endian, a few PC formats little-endian. Shared by
// the game and the launcher; header only.
#pragma once

#include <cstdint>

namespace pcplat {

// Always inlined, also in the unoptimised test build: the sound mixer and the
// decoders read a sample or a word at a time in their inner loops, and three
// nested calls per sample there would eat the real-time margins the audio
// tests hold.

namespace detail {
[[gnu::always_inline]] inline const std::uint8_t* bytes_of(const void* p) {
    return static_cast<const std::uint8_t*>(p);
}
} // namespace detail

// The big-endian 16-, 24- and 32-bit values at `p`.
[[gnu::always_inline]] inline std::uint16_t read_be16(const void* p) {
    const std::uint8_t* b = detail::bytes_of(p);
    return std::uint16_t(b[0] << 8 | b[1]);
}
[[gnu::always_inline]] inline std::uint32_t read_be24(const void* p) {
    const std::uint8_t* b = detail::bytes_of(p);
    return std::uint32_t(b[0]) << 16 | std::uint32_t(b[1]) << 8 | b[2];
}
[[gnu::always_inline]] inline std::uint32_t read_be32(const void* p) {
    const std::uint8_t* b = detail::bytes_of(p);
    return std::uint32_t(b[0]) << 24 | std::uint32_t(b[1]) << 16 | std::uint32_t(b[2]) << 8 | b[3];
}

// The big-endian 16-bit value at `p` as a signed one (samples, coefficients).
[[gnu::always_inline]] inline std::int16_t read_be16s(const void* p) { return std::int16_t(read_be16(p)); }

// The little-endian 16- and 32-bit values at `p`.
[[gnu::always_inline]] inline std::uint16_t read_le16(const void* p) {
    const std::uint8_t* b = detail::bytes_of(p);
    return std::uint16_t(b[0] | b[1] << 8);
}
[[gnu::always_inline]] inline std::uint32_t read_le32(const void* p) {
    const std::uint8_t* b = detail::bytes_of(p);
    return std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16 | std::uint32_t(b[3]) << 24;
}

// The little-endian 64-bit value at `p`.
[[gnu::always_inline]] inline std::uint64_t read_le64(const void* p) {
    return std::uint64_t(read_le32(p)) | std::uint64_t(read_le32(detail::bytes_of(p) + 4)) << 32;
}

// Writes `v` little-endian at `p`.
[[gnu::always_inline]] inline void write_le16(void* p, std::uint16_t v) {
    std::uint8_t* b = static_cast<std::uint8_t*>(p);
    for (int i = 0; i < 2; ++i) b[i] = std::uint8_t(v >> (8 * i));
}
[[gnu::always_inline]] inline void write_le32(void* p, std::uint32_t v) {
    std::uint8_t* b = static_cast<std::uint8_t*>(p);
    for (int i = 0; i < 4; ++i) b[i] = std::uint8_t(v >> (8 * i));
}

} // namespace pcplat
