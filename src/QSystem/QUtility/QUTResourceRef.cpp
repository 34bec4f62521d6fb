/*
 * Finds a resource from a short record: a kind byte, a length byte and the name. The record comes
 * from a stream or from memory, and the kind selects which global lookup gets the name. Two of the
 * ways in keep a terminated copy in mRecord; the third uses the caller's bytes directly.
 */
#include "QSystem/QUtility/QUTResourceRef.h"

#include <cstring>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QSupport/QSUInputStream.h"

void* QUTResourceRef::resolve(std::uint8_t kind, const char* name, std::uint32_t type, QKRArchive* archive) {
    switch (kind) {
    case kTypedInArchive: return QKRArchive::getGlobalResource(type, name, archive);
    case kNamedInLoader: return QKRFileLoader::getGlobalResource(name, archive);
    case kVolumePath: return QKRFileLoader::getGlobalResource(name);
    default: return nullptr;
    }
}

void* QUTResourceRef::getResource(QSUInputStream* stream, std::uint32_t type, QKRArchive* archive) {
    mRecord[0] = mRecord[1] = mRecord[2] = 0;
    if (!stream) return nullptr;
    if (stream->read(mRecord, 2) != 2) return nullptr;
    const std::uint8_t length = mRecord[1];
    // A short read empties the name but leaves the kind and length that were read.
    if (stream->read(mRecord + 2, length) != length) {
        mRecord[2] = 0;
        return nullptr;
    }
    // The name starts at byte 2, so a length of 5 puts the terminator at byte 7.
    mRecord[2 + length] = 0;
    return resolve(mRecord[0], getName(), type, archive);
}

void* QUTResourceRef::getResource(const void* record, std::uint32_t type, QKRArchive* archive) {
    const auto* r = static_cast<const std::uint8_t*>(record);
    mRecord[0] = r[0];
    mRecord[1] = r[1];
    std::memcpy(mRecord + 2, r + 2, r[1]);
    mRecord[2 + r[1]] = 0;
    return resolve(mRecord[0], getName(), type, archive);
}

// Neither copies nor ends the name and does not look at the length byte, so the record must hold a
// zero after its name. mRecord stays unchanged.
void* QUTResourceRef::getResourceInPlace(const void* record, std::uint32_t type, QKRArchive* archive) {
    const auto* r = static_cast<const std::uint8_t*>(record);
    return resolve(r[0], reinterpret_cast<const char*>(r + 2), type, archive);
}
