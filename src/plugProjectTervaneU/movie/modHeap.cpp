#include "Game/captainPreviews.h"

#include <cstdio>

#include "Game/pictureTextureSwap.h"
#include "QSystem/QKernel/QKRDisposer.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "hooks/game.h"

namespace {

constexpr std::uint32_t kModHeapSize = 0x800000;

// Lives inside a mod heap made in a section's heap: when that heap goes
// with its section, everything loaded into it is forgotten, so that the
// next need loads it again instead of reading freed memory.
class ModHeapWatch final : public QKRDisposer {
public:
    ~ModHeapWatch() override;
};

constexpr int kForgetLimit = 4;

struct ModHeapState {
    QKRHeap* heap = nullptr;
    bool refusalSaid = false;
    void (*forgets[kForgetLimit])() = {};
} g_modHeap;

ModHeapWatch::~ModHeapWatch() {
    g_modHeap.heap = nullptr;
    setKnownCaptainIcons(nullptr, nullptr);
    for (void (*forget)() : g_modHeap.forgets)
        if (forget) forget();
}

// The main heap's extra heap is kept for good; where the main heap has no
// room for it, the current heap holds one until it goes. The thread's heap
// choice is given back as it was (the maker leaves the main heap current).
QKRHeap* makeModHeap() {
    QKRHeap* current = QKRHeap::getCurrentHeap();
    {
        QKRThreadHeapScope keep(current);
        createExtraResourceHeap();
    }
    if (QKRHeap* extra = getExtraResourceHeap()) return extra;
    QKRExpHeap* own = current ? QKRExpHeap::create(kModHeapSize, current, false) : nullptr;
    if (!own) return nullptr;
    new (own, 0) ModHeapWatch;
    return own;
}

QKRHeap* modHeapOrCurrent() {
    createModHeap();
    return g_modHeap.heap ? g_modHeap.heap : QKRHeap::getCurrentHeap();
}

} // namespace

void createModHeap() {
    if (g_modHeap.heap) return;
    g_modHeap.heap = makeModHeap();
    if (!g_modHeap.heap && !g_modHeap.refusalSaid) {
        g_modHeap.refusalSaid = true;
        std::fprintf(stderr, "[PC Port] mod heap: no room for %u bytes; no captain previews or icons\n",
                     unsigned(kModHeapSize));
    }
}

ModHeapScope::ModHeapScope() : mScope(modHeapOrCurrent()) {}

bool ModHeapScope::ready() const { return g_modHeap.heap != nullptr; }

void forgetWithModHeap(void (*forget)()) {
    for (void (*&slot)() : g_modHeap.forgets) {
        if (slot == forget) return;
        if (!slot) {
            slot = forget;
            return;
        }
    }
}

void game_section_heap_made() { createModHeap(); }
