// Big-endian byte writer for test fixtures. Fixture writers in this folder
// build console files from the formats' descriptions with it, never from the
// readers under test.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace zbtest {

class BeWriter {
public:
    BeWriter& u8(uint8_t v) {
        buf_.push_back(v);
        return *this;
    }
    BeWriter& u16(uint16_t v) {
        u8(uint8_t(v >> 8));
        return u8(uint8_t(v));
    }
    BeWriter& u32(uint32_t v) {
        u16(uint16_t(v >> 16));
        return u16(uint16_t(v));
    }
    BeWriter& u64(uint64_t v) {
        u32(uint32_t(v >> 32));
        return u32(uint32_t(v));
    }
    BeWriter& s8(int8_t v) { return u8(uint8_t(v)); }
    BeWriter& s16(int16_t v) { return u16(uint16_t(v)); }
    BeWriter& s32(int32_t v) { return u32(uint32_t(v)); }
    BeWriter& f32(float v) {
        uint32_t u;
        std::memcpy(&u, &v, 4);
        return u32(u);
    }
    BeWriter& f64(double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        return u64(u);
    }
    // Four-character code, written as its characters in order.
    BeWriter& tag(std::string_view four) {
        if (four.size() != 4) throw std::invalid_argument("tag needs four characters");
        return bytes(four);
    }
    BeWriter& bytes(std::string_view s) {
        buf_.insert(buf_.end(), s.begin(), s.end());
        return *this;
    }
    BeWriter& bytes(const void* p, size_t n) {
        auto* b = static_cast<const uint8_t*>(p);
        buf_.insert(buf_.end(), b, b + n);
        return *this;
    }
    // A zero-terminated string.
    BeWriter& cstr(std::string_view s) {
        bytes(s);
        return u8(0);
    }
    BeWriter& zeros(size_t n) {
        buf_.insert(buf_.end(), n, 0);
        return *this;
    }
    // Pads with `fill` up to a multiple of `align` bytes.
    BeWriter& align(size_t align, uint8_t fill = 0) {
        while (buf_.size() % align) buf_.push_back(fill);
        return *this;
    }
    // Overwrites a value already written, for offsets known only later.
    BeWriter& patch_u32(size_t at, uint32_t v) {
        if (at + 4 > buf_.size()) throw std::out_of_range("patch_u32 past the end");
        buf_[at] = uint8_t(v >> 24);
        buf_[at + 1] = uint8_t(v >> 16);
        buf_[at + 2] = uint8_t(v >> 8);
        buf_[at + 3] = uint8_t(v);
        return *this;
    }
    BeWriter& patch_u16(size_t at, uint16_t v) {
        if (at + 2 > buf_.size()) throw std::out_of_range("patch_u16 past the end");
        buf_[at] = uint8_t(v >> 8);
        buf_[at + 1] = uint8_t(v);
        return *this;
    }

    size_t size() const { return buf_.size(); }
    const std::vector<uint8_t>& data() const { return buf_; }
    std::vector<uint8_t>& data() { return buf_; }
    std::string str() const { return std::string(buf_.begin(), buf_.end()); }

private:
    std::vector<uint8_t> buf_;
};

} // namespace zbtest
