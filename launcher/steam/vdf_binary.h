// Steam's binary key-value files (binary VDF), the form of each account's
// list of non-Steam games: typed, named entries, maps of further entries,
// each list ended by 0x08. Every byte string the reader accepts is written
// back byte for byte, so entries the launcher never touches survive.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace zibbet::launcher {

// Type bytes. 0x03, 0x04 and 0x06 carry 4 bytes, 0x07 and 0x0A 8 bytes the
// launcher does not interpret; 0x05, 0x09 and 0x0B up are refused, their size
// being unknown.
enum : uint8_t {
    kVdfMap = 0x00,
    kVdfText = 0x01,
    kVdfInt32 = 0x02,
    kVdfEnd = 0x08,
};

struct BinaryVdfEntry {
    uint8_t type = kVdfMap;
    std::string name;
    std::string text;                     // type 0x01
    int32_t number = 0;                   // type 0x02
    std::string raw;                      // the value bytes of the sized types the launcher carries
    std::vector<BinaryVdfEntry> children; // type 0x00
};

// Reads a whole file into `entries` (cleared first). On false `error` holds
// one of the reader's sentences ("the file ends inside a map", ...).
bool parseBinaryVdf(std::string_view bytes, std::vector<BinaryVdfEntry>& entries, std::string& error);
// Appends the entries and the end byte 0x08 to `out`; cannot fail.
void writeBinaryVdf(const std::vector<BinaryVdfEntry>& entries, std::string& out);
std::string binaryVdfBytes(const std::vector<BinaryVdfEntry>& entries);
// The first child whose name equals `name` in ASCII letters of any case.
const BinaryVdfEntry* findBinaryVdfChild(const BinaryVdfEntry& entry, std::string_view name);
BinaryVdfEntry* findBinaryVdfChild(BinaryVdfEntry& entry, std::string_view name);

} // namespace zibbet::launcher
