// The sequence manager's module state, shared by its slots and frame
// (QAISeqManager.cpp) and its data reading and buffers (QAISeqData.cpp).
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISeqManager.h"

namespace {

constexpr uint32_t kMaxBuffers = 16;
constexpr uint32_t kBufferAlign = 32;

uint32_t dataNumberOf(const QAISequence* seq) { return seq->info ? seq->info->dataNumber : 0; }

} // namespace

struct SeqMgrState {
    bool made = false;
    uint32_t slotCount = 0;
    QAISeqSlot* slots = nullptr;
    QAISound** defaultHandles = nullptr;
    QAISoundPool pool;
    QAISeqBuffer autoBuffers[kMaxBuffers];
    uint32_t autoCount = 0;
    uint32_t autoSize = 0;
    QAISeqBuffer stayBuffers[kMaxBuffers];
    uint32_t stayCount = 0;
    uint32_t stayUsed = 0;
    uint8_t* stayArea = nullptr;
    uint32_t stayAreaSize = 0;
    uint32_t claimCounter = 0;
    QKRArchive* archive = nullptr;
    QAISeqManager::SeqCallback callback = nullptr;
};

SeqMgrState& seqMgr();

// A stop without fade: the root track stopped once it was set up, the data
// given back while it was only read; then the sequence is released.
void stopAtOnce(QAISequence* seq);
