// Writer of name tables for tests, in the host order their loaders leave them:
// u16 count, u16 padding, then per entry u16 key and u16 offset of the name
// from the table's start, then the zero-terminated names. The key of a name
// is the sum key = key * 3 + c over its characters taken as signed bytes,
// kept to 16 bits.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zbtest {

inline uint16_t name_key(const std::string& name) {
    uint16_t key = 0;
    for (char c : name) key = uint16_t(key * 3 + int(static_cast<signed char>(c)));
    return key;
}

// `keys` overrides the computed key of entry i when given.
inline std::vector<uint8_t> write_name_table(const std::vector<std::string>& names, const std::vector<int>& keys = {}) {
    std::vector<uint8_t> out(4 + 4 * names.size(), 0);
    auto put16 = [&](size_t at, uint16_t v) { std::memcpy(&out[at], &v, 2); };
    put16(0, uint16_t(names.size()));
    for (size_t i = 0; i < names.size(); ++i) {
        const uint16_t key = i < keys.size() && keys[i] >= 0 ? uint16_t(keys[i]) : name_key(names[i]);
        put16(4 + 4 * i, key);
        put16(4 + 4 * i + 2, uint16_t(out.size()));
        out.insert(out.end(), names[i].begin(), names[i].end());
        out.push_back(0);
    }
    return out;
}

// The table as the model, material and animation files hold it, through a
// writer of the file's byte order (one with u16 and bytes(pointer, count)):
// the padding word 0xFFFF, each key taken over the name's bytes unsigned.
template <typename Writer>
void put_file_name_table(Writer& w, const std::vector<std::string>& names) {
    w.u16(uint16_t(names.size())).u16(0xFFFF);
    uint32_t at = uint32_t(4 + 4 * names.size());
    for (const std::string& n : names) {
        uint16_t key = 0;
        for (char ch : n) key = uint16_t(key * 3 + uint8_t(ch));
        w.u16(key).u16(uint16_t(at));
        at += uint32_t(n.size() + 1);
    }
    for (const std::string& n : names) w.bytes(reinterpret_cast<const uint8_t*>(n.c_str()), n.size() + 1);
}

} // namespace zbtest
