// Heap tests run their subject in a forked child: once a heap exists every
// allocation of the process may land in it, the test framework's included, so
// the parent never creates one. The child checks with HCHECK (plain output,
// no allocation) and exits with the number of failed checks.
#pragma once

#include <cstdint>
#include <cstdio>
#include <functional>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/child_process.h"

namespace heaptest {

extern int g_failures;

#define HCHECK(cond)                                                                      \
    do {                                                                                  \
        if (!(cond)) {                                                                    \
            std::fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
            ::heaptest::g_failures++;                                                     \
        }                                                                                 \
    } while (0)

#define HCHECK_EQ(a, b)                                                                                        \
    do {                                                                                                       \
        auto va_ = (a);                                                                                        \
        auto vb_ = (b);                                                                                        \
        if (!(va_ == vb_)) {                                                                                   \
            std::fprintf(stderr, "%s:%d: check failed: %s == %s (%lld vs %lld)\n", __FILE__, __LINE__, #a, #b, \
                         (long long)va_, (long long)vb_);                                                      \
            ::heaptest::g_failures++;                                                                          \
        }                                                                                                      \
    } while (0)

// Points the console arena at a fresh host block of `size` bytes (32-byte
// aligned start) and makes the root heap over it.
QKRExpHeap* makeRoot(std::uint32_t size = 1u << 20, bool errorFlag = false);

// Runs `body` in a forked child; the result's exit status is the number of
// failed checks.
zbtest::ChildResult inChild(const std::function<void()>& body, const zbtest::ChildOptions& opt = {});

// Counts the free and used blocks of an expanding heap.
int freeBlocks(QKRExpHeap* heap);
int usedBlocks(QKRExpHeap* heap);

} // namespace heaptest

#define EXPECT_CHILD_OK(result) \
    EXPECT_TRUE((result).exited_with(0)) << "stdout:\n" << (result).out << "stderr:\n" << (result).err
