// The game's memory-card constants, checksums and block helpers, and what a
// block search finds, shared by the commands over the options and the file
// (memoryCardGame.cpp) and those over the player blocks
// (memoryCardPlayers.cpp). Only constants, types and stateless helpers live
// here.
#pragma once

#include "Game/PlayData/MemoryCard.h"

#include <cstdio>
#include <cstring>

#include "Game/PlayData/CommonSaveData.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "System.h"
#include "hooks/game.h"
#include "hooks/modes.h"
#include "pc_port/bramlow_stubs/os/os_report.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/platform/bytes.h"

namespace Game::MemoryCard {

namespace {

constexpr const char* kMemoryCardGameSource = "sysVTU/memoryCardMgr";
constexpr const char* kHeaderArchive = "/memoryCard/memoryCardHeader.szs";
// What a save's header block takes of the two pictures.
constexpr std::uint32_t kBannerBytes = 3584;
constexpr std::uint32_t kIconBytes = 1536;

constexpr std::uint32_t kStatusOfCheck[4] = {2, 12, 13, 14};

bool checksumMatches(const std::uint8_t* block, std::uint32_t covered) {
    return pcplat::read_le32(block + covered) == MemoryCardMgr::calcCheckSum(block, covered);
}
void fillChecksum(std::uint8_t* block, std::uint32_t covered) {
    pcplat::write_le32(block + covered, MemoryCardMgr::calcCheckSum(block, covered));
}

bool playerFullyValid(const std::uint8_t* block) {
    return checksumMatches(block, kPlayerChecksumOffset) && pcplat::read_le32(block) == kPlayerValid &&
           pcplat::read_le32(block + 4) == kPlayerVersion;
}
std::uint8_t fileNoOf(const std::uint8_t* head) { return head[8]; }
bool isFileNo(std::uint8_t n) { return n <= 2; }

// The card buffers of one command, back to the manager's heap on every way
// out.
class Buffer {
public:
    Buffer(void* data, void (*release)(void*)) : mData(static_cast<std::uint8_t*>(data)), mRelease(release) {}
    ~Buffer() { mRelease(mData); }
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;
    std::uint8_t* get() const { return mData; }

private:
    std::uint8_t* mData;
    void (*mRelease)(void*);
};

// Notes a heap's free size and reports when a command changed it.
class FreeSizeWatch {
public:
    FreeSizeWatch() : mHeap(QKRHeap::getCurrentHeap()), mFree(mHeap ? mHeap->getTotalFreeSize() : 0) {}
    void report(const char* format) const {
        if (!mHeap) return;
        const std::int64_t delta = std::int64_t(mHeap->getTotalFreeSize()) - std::int64_t(mFree);
        if (delta != 0) std::printf(format, int(delta));
    }
    void report(const char* format, int type) const {
        if (!mHeap) return;
        const std::int64_t delta = std::int64_t(mHeap->getTotalFreeSize()) - std::int64_t(mFree);
        if (delta != 0) std::printf(format, type, int(delta));
    }
    QKRHeap* heap() const { return mHeap; }

private:
    QKRHeap* mHeap;
    std::uint32_t mFree;
};

} // namespace

// What a search for a file's block found.
struct Mgr::Found {
    int block = -1;             // the one valid block, or -1
    bool isNew = false;         // no valid block, and the file was never saved
    std::uint8_t head[64] = {}; // the header of the block found or shown
};

} // namespace Game::MemoryCard
