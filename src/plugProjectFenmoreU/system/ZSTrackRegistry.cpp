// The track-pointer registry: an object pointer is kept in two 16-bit
// registers of a sequence track as its 1-based index here. The track
// callbacks read it on the audio thread and the automatic music writes it on
// the main thread, so the array has its own host mutex. An object that goes
// is forgotten: its entry reads null from then on and is never given to
// another object, so a register left naming it can only read null.
#include <mutex>
#include <vector>

#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "ZSSystem/SysIF.h"

namespace ZSSystem {

namespace {

struct TrackRegistry {
    std::mutex mutex;
    std::vector<void*> entries;
};
TrackRegistry sTrackRegistry;

// The entries' storage comes from the C heap whatever heap is current.
void appendEntry(void* pointer) {
    const bool usedMalloc = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(true);
    sTrackRegistry.entries.push_back(pointer);
    QKRHeap::setThreadUsesMalloc(usedMalloc);
}

uint32_t indexOf(void* pointer) {
    std::lock_guard<std::mutex> lock(sTrackRegistry.mutex);
    std::vector<void*>& entries = sTrackRegistry.entries;
    for (size_t n = 0; n < entries.size(); ++n)
        if (entries[n] == pointer) return uint32_t(n + 1);
    appendEntry(pointer);
    return uint32_t(entries.size());
}

} // namespace

void setTrackRegPointer(QASTrack* track, void* pointer, int reg) {
    const uint32_t index = pointer ? indexOf(pointer) : 0;
    track->writeReg(reg, uint16_t(index >> 16));
    track->writeReg(reg + 1, uint16_t(index & 0xFFFF));
}

void* getTrackRegPointer(QASTrack* track, int reg) {
    const uint32_t index = (uint32_t(track->readReg(reg)) << 16) | (track->readReg(reg + 1) & 0xFFFFu);
    if (index == 0) return nullptr;
    std::lock_guard<std::mutex> lock(sTrackRegistry.mutex);
    return index <= sTrackRegistry.entries.size() ? sTrackRegistry.entries[index - 1] : nullptr;
}

void forgetTrackRegPointer(void* pointer) {
    if (!pointer) return;
    std::lock_guard<std::mutex> lock(sTrackRegistry.mutex);
    for (void*& entry : sTrackRegistry.entries)
        if (entry == pointer) entry = nullptr;
}

void resetTrackRegistryForTests() {
    std::lock_guard<std::mutex> lock(sTrackRegistry.mutex);
    const bool usedMalloc = QKRHeap::getThreadUsesMalloc();
    QKRHeap::setThreadUsesMalloc(true);
    std::vector<void*>().swap(sTrackRegistry.entries);
    QKRHeap::setThreadUsesMalloc(usedMalloc);
}

} // namespace ZSSystem
