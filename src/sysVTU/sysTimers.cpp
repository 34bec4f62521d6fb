// The named timers and the heap-usage tree's root: the two small services of
// the system object whose probes this host does not carry out.
#include <cstdint>

#include "HeapInfo.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "SysTimers.h"

namespace {

constexpr const char* kSysTimersSource = "src/sysVTU/sysTimers";

heap_check::Record gLastRecord;

} // namespace

SysTimers::SysTimers() { name = "sysTimers"; }

SysTimers::~SysTimers() {
    QUTException::panic(kSysTimersSource, __LINE__, "有りえないー　有りえない― ザマシメック！！\n");
}

void SysTimers::startTimer(const char*, bool) {}
void SysTimers::stopTimer(const char*) {}

HeapInfo::HeapInfo() : Node("root"), root(this), current(this) {}

namespace heap_check {

void recordFragmentation(const char* name) {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    if (!heap) return;
    const std::uint32_t total = heap->getTotalFreeSize();
    const std::uint32_t largest = heap->getFreeSize();
    gLastRecord.name = name;
    gLastRecord.fragmented = total - largest;
}

const Record& lastRecord() { return gLastRecord; }

std::uint32_t totalFreeSize() {
    QKRHeap* heap = QKRHeap::getCurrentHeap();
    return heap ? heap->getTotalFreeSize() : 0;
}

std::uint32_t nothing() { return 0; }

} // namespace heap_check
