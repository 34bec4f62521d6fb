// Writers for the two compressed formats of the disc's files, item by item,
// from the formats' descriptions: Yaz0 ("Yaz0", expanded size, 8 reserved
// bytes, then groups of a header byte and eight items, literal bit first) and
// Yay0 ("Yay0", expanded size, link table and byte table offsets, then 32-bit
// masks; links and extra length bytes in their own tables). Both record the
// decoded bytes they describe, so a test can compare an expansion with them.
//
// A simple greedy compressor on top of each writer makes larger payloads for
// round trips and benchmarks.
#pragma once

#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

class Yaz0Writer {
public:
    Yaz0Writer& literal(uint8_t b) {
        item(true);
        body_.push_back(b);
        plain_.push_back(b);
        return *this;
    }
    Yaz0Writer& literals(std::string_view s) {
        for (char c : s) literal(uint8_t(c));
        return *this;
    }
    Yaz0Writer& literals(const std::vector<uint8_t>& v) {
        for (uint8_t c : v) literal(c);
        return *this;
    }
    // A back-reference: `length` bytes (3..273) from `distance` (1..4096)
    // bytes back. The decoded bytes are only recorded when the distance lies
    // inside what was produced (a test may place bad references on purpose).
    Yaz0Writer& ref(uint32_t distance, uint32_t length) {
        if (distance < 1 || distance > 4096 || length < 3 || length > 273)
            throw std::invalid_argument("Yaz0 reference out of range");
        item(false);
        const uint32_t d = distance - 1;
        if (length <= 17) {
            body_.push_back(uint8_t((length - 2) << 4 | d >> 8));
            body_.push_back(uint8_t(d));
        } else {
            body_.push_back(uint8_t(d >> 8));
            body_.push_back(uint8_t(d));
            body_.push_back(uint8_t(length - 18));
        }
        if (distance <= plain_.size())
            for (uint32_t i = 0; i < length; ++i) plain_.push_back(plain_[plain_.size() - distance]);
        return *this;
    }

    // The stream; the expanded size is what the items produce unless given.
    std::vector<uint8_t> finish(int64_t expanded = -1) const {
        BeWriter w;
        w.tag("Yaz0").u32(uint32_t(expanded < 0 ? plain_.size() : uint64_t(expanded))).u32(0).u32(0);
        w.bytes(body_.data(), body_.size());
        return w.data();
    }
    const std::vector<uint8_t>& plain() const { return plain_; }
    size_t bodySize() const { return body_.size(); }

private:
    void item(bool literal_bit) {
        if (slot_ == 8) {
            header_at_ = body_.size();
            body_.push_back(0);
            slot_ = 0;
        }
        if (literal_bit) body_[header_at_] |= uint8_t(0x80 >> slot_);
        ++slot_;
    }

    std::vector<uint8_t> body_;
    std::vector<uint8_t> plain_;
    size_t header_at_ = 0;
    int slot_ = 8;
};

class Yay0Writer {
public:
    Yay0Writer& literal(uint8_t b) {
        bit(true);
        bytes_.push_back(b);
        plain_.push_back(b);
        return *this;
    }
    Yay0Writer& literals(std::string_view s) {
        for (char c : s) literal(uint8_t(c));
        return *this;
    }
    Yay0Writer& ref(uint32_t distance, uint32_t length) {
        if (distance < 1 || distance > 4096 || length < 3 || length > 273)
            throw std::invalid_argument("Yay0 reference out of range");
        bit(false);
        const uint32_t d = distance - 1;
        if (length <= 17) {
            links_.push_back(uint16_t((length - 2) << 12 | d));
        } else {
            links_.push_back(uint16_t(d));
            bytes_.push_back(uint8_t(length - 18));
        }
        if (distance <= plain_.size())
            for (uint32_t i = 0; i < length; ++i) plain_.push_back(plain_[plain_.size() - distance]);
        return *this;
    }

    std::vector<uint8_t> finish(int64_t expanded = -1) const {
        const uint32_t link_off = uint32_t(16 + masks_.size() * 4);
        const uint32_t byte_off = uint32_t(link_off + links_.size() * 2);
        BeWriter w;
        w.tag("Yay0").u32(uint32_t(expanded < 0 ? plain_.size() : uint64_t(expanded))).u32(link_off).u32(byte_off);
        for (uint32_t m : masks_) w.u32(m);
        for (uint16_t l : links_) w.u16(l);
        w.bytes(bytes_.data(), bytes_.size());
        return w.data();
    }
    const std::vector<uint8_t>& plain() const { return plain_; }

private:
    void bit(bool literal_bit) {
        if (slot_ == 32) {
            masks_.push_back(0);
            slot_ = 0;
        }
        if (literal_bit) masks_.back() |= 0x80000000u >> slot_;
        ++slot_;
    }

    std::vector<uint32_t> masks_;
    std::vector<uint16_t> links_;
    std::vector<uint8_t> bytes_;
    std::vector<uint8_t> plain_;
    int slot_ = 32;
};

// Greedy LZ over a 4096-byte window with one hash head per 3-byte prefix.
template <class Writer>
void lz_compress_into(Writer& w, const std::vector<uint8_t>& data) {
    std::vector<int64_t> head(1 << 16, -1);
    auto hash = [&](size_t i) {
        return (uint32_t(data[i]) << 16 ^ uint32_t(data[i + 1]) << 8 ^ data[i + 2]) * 2654435761u >> 16;
    };
    size_t i = 0;
    while (i < data.size()) {
        uint32_t best_len = 0, best_dist = 0;
        if (i + 3 <= data.size()) {
            const uint32_t h = hash(i) & 0xFFFF;
            const int64_t cand = head[h];
            head[h] = int64_t(i);
            if (cand >= 0 && i - size_t(cand) <= 4096) {
                uint32_t len = 0;
                while (len < 273 && i + len < data.size() && data[size_t(cand) + len] == data[i + len]) ++len;
                if (len >= 3) {
                    best_len = len;
                    best_dist = uint32_t(i - size_t(cand));
                }
            }
        }
        if (best_len) {
            w.ref(best_dist, best_len);
            for (size_t k = i + 1; k < i + best_len && k + 3 <= data.size(); ++k) head[hash(k) & 0xFFFF] = int64_t(k);
            i += best_len;
        } else {
            w.literal(data[i]);
            ++i;
        }
    }
}

inline std::vector<uint8_t> yaz0_compress(const std::vector<uint8_t>& data) {
    Yaz0Writer w;
    lz_compress_into(w, data);
    return w.finish();
}

inline std::vector<uint8_t> yay0_compress(const std::vector<uint8_t>& data) {
    Yay0Writer w;
    lz_compress_into(w, data);
    return w.finish();
}

} // namespace zbtest
