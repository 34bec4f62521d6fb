// The linker map files the halt screen names code addresses from: text with
// section headers (".text section layout") and symbol lines in fixed
// columns (size at column 11, address at 18, a '4' at 28, the name from 30).
#pragma once

#include <cstdint>

struct QUTMapSymbol {
    char section[16];
    std::uint32_t start;
    std::uint32_t size;
    char name[256];
};

// Where the search reads the file from: fills `buffer` with up to `length`
// bytes at `offset` and answers how many there are (0 at the end, negative
// on an error).
using QUTMapReadFn = int (*)(void* context, void* buffer, std::uint32_t length, std::uint32_t offset);

// Searches section `section` (counting from 1; -1 every section) for the
// first symbol whose range holds `address`. Lines longer than 511
// characters are cut.
bool QUTFindSymbolInMap(QUTMapReadFn read, void* context, std::uint32_t fileSize, std::uint32_t address, int section,
                        QUTMapSymbol* found);
// The same over a map file on the disc; false when it cannot be opened.
bool QUTFindSymbolInMapFile(const char* path, std::uint32_t address, int section, QUTMapSymbol* found);
