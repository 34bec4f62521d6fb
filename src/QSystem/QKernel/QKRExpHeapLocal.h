// The expanded heap's block alias, header size and address helpers, shared by
// the heap (QKRExpHeap.cpp) and its sizes, states, check and dump
// (QKRExpHeapCheck.cpp). Only constants and stateless helpers live here.
#pragma once

#include "QSystem/QKernel/QKRExpHeap.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "QSystem/QKernel/QKRFreeIndex.h"
#include "QSystem/QKernel/QKRHeapInternal.h"
#include "QSystem/QKernel/QKRPendingFrees.h"
#include "QSystem/QKernel/hooks/QUtility.h"
#include "pc_port/bramlow_stubs/os/os_mutex.h"
#include "pc_port/bramlow_stubs/os/os_report.h"

namespace {

using MemBlock = QKRExpHeap::MemBlock;
constexpr std::uint32_t kHeader = MemBlock::kHeaderSize;
constexpr const char* kQKRExpHeapSource = "src/QSystem/QKernel/QKRExpHeap";

// The low 32 bits of an address, for the reports' "%08x" columns.
inline unsigned lo32(const void* p) { return unsigned(reinterpret_cast<std::uintptr_t>(p)); }

inline std::uintptr_t addr(const void* p) { return reinterpret_cast<std::uintptr_t>(p); }

// need = size rounded up to the granule; false when that does not fit in 32 bits.
inline bool roundedSize(std::uint32_t size, std::uint32_t* need) {
    std::uint64_t n = (std::uint64_t(size) + QKRExpHeap::kGranule - 1) & ~std::uint64_t(QKRExpHeap::kGranule - 1);
    if (n > 0xFFFFFFFFu - kHeader) return false;
    *need = std::uint32_t(n);
    return true;
}

// Writes a fresh header; the bytes may lie in freed (poisoned) memory.
inline MemBlock* placeHeader(void* at, std::uint8_t flags, std::uint8_t group, std::uint32_t size) {
    qkr::unpoison(at, kHeader);
    auto* b = static_cast<MemBlock*>(at);
    b->magic = 0;
    b->flags = flags;
    b->groupId = group;
    b->size = size;
    b->prev = nullptr;
    b->next = nullptr;
    return b;
}

} // namespace
