// Tuning parameter blocks of the audio utilities, as a set reads them: skip
// bytes, byte and 16-bit values (big-endian), fixed-length texts and texts
// with a 16-bit length before them (in the stream's own order: the stream
// reads the length as it lies in memory).
#pragma once

#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

namespace zbtest {

class TuningBlockWriter {
public:
    TuningBlockWriter& skip(size_t n, uint8_t fill = 0xEE) {
        bytes_.insert(bytes_.end(), n, fill);
        return *this;
    }
    TuningBlockWriter& u8(uint8_t v) {
        bytes_.push_back(v);
        return *this;
    }
    TuningBlockWriter& s16(int16_t v) { return u8(uint8_t(uint16_t(v) >> 8)).u8(uint8_t(v)); }
    // Exactly `length` bytes: the text, then zeros.
    TuningBlockWriter& fixedText(std::string_view text, size_t length) {
        for (size_t i = 0; i < length; ++i) u8(i < text.size() ? uint8_t(text[i]) : 0);
        return *this;
    }
    // A length (which may lie about the text that follows) and the text.
    TuningBlockWriter& countedText(std::string_view text, uint16_t length) {
        uint8_t raw[2];
        std::memcpy(raw, &length, 2);
        u8(raw[0]).u8(raw[1]);
        bytes_.insert(bytes_.end(), text.begin(), text.end());
        return *this;
    }
    TuningBlockWriter& countedText(std::string_view text) { return countedText(text, uint16_t(text.size())); }

    const std::vector<uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<uint8_t> bytes_;
};

} // namespace zbtest
