/*
 * Finds the symbol whose address range covers a given address by scanning a text map, with one
 * 2048-byte buffer and one line in memory at a time. QUTFindSymbolInMap pulls lines from
 * LineReader and moves between two states: looking for a section header, and testing symbol lines
 * until a short line ends the section. Bytes arrive through a read function the caller passes in,
 * so the scan does not depend on where the map is stored. QUTFindSymbolInMapFile runs the same
 * scan over a file it opens and closes itself.
 */
#include "QSystem/QUtility/QUTMapFile.h"

#include <cstdlib>
#include <cstring>

#include "pc_port/bramlow_stubs/disc/pc_dvd.h"

namespace {

constexpr std::uint32_t kBufferSize = 2048;
constexpr std::uint32_t kBlock = 32;
constexpr int kLineMax = 511;
constexpr int kSymbolMinLength = 28;
constexpr int kSizeColumn = 11;
constexpr int kAddressColumn = 18;
constexpr int kMarkColumn = 28;
constexpr int kNameColumn = 30;

// Line by line through a buffer refilled with whole 32-byte blocks.
class LineReader {
public:
    LineReader(QUTMapReadFn read, void* context, std::uint32_t size) : mRead(read), mContext(context), mSize(size) {}

    // False at the end of the file (or on a read error).
    bool next(char* line, int* length) {
        int n = 0;
        // Tells an empty line, which returns true with length 0, from the end of the file, where
        // no character was consumed.
        bool any = false;
        for (;;) {
            if (mPos == mFill && !refill()) break;
            any = true;
            const char c = mBuffer[mPos++];
            if (c == '\n') break;
            if (c == '\r') continue;
            // Characters past the 511th are consumed but dropped, so the next call still starts on
            // a new line and the terminator always fits.
            if (n < kLineMax) line[n++] = c;
        }
        line[n] = '\0';
        *length = n;
        return any;
    }

private:
    bool refill() {
        if (mOffset >= mSize) return false;
        std::uint32_t want = mSize - mOffset;
        if (want > kBufferSize) want = kBufferSize;
        // Rounds up to whole blocks: 100 bytes left become a request for 128. The buffer size is
        // itself a multiple of 32, so the rounded length cannot exceed it.
        const std::uint32_t blocks = (want + kBlock - 1) / kBlock * kBlock;
        const int got = mRead(mContext, mBuffer, blocks, mOffset);
        if (got <= 0) return false;
        // Past the end of the file the block holds padding, not text.
        mFill = std::uint32_t(got) < want ? std::uint32_t(got) : want;
        mOffset += mFill;
        mPos = 0;
        return true;
    }

    QUTMapReadFn mRead;
    void* mContext;
    std::uint32_t mSize;
    std::uint32_t mOffset = 0;
    std::uint32_t mPos = 0;
    std::uint32_t mFill = 0;
    alignas(32) char mBuffer[kBufferSize];
};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// ".text section layout": a dot, a name, a blank, a word starting "sect".
bool sectionHeader(const char* line, char* name) {
    if (line[0] != '.') return false;
    int n = 0;
    const char* p = line + 1;
    while (*p && !isBlank(*p)) {
        // Keeps at most 15 characters, so name needs room for 16 with the terminator.
        if (n < 15) name[n++] = *p;
        ++p;
    }
    name[n] = '\0';
    if (!isBlank(*p)) return false;
    while (isBlank(*p)) ++p;
    return std::strncmp(p, "sect", 4) == 0;
}

std::uint32_t hexAt(const char* text) { return std::uint32_t(std::strtoul(text, nullptr, 16)); }

// Blanks and tabs collapse to one blank; the name ends at any other control
// character or after 255 characters, without a trailing blank.
void copyName(const char* from, char* to) {
    int n = 0;
    for (const char* p = from; *p && n < 255; ++p) {
        if (isBlank(*p)) {
            if (n > 0 && to[n - 1] == ' ') continue;
            to[n++] = ' ';
            continue;
        }
        if (static_cast<unsigned char>(*p) < 0x20) break;
        to[n++] = *p;
    }
    if (n > 0 && to[n - 1] == ' ') --n;
    to[n] = '\0';
}

bool symbolLine(const char* line, int length, QUTMapSymbol* symbol) {
    // The length test comes first, so that column 28 is known to lie inside the line.
    if (length < kSymbolMinLength + 1 || line[kMarkColumn] != '4') return false;
    // The shift pushes out all but the low four bits of the character: '8' is 0x38 and gives
    // 0x80000000. The remaining digits are parsed from the next column.
    symbol->start = (std::uint32_t(line[kAddressColumn]) << 28) | hexAt(line + kAddressColumn + 1);
    symbol->size = hexAt(line + kSizeColumn);
    if (length > kNameColumn)
        copyName(line + kNameColumn, symbol->name);
    else
        symbol->name[0] = '\0';
    return true;
}

struct DvdSource {
    pc_dvd_file_record file;
};

int readDvd(void* context, void* buffer, std::uint32_t length, std::uint32_t offset) {
    auto* source = static_cast<DvdSource*>(context);
    return pc_dvd_read(&source->file, buffer, std::int32_t(length), std::int32_t(offset));
}

} // namespace

bool QUTFindSymbolInMap(QUTMapReadFn read, void* context, std::uint32_t fileSize, std::uint32_t address, int section,
                        QUTMapSymbol* found) {
    LineReader reader(read, context, fileSize);
    char line[kLineMax + 1];
    int length = 0;
    int sectionNumber = 0;
    bool inSection = false;
    // Lives across lines: the header fills in the section name, and symbolLine then overwrites
    // only the other fields.
    QUTMapSymbol symbol{};
    while (reader.next(line, &length)) {
        if (!inSection) {
            if (!sectionHeader(line, symbol.section)) continue;
            ++sectionNumber;
            // Sections count from 1 in file order, and a negative number accepts each one. Asked
            // for 2, the scan counts the first header but passes over its lines.
            inSection = section < 0 || sectionNumber == section;
            continue;
        }
        if (length < 5) {
            inSection = false;
            if (section >= 0) return false; // the asked section is over
            continue;
        }
        if (!symbolLine(line, length, &symbol)) continue;
        // Subtracting avoids an overflow in start + size. With start 0x80003000 and size 0x20,
        // 0x8000301F matches and 0x80003020 does not; a symbol of size 0 never matches.
        if (address >= symbol.start && address - symbol.start < symbol.size) {
            if (found) *found = symbol;
            return true;
        }
    }
    return false;
}

bool QUTFindSymbolInMapFile(const char* path, std::uint32_t address, int section, QUTMapSymbol* found) {
    DvdSource source;
    if (!path || !DVDOpen(path, &source.file)) return false;
    const bool hit = QUTFindSymbolInMap(readDvd, &source, source.file.length, address, section, found);
    pc_dvd_close(&source.file);
    return hit;
}
