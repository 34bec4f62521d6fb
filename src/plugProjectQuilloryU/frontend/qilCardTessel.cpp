// The card-reader link: the three programs, the probe for a handheld on the
// link ports, and the transfer thread's handshake and word-by-word send.
#include "qil/CardTessel.h"

#include <cstring>
#include <new>

#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/audio/pc_ai.h"
#include "qil/2DCallBack.h"

namespace qil::CardTessel {

namespace {

constexpr const char* kQilCardTesselSource = "qilCardTessel";
constexpr const char* kProgramPaths[TMgr::kPrograms] = {
    "user/Quillory/card_tessel/pp1.dwn", "user/Quillory/card_tessel/pp2.dwn", "user/Quillory/card_tessel/pp3.dwn"};
constexpr std::int32_t kFirstPort = 1;
constexpr std::int32_t kLastPort = 3;
constexpr std::int32_t kLinkReady = 0;
constexpr std::uint8_t kStatusHello = 0x28;
constexpr std::uint8_t kStatusAsked = 0x20;
constexpr std::uint8_t kStatusAgreed = 0x30;
constexpr std::uint8_t kStatusBusy = 0x02;
constexpr std::uint8_t kStatusBoth = 0x30;

TMgr* gInstance = nullptr;

std::uint32_t roundUp4(std::uint32_t n) { return (n + 3u) & ~3u; }

void putBe32(std::uint8_t* out, std::uint32_t v) {
    out[0] = std::uint8_t(v >> 24), out[1] = std::uint8_t(v >> 16), out[2] = std::uint8_t(v >> 8);
    out[3] = std::uint8_t(v);
}

std::uint32_t getBe32(const std::uint8_t* in) {
    return std::uint32_t(in[0]) << 24 | std::uint32_t(in[1]) << 16 | std::uint32_t(in[2]) << 8 | in[3];
}

// One handshake step on the port: the call answered ready.
struct Port {
    const Link& link;
    std::int32_t channel;

