// A display list open on the calling thread for the length of a test: a
// 32-byte aligned buffer of the capacity asked for, made current on
// construction and closed again on destruction, with the bytes written so far
// as a vector or as hexadecimal text ("61 FE 07 ...").
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "QSystem/Q3D/GDBase.h"

namespace zbtest {

class ListCapture {
public:
    explicit ListCapture(uint32_t capacity = 4096) {
        // Whole 32-byte units, so that padding stays inside the buffer; the
        // bytes past the capacity are never written.
        buffer_ = static_cast<uint8_t*>(std::aligned_alloc(32, (capacity + 31) / 32 * 32 + 32));
        GDInitDisplayList(&list_, buffer_, int(capacity));
        previous_ = GDCurrentList;
        GDCurrentList = &list_;
    }
    ~ListCapture() {
        GDCurrentList = previous_;
        std::free(buffer_);
    }
    ListCapture(const ListCapture&) = delete;
    ListCapture& operator=(const ListCapture&) = delete;

    GDList& list() { return list_; }
    uint8_t* data() { return buffer_; }
    uint32_t size() const { return uint32_t(list_.ptr - list_.begin); }
    std::vector<uint8_t> bytes(uint32_t from = 0) const { return {buffer_ + from, list_.ptr}; }
    std::vector<uint8_t> bytes(uint32_t from, uint32_t to) const { return {buffer_ + from, buffer_ + to}; }
    std::string hex(uint32_t from = 0) const { return toHex(bytes(from)); }
    std::string hex(uint32_t from, uint32_t to) const { return toHex(bytes(from, to)); }
    // Forgets what was written; the buffer keeps its bytes.
    void rewind() { list_.ptr = list_.begin; }

    static std::string toHex(const std::vector<uint8_t>& v) {
        std::string s;
        char b[4];
        for (size_t i = 0; i < v.size(); i++) {
            std::snprintf(b, sizeof b, i ? " %02X" : "%02X", v[i]);
            s += b;
        }
        return s;
    }

private:
    uint8_t* buffer_;
    GDList list_{};
    GDList* previous_;
};

// The message GDReportOverflow prints for a list, as a regular expression
// that death tests match.
// `at` is the write offset at the moment of the report.
inline std::string overflowPattern(const GDList& l, uint32_t at) {
    char b[200];
    std::snprintf(b, sizeof b, "GD display list overflow: begin=%p data=%p end=%p \\(length %u\\)",
                  static_cast<void*>(l.begin), static_cast<void*>(l.begin + at), static_cast<void*>(l.end), l.capacity);
    return b;
}
inline std::string overflowPattern(const GDList& l) { return overflowPattern(l, uint32_t(l.ptr - l.begin)); }

} // namespace zbtest
