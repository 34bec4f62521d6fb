// Name tables of model and layout files: a u16 count and padding, then per
// entry a u16 key and the u16 offset of its zero-terminated name from the
// start of the table (host order, as the owning loader leaves it).
#pragma once

#include <cstdint>

class QUTNameTab {
public:
    QUTNameTab() = default;
    explicit QUTNameTab(const void* resource) { setResource(resource); }
    QUTNameTab(const void* resource, std::uint32_t size) { setResource(resource, size); }
    virtual ~QUTNameTab() = default;

    // Trusts the table (0 names for none).
    void setResource(const void* resource);
    // A table of `size` bytes: false, with a report line and no names, when an
    // entry or a name lies outside it.
    bool setResource(const void* resource, std::uint32_t size);

    // The first entry with the name's key and the same text, or -1.
    int getIndex(const char* name) const;
    // Null past the count.
    const char* getName(std::uint16_t index) const;
    std::uint16_t getNameCount() const { return mCount; }
    const void* getResource() const { return mResource; }

    static std::uint32_t calcKeyCode(const char* name);

private:
    std::uint16_t entryKey(int i) const;
    std::uint16_t entryOffset(int i) const;

    const std::uint8_t* mResource = nullptr;
    std::uint16_t mCount = 0;
    const char* mStrings = nullptr; // after the entries
};
