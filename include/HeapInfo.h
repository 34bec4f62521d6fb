// The root of the heap-usage tree. Its probes do nothing on this host, so
// the tree never holds more than its root.
#pragma once

#include <cstdint>

#include "Node.h"
#include "QSystem/QKernel/QKRDisposer.h"

class HeapInfo : public Node, public QKRDisposer {
public:
    HeapInfo();
    HeapInfo(const HeapInfo&) = delete;
    HeapInfo& operator=(const HeapInfo&) = delete;

    HeapInfo* root;
    HeapInfo* current;
};

// The game section's heap checks, on the current heap.
namespace heap_check {

// The last fragmentation a check recorded: its name and the free space
// outside the largest free block.
struct Record {
    const char* name = nullptr;
    std::uint32_t fragmented = 0;
};

// Records the current heap's total free size minus its largest free block
// under `name`; with no current heap nothing is recorded.
void recordFragmentation(const char* name);
const Record& lastRecord();
// The current heap's total free size (0 with no current heap).
std::uint32_t totalFreeSize();
// The third check answers nothing on this host.
std::uint32_t nothing();

} // namespace heap_check
