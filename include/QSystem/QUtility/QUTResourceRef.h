// Resource references of layout files: a kind byte, a name length and the
// name, resolved through the archive layer.
#pragma once

#include <cstdint>

class QKRArchive;
class QSUInputStream;

class QUTResourceRef {
public:
    static constexpr std::uint8_t kTypedInArchive = 2; // a typed resource of an archive
    static constexpr std::uint8_t kNamedInLoader = 3;  // a named resource of a loader
    static constexpr std::uint8_t kVolumePath = 4;     // a path through the mounted volumes

    // Reads a record from the stream and resolves it; null for a short record.
    void* getResource(QSUInputStream* stream, std::uint32_t type, QKRArchive* archive);
    // Copies a record (kind, length, name) and resolves it.
    void* getResource(const void* record, std::uint32_t type, QKRArchive* archive);
    // Resolves a record whose name is already terminated.
    static void* getResourceInPlace(const void* record, std::uint32_t type, QKRArchive* archive);

    std::uint8_t getKind() const { return mRecord[0]; }
    const char* getName() const { return reinterpret_cast<const char*>(mRecord + 2); }

private:
    static void* resolve(std::uint8_t kind, const char* name, std::uint32_t type, QKRArchive* archive);

    std::uint8_t mRecord[2 + 255 + 1] = {}; // kind, length, name, terminator
};
