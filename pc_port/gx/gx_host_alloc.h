// An allocator that takes its memory from the C heap whatever the in-house
// heaps do: the translator's vertex lists outlive every game heap, and growing
// them must never land in the heap that is current on the drawing thread.
#pragma once

#include <cstddef>
#include <cstdlib>
#include <new>

template <typename T>
struct PcHostAllocator {
    using value_type = T;

    PcHostAllocator() = default;
    template <typename U>
    PcHostAllocator(const PcHostAllocator<U>&) {}

    T* allocate(std::size_t n) {
        void* p = std::malloc(n * sizeof(T));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) { std::free(p); }

    template <typename U>
    bool operator==(const PcHostAllocator<U>&) const {
        return true;
    }
};
