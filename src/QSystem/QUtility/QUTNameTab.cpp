/*
 * Looks up names and indices in a table that is read in place: a 16-bit count, then from byte 4
 * four-byte entries holding a 16-bit key and the 16-bit offset of a string, measured from the
 * start of the resource. Only pointers into the resource are kept, so it must outlive the lookups.
 * The setResource that takes a size checks the entries before it passes the table to the other
 * one.
 */
#include "QSystem/QUtility/QUTNameTab.h"

#include <cstdio>
#include <cstring>

#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTReport.h"

namespace {

// Copying the bytes lets p have any alignment; the value is taken in the byte order of the host.
std::uint16_t qUTNameTabRd16(const std::uint8_t* p) {
    std::uint16_t v;
    std::memcpy(&v, p, 2);
    return v;
}

// Names the game file being read on this thread, when there is one.
void noteOutside() {
    const char* path = QUTException::ReadingGameFile::current();
    if (!path) return QUTWarningString("QUTNameTab: name table outside its resource\n");
    char text[256];
    std::snprintf(text, sizeof text, "QUTNameTab: %s: name table outside its resource; its names are not read\n", path);
    QUTWarningString(text);
}

} // namespace

void QUTNameTab::setResource(const void* resource) {
    mResource = static_cast<const std::uint8_t*>(resource);
    mCount = mResource ? qUTNameTabRd16(mResource) : 0;
    mStrings = mResource ? reinterpret_cast<const char*>(mResource + 4 + 4 * std::uint32_t(mCount)) : nullptr;
}

bool QUTNameTab::setResource(const void* resource, std::uint32_t size) {
    const auto* r = static_cast<const std::uint8_t*>(resource);
    bool fits = !r || size >= 4;
    if (r && fits) {
        const std::uint32_t count = qUTNameTabRd16(r);
        fits = 4 + 4 * std::uint64_t(count) <= size;
        for (std::uint32_t i = 0; fits && i < count; ++i) {
            const std::uint32_t at = qUTNameTabRd16(r + 4 + 4 * i + 2);
            // The range test must come first, or size - at would wrap. The string's terminator has
            // to lie inside the resource too.
            fits = at < size && std::memchr(r + at, 0, size - at) != nullptr;
        }
    }
    if (!fits) {
        noteOutside();
        // A rejected table leaves the object empty, so getIndex returns -1 and getName returns
        // null.
        setResource(nullptr);
        return false;
    }
    setResource(resource);
    return true;
}

std::uint16_t QUTNameTab::entryKey(int i) const { return qUTNameTabRd16(mResource + 4 + 4 * i); }
std::uint16_t QUTNameTab::entryOffset(int i) const { return qUTNameTabRd16(mResource + 4 + 4 * i + 2); }

std::uint32_t QUTNameTab::calcKeyCode(const char* name) {
    std::uint32_t key = 0;
    // Characters count as signed, so bytes from 0x80 up add negative values. "ab" gives 97 * 3 +
    // 98 = 389.
    for (const char* p = name; *p; ++p) key = key * 3 + std::uint32_t(std::int32_t(static_cast<signed char>(*p)));
    return key;
}

int QUTNameTab::getIndex(const char* name) const {
    if (mCount == 0 || !name) return -1;
    const std::uint16_t key = std::uint16_t(calcKeyCode(name));
    for (int i = 0; i < mCount; ++i) {
        // The 16-bit key only filters; different names can share one, so the string comparison
        // decides. Among duplicates the lowest index wins.
        if (entryKey(i) != key) continue;
        if (std::strcmp(reinterpret_cast<const char*>(mResource + entryOffset(i)), name) == 0) return i;
    }
    return -1;
}

const char* QUTNameTab::getName(std::uint16_t index) const {
    if (index >= mCount) return nullptr;
    return reinterpret_cast<const char*>(mResource + entryOffset(index));
}
