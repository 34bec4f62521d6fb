// A growable array of pointers (TVector_pointer_void) and its typed form
// TVector_pointer<T>. Storage comes from the global allocation operators.
#pragma once

#include <cstdint>

#include "QSystem/QGadget/QGDAllocator.h"

namespace QGadget {

template <typename T, typename Allocator = TAllocator<T>>
class TVector;

// Only the pointer instance is built: it is the one the program uses.
template <>
class TVector<void*, TAllocator<void*>> {
public:
    // The capacity to grow to, from the capacity, the size, the count to add
    // and the size needed.
    using GrowthRule = std::uint32_t (*)(std::uint32_t capacity, std::uint32_t size, std::uint32_t count,
                                         std::uint32_t needed);

    explicit TVector(const TAllocator<void*>& allocator = TAllocator<void*>());
    ~TVector();
    TVector(const TVector&) = delete;
    TVector& operator=(const TVector&) = delete;

    // Insert value (or count copies of it) before position; answer the place
    // of the first inserted value.
    void** insert(void** position, void* value);
    void** insert(void** position, std::uint32_t count, void* value);
    // Removes [first, last); answers first.
    void** erase(void** first, void** last);
    void push_back(void* value) { insert(end(), value); }
    void clear() { erase(begin(), end()); }

    void** begin() { return mBegin; }
    void** end() { return mEnd; }
    std::uint32_t size() const { return std::uint32_t(mEnd - mBegin); }
    std::uint32_t capacity() const { return mCapacity; }
    bool empty() const { return mBegin == mEnd; }
    void* operator[](std::uint32_t i) const { return mBegin[i]; }

    GrowthRule getGrowthRule() const { return mGrowthRule; }
    void setGrowthRule(GrowthRule rule) { mGrowthRule = rule; }
    // Twice the current size.
    static std::uint32_t defaultGrowthRule(std::uint32_t capacity, std::uint32_t size, std::uint32_t count,
                                           std::uint32_t needed);

private:
    void** makeRoom(void** position, std::uint32_t count);

    TAllocator<void*> mAllocator;
    void** mBegin;
    void** mEnd;
    std::uint32_t mCapacity;
    GrowthRule mGrowthRule;
};

class TVector_pointer_void : public TVector<void*, TAllocator<void*>> {
public:
    explicit TVector_pointer_void(const TAllocator<void*>& allocator = TAllocator<void*>())
        : TVector<void*, TAllocator<void*>>(allocator) {}
};

template <typename T>
class TVector_pointer : public TVector_pointer_void {
public:
    explicit TVector_pointer(const TAllocator<void*>& allocator = TAllocator<void*>())
        : TVector_pointer_void(allocator) {}

    T** insert(T** position, T* value) {
        return reinterpret_cast<T**>(TVector_pointer_void::insert(reinterpret_cast<void**>(position), value));
    }
    void push_back(T* value) { TVector_pointer_void::push_back(value); }
    T** begin() { return reinterpret_cast<T**>(TVector_pointer_void::begin()); }
    T** end() { return reinterpret_cast<T**>(TVector_pointer_void::end()); }
    T* operator[](std::uint32_t i) const { return static_cast<T*>(TVector_pointer_void::operator[](i)); }
};

} // namespace QGadget
