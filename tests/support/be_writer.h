// The byte writer of test fixtures, in either byte order: BeWriter for the
// console's big-endian files, LeWriter for the PC's little-endian ones.
// Fixture writers in this folder build files from the formats' descriptions
// with it, never from the readers under test.
#pragma once

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zbtest {

template <std::endian Order>
class ByteWriter {
public:
    ByteWriter& u8(uint8_t v) {
        buf_.push_back(v);
        return *this;
    }
    ByteWriter& u16(uint16_t v) {
        if constexpr (Order == std::endian::big) {
            u8(uint8_t(v >> 8));
            return u8(uint8_t(v));
        } else {
            u8(uint8_t(v));
            return u8(uint8_t(v >> 8));
        }
    }
    ByteWriter& u32(uint32_t v) {
        if constexpr (Order == std::endian::big) {
            u16(uint16_t(v >> 16));
            return u16(uint16_t(v));
        } else {
            u16(uint16_t(v));
            return u16(uint16_t(v >> 16));
        }
    }
    ByteWriter& u64(uint64_t v) {
        if constexpr (Order == std::endian::big) {
            u32(uint32_t(v >> 32));
            return u32(uint32_t(v));
        } else {
            u32(uint32_t(v));
            return u32(uint32_t(v >> 32));
        }
    }
    ByteWriter& s8(int8_t v) { return u8(uint8_t(v)); }
    ByteWriter& s16(int16_t v) { return u16(uint16_t(v)); }
    ByteWriter& s32(int32_t v) { return u32(uint32_t(v)); }
    ByteWriter& f32(float v) { return u32(std::bit_cast<uint32_t>(v)); }
    ByteWriter& f64(double v) { return u64(std::bit_cast<uint64_t>(v)); }
    // Four-character code, written as its characters in order.
    ByteWriter& tag(std::string_view four) {
        if (four.size() != 4) throw std::invalid_argument("tag needs four characters");
        return bytes(four);
    }
    ByteWriter& bytes(std::string_view s) {
        buf_.insert(buf_.end(), s.begin(), s.end());
        return *this;
    }
    ByteWriter& bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        return *this;
    }
    // A zero-terminated string.
    ByteWriter& cstr(std::string_view s) {
        bytes(s);
        return u8(0);
    }
    // A text field of exactly `field` bytes: cut, or padded with zero bytes.
    ByteWriter& text(std::string_view s, size_t field) {
        bytes(s.substr(0, field));
        return zeros(field - std::min(field, s.size()));
    }
    ByteWriter& zeros(size_t n) { return fill(n, 0); }
    ByteWriter& fill(size_t n, uint8_t v) {
        buf_.insert(buf_.end(), n, v);
        return *this;
    }
    // Pads with `fill` up to a multiple of `align` bytes.
    ByteWriter& align(size_t align, uint8_t fill = 0) {
        while (buf_.size() % align) buf_.push_back(fill);
        return *this;
    }
    // Overwrites a value already written, for offsets known only later.
    ByteWriter& patch_u32(size_t at, uint32_t v) {
        if (at + 4 > buf_.size()) throw std::out_of_range("patch_u32 past the end");
        return patch(at, ByteWriter().u32(v));
    }
    ByteWriter& patch_u16(size_t at, uint16_t v) {
        if (at + 2 > buf_.size()) throw std::out_of_range("patch_u16 past the end");
        return patch(at, ByteWriter().u16(v));
    }

    size_t size() const { return buf_.size(); }
    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t>& data() { return buf_; }
    std::string str() const { return std::string(buf_.begin(), buf_.end()); }

private:
    ByteWriter& patch(size_t at, const ByteWriter& value) {
        std::memcpy(buf_.data() + at, value.buf_.data(), value.buf_.size());
        return *this;
    }

    std::vector<uint8_t> buf_;
};

using BeWriter = ByteWriter<std::endian::big>;
using LeWriter = ByteWriter<std::endian::little>;

} // namespace zbtest
