// The allocator of the toolkit's containers: a one-byte tag kept by each
// container; storage comes from the global allocation operators, so it lands
// in the current heap.
#pragma once

#include <cstddef>
#include <cstdint>

namespace QGadget {

template <typename T>
struct TAllocator {
    std::uint8_t mTag = 0;

    T* allocate(std::size_t count) { return static_cast<T*>(::operator new(count * sizeof(T))); }
    void deallocate(T* p) { ::operator delete(p); }
};

} // namespace QGadget
