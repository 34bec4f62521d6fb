// Fuzz target of the automatic music's conductor file with its sequence's
// pattern tables. The input is a 16-bit big-endian length, that many bytes
// of ".cnd", four 16-bit port values (ports 2 to 5, which locate the
// tables) and the sequence data. The conductor is read, started, and every
// track runs its modules' bars and phrases for a while. The program defines
// the assertion sink itself, one that throws, so that the checks the music
// keeps (a unison master not below its track, a list of 255 phrases, both
// cycles empty) end that input instead of the process; a refusal is a line.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSGame/SeqCallback.h"
#include "ZSSystem/SysIF.h"
#include "tests/support/fuzz_quiet.h"

namespace {

struct ConductorFilePanic {};

} // namespace

void QUTException::panic(const char*, int, const char*, ...) { throw ConductorFilePanic{}; }

namespace {

constexpr int kBars = 40;

void playTrack(ZSAutoBgm::Conductor& conductor, QASTrack& track, const ZSAutoBgm::SeqData& data) {
    conductor.onTrackCode(&track, ZSGame::kCodeTrackStart, track.trackId, data);
    conductor.onTrackCode(&track, ZSGame::kCodeNextModule, track.trackId, data);
    for (int bar = 0; bar < kBars && !conductor.isRefused(); ++bar) {
        auto* module = static_cast<ZSAutoBgm::Module*>(ZSSystem::getTrackRegPointer(&track, 20));
        if (!module) return;
        conductor.onBeat(true);
        if (module->onBar() == ZSAutoBgm::Module::kNextModule)
            conductor.onTrackCode(&track, ZSGame::kCodeNextModule, track.trackId, data);
        ZSAutoBgm::CycleBase& cycle = module->currentCycle();
        if (cycle.choosePhrase(&track) == ZSAutoBgm::CycleBase::kPhrasesUsedUp) cycle.restartOrder();
        cycle.endAnswer();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    zbfuzz::quiet_stdout();
    if (size < 10 || size > (1u << 20)) return 0;
    const size_t cndSize = size_t(data[0]) << 8 | data[1];
    if (2 + cndSize + 8 > size) return 0;
    // Private copies of exactly their bytes: neither may be read past.
    std::vector<uint8_t> cnd(data + 2, data + 2 + cndSize);
    const uint8_t* ports = data + 2 + cndSize;
    std::vector<uint8_t> seq(ports + 8, data + size);
    ZSAutoBgm::ConductorMgr mgr(nullptr);
    mgr.setName("fuzz.cnd");
    ZSAutoBgm::MeloArrMgr arranger;
    try {
        if (!mgr.readData(cnd.data(), uint32_t(cnd.size()))) return 0;
        ZSAutoBgm::Conductor& conductor = *mgr.conductor;
        conductor.arranger = &arranger;
        QASTrack root;
        for (int p = 0; p < 4; ++p) root.writePort(2 + p, uint16_t(ports[2 * p] << 8 | ports[2 * p + 1]));
        const ZSAutoBgm::SeqData view{seq.data(), uint32_t(seq.size())};
        conductor.onTrackCode(&root, ZSGame::kCodeConductorStart, 0, view);
        static QASTrack tracks[16];
        for (int t = 0; t < conductor.trackCount() && t < 16 && !conductor.isRefused(); ++t) {
            tracks[t].trackId = 0x10000000u | uint32_t(t);
            ZSSystem::setTrackRegPointer(&tracks[t], nullptr, 20);
            playTrack(conductor, tracks[t], view);
        }
    } catch (const ConductorFilePanic&) {}
    ZSSystem::resetTrackRegistryForTests();
    return 0;
}
