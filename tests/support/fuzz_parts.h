// One fuzz input cut into several: choice bytes, parts that carry their
// length (16 bits, little-endian, cut short by the input's end) and the rest.
// The harnesses read their inputs with PartsReader; the seed programs write
// them with PartsWriter, so both sides agree on the layout.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace zbfuzz {

class PartsReader {
public:
    PartsReader(const uint8_t* data, size_t size) : data_(data), size_(size) {}

    // The next byte, 0 past the end.
    uint8_t byte() { return at_ < size_ ? data_[at_++] : 0; }
    // Two bytes, little-endian.
    uint16_t u16() {
        const uint16_t low = byte();
        return uint16_t(low | (uint16_t(byte()) << 8));
    }
    // A part: its length, then as many of its bytes as the input still holds.
    std::string part() { return take(u16()); }
    // Everything not read yet.
    std::string rest() { return take(size_ - at_); }
    bool empty() const { return at_ >= size_; }

private:
    std::string take(size_t n) {
        if (n > size_ - at_) n = size_ - at_;
        std::string out(reinterpret_cast<const char*>(data_ + at_), n);
        at_ += n;
        return out;
    }

    const uint8_t* data_;
    size_t size_;
    size_t at_ = 0;
};

class PartsWriter {
public:
    PartsWriter& byte(uint8_t b) {
        bytes_ += char(b);
        return *this;
    }
    PartsWriter& u16(uint16_t v) { return byte(uint8_t(v)).byte(uint8_t(v >> 8)); }
    PartsWriter& part(std::string_view bytes) {
        u16(uint16_t(bytes.size()));
        bytes_ += bytes;
        return *this;
    }
    PartsWriter& rest(std::string_view bytes) {
        bytes_ += bytes;
        return *this;
    }
    const std::string& str() const { return bytes_; }

private:
    std::string bytes_;
};

} // namespace zbfuzz