    bool status(std::uint8_t& out) const { return link.getStatus(channel, &out) == kLinkReady; }
    bool statusIs(std::uint8_t wanted) const {
        std::uint8_t st = 0;
        return status(st) && st == wanted;
    }
    bool read4(std::uint8_t* out) const {
        std::uint8_t st = 0;
        return link.read(channel, out, &st) == kLinkReady;
    }
    bool write4(const std::uint8_t* in) const {
        std::uint8_t st = 0;
        return link.write(channel, in, &st) == kLinkReady;
    }
    // Waits while the handheld is busy taking a word; a busy status that
    // is not also the agreed one ends the transfer.
    bool waitReady() const {
        for (;;) {
            std::uint8_t st = 0;
            if (!status(st)) return false;
            if (!(st & kStatusBusy)) return true;
            if ((st & kStatusBoth) != kStatusBoth) return false;
        }
    }
};

} // namespace

Link hostLink() { return {pc_si_get_device_type, pc_link_reset, pc_link_get_status, pc_link_read, pc_link_write}; }

TMgr* TMgr::createInstance() {
    if (!gInstance) gInstance = new TMgr;
    return gInstance;
}

TMgr* TMgr::getInstance() { return gInstance; }

TMgr::~TMgr() {
    if (gInstance == this) gInstance = nullptr;
}

void TMgr::initSync() {
    pc_os_init_mutex(&mutex);
    pc_os_init_cond(&cond);
}

// Each program is sent word by word: it is kept in a buffer of its length
// rounded up to 4, the bytes past the file zero, so that the last word
// never reads beyond what was loaded.
void TMgr::loadData(QKRHeap* heap) {
    for (int i = 0; i < kPrograms; ++i) {
        QKRDvdFile disc;
        if (!disc.open(kProgramPaths[i]))
            QUTException::panicMissingFile(kQilCardTesselSource, 462, kProgramPaths[i], "Z2Assert");
        std::uint32_t size = 0;
        int compression = 0;
        void* file = QKRDvdRipper::loadToMainRAM(&disc, nullptr, 1, 0, heap, 2, 0, &compression, &size);
        if (!file) QUTException::panicMissingFile(kQilCardTesselSource, 462, kProgramPaths[i], "Z2Assert");
        // The ripper reads whole 32-byte units: a plain file's length is its own.
        if (compression == 0) size = std::uint32_t(disc.getFileSize());
        disc.close();
        const std::uint32_t rounded = roundUp4(size);
        auto* padded = new (heap, 4) std::uint8_t[rounded == 0 ? 4 : rounded];
        std::memset(padded, 0, rounded == 0 ? 4 : rounded);
        std::memcpy(padded, file, size);
        QKRHeap::free(file, heap);
        data[i] = padded;
        sizes[i] = rounded;
    }
}

void TMgr::probe() {
    state.store(kProbing);
    count = 0;
}

void TMgr::send(std::int32_t game) {
    state.store(kProbing);
    transferRequested = 1;
    count = 0;
    gameIndex = game;
}

void TMgr::updateProbing() {
    std::int32_t found = -1;
    for (std::int32_t p = kFirstPort; p <= kLastPort && found < 0; ++p)
        if (link.deviceType(p) == kHandheldType) found = p;
    if (found < 0) {
        port = -1;
        if (isGameTick()) ++count;
        if (count > 1) {
            result.store(kNoHandheld);
            state.store(kIdle);
        }
        return;
    }
    port = found;
    if (isGameTick()) ++count;
    if (transferRequested) {
        count = 0;
        state.store(kWaking);
        return;
    }
    result.store(kFound);
    state.store(kIdle);
}

// The thread takes the request only while it waits on the condition, which
// is exactly when the mutex is free.
void TMgr::updateWaking() {
    if (pc_os_try_lock_mutex(&mutex)) {
        // The state changes before the mutex is let go: a quick transfer
        // (a handheld that fails the handshake) could otherwise end and
        // store idle before this store, which would then never be undone.
        count = 0;
        state.store(kTransferring);
        wakeRequested = true;
        pc_os_unlock_mutex(&mutex);
        pc_os_signal_cond(&cond);
        return;
    }
    if (isGameTick()) ++count;
    if (count > 0) {
        result.store(kFailed);
        state.store(kIdle);
    }
}

void TMgr::update() {
    switch (state.load()) {
    case kProbing: updateProbing(); return;
    case kWaking: updateWaking(); return;
    default: return;
    }
}

std::int32_t TMgr::transfer(std::int32_t game, std::int32_t onPort) {
    if (game < 0 || game >= kPrograms || !data[game]) return kFailed;
    const Port p{link, onPort};
    std::uint8_t st = 0;
    if (link.reset(onPort, &st) != kLinkReady) return kFailed;
    if (!p.statusIs(kStatusHello)) return kFailed;
    std::uint8_t code[4];
    std::uint8_t expected[4];
    putBe32(expected, kProgramCode);
    if (!p.read4(code) || std::memcmp(code, expected, 4) != 0) return kFailed;
    if (!p.statusIs(kStatusAsked) || !p.write4(code) || !p.statusIs(kStatusAgreed)) return kFailed;
    std::uint8_t size[4];
    putBe32(size, sizes[game]);
    std::uint8_t echoed[4];
    if (!p.write4(size) || !p.read4(echoed) || getBe32(echoed) != sizes[game]) return kFailed;
    for (std::uint32_t at = 0; at < sizes[game]; at += 4) {
        if (!p.waitReady() || !p.write4(data[game] + at)) return kFailed;
    }
    return kFound;
}

void TMgr::transferLoop() {
    for (;;) {
        pc_os_lock_mutex(&mutex);
        // The request is a flag under the mutex as well as the signal: a
        // signal given before the thread first waits (or a wake-up without
        // one) would otherwise be lost, and the transfer never end.
        while (!wakeRequested) pc_os_wait_cond(&cond, &mutex);
        wakeRequested = false;
        result.store(transfer(gameIndex, port));
        state.store(kIdle);
        pc_os_unlock_mutex(&mutex);
    }
}

void TMgr::taskEntry(void* manager) {
    if (!manager || manager != gInstance) QUTException::panic(kQilCardTesselSource, 16, "Z2Assert");
    static_cast<TMgr*>(manager)->transferLoop();
}

} // namespace qil::CardTessel
