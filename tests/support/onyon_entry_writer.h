// An onion, pod or ship entry of a generator file, written from the entry's
// description: the type as an integer, then (from version "0001") the
// after-boot flag as a byte, one value per line with its comment in the text
// form, big-endian in the binary form.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zbtest {

struct OnyonEntry {
    int32_t type = 0;
    bool afterBoot = true;
    bool withFlag = true; // false: a "0000" entry, the type alone
};

inline std::string onyonEntryText(const OnyonEntry& e) {
    std::string text = "\t" + std::to_string(e.type) + "\t# onyon index\r\n";
    if (e.withFlag) text += std::string("\t") + (e.afterBoot ? "1" : "0") + "\t# after boot? true==1\r\n";
    return text;
}

inline std::vector<uint8_t> onyonEntryBinary(const OnyonEntry& e) {
    const uint32_t t = uint32_t(e.type);
    std::vector<uint8_t> bytes = {uint8_t(t >> 24), uint8_t(t >> 16), uint8_t(t >> 8), uint8_t(t)};
    if (e.withFlag) bytes.push_back(e.afterBoot ? 1 : 0);
    return bytes;
}

} // namespace zbtest
