/*
 * Grows, fills and shrinks a vector of untyped pointers. Insertion goes through makeRoom(), which
 * opens a gap and allocates when needed, and then fills the gap. The pointers are moved as raw
 * bytes, and what they point to is not touched.
 */
#include "QSystem/QGadget/QGDVector.h"

#include <cstring>

namespace QGadget {

using PointerVector = TVector<void*, TAllocator<void*>>;

PointerVector::TVector(const TAllocator<void*>& allocator)
    : mAllocator(allocator), mBegin(nullptr), mEnd(nullptr), mCapacity(0), mGrowthRule(defaultGrowthRule) {}

PointerVector::~TVector() { mAllocator.deallocate(mBegin); }

std::uint32_t PointerVector::defaultGrowthRule(std::uint32_t, std::uint32_t size, std::uint32_t, std::uint32_t) {
    return size * 2;
}

// Opens `count` places at position and answers the first of them; grows the
// storage when the size would pass the capacity.
void** PointerVector::makeRoom(void** position, std::uint32_t count) {
    const std::uint32_t size = this->size();
    // Kept as an index, because position points into storage that growth gives back.
    const std::uint32_t at = std::uint32_t(position - mBegin);
    const std::uint32_t needed = size + count;
    if (needed > mCapacity) {
        std::uint32_t grown = mGrowthRule(mCapacity, size, count, needed);
        // The rule's answer is raised if too small: size 4 doubles to 8, but an empty vector
        // doubles to 0 and gets the 1 place it needs.
        if (grown < needed) grown = needed;
        void** storage = mAllocator.allocate(grown);
        if (at) std::memcpy(storage, mBegin, at * sizeof(void*));
        if (size - at) std::memcpy(storage + at + count, mBegin + at, (size - at) * sizeof(void*));
        mAllocator.deallocate(mBegin);
        mBegin = storage;
        mCapacity = grown;
    } else if (size - at) {
        // The tail moves within its own storage and may overlap itself, which memcpy() does not
        // allow.
        std::memmove(mBegin + at + count, mBegin + at, (size - at) * sizeof(void*));
    }
    mEnd = mBegin + needed;
    return mBegin + at;
}

void** PointerVector::insert(void** position, void* value) { return insert(position, 1, value); }

void** PointerVector::insert(void** position, std::uint32_t count, void* value) {
    if (count == 0) return position;
    void** first = makeRoom(position, count);
    for (std::uint32_t i = 0; i < count; ++i) first[i] = value;
    return first;
}

void** PointerVector::erase(void** first, void** last) {
    if (first == last) return first;
    const std::size_t tail = std::size_t(mEnd - last);
    // last is exclusive: erasing from place 1 to place 3 of 5 moves two pointers down. The
    // capacity stays.
    if (tail) std::memmove(first, last, tail * sizeof(void*));
    mEnd -= last - first;
    return first;
}

} // namespace QGadget
