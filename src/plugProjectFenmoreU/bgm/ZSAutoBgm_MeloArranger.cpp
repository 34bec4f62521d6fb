// The melody arrangers: while the squad is small, the phrases of its tracks
// may be dropped.
#include "ZSAutoBgm/MeloArranger.h"

#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QUtility/QUTException.h"

namespace ZSAutoBgm {

namespace {

// Decides whether a track's phrase should be dropped. MeloArrMgr::query first looks at the squad
// state and the track's bit in the mask, then lets the linked arrangers decide in list order; the
// first non-zero answer wins. switchAll turns the enabled ones on or off.
constexpr const char* kZSAutoBgmArrangerSource = "src/plugProjectFenmoreU/ZSAutoBgm_MeloArranger";
constexpr uint8_t kNoCycleCount = 255;

} // namespace

MeloArr_RandomAvoid::MeloArr_RandomAvoid(const char* name, uint8_t enabled_, uint8_t active_, float probability_)
    : MeloArrBase(name), probability(probability_) {
    enabled = enabled_;
    active = active_;
}

// A probability of 0.25 answers 1 in about a quarter of the calls; 0 never does.
uint8_t MeloArr_RandomAvoid::decide() { return QAISound::random() < probability ? 1 : 0; }

MeloArrMgr::~MeloArrMgr() {
    while (QSULink<MeloArrBase>* link = arrangers.getFirst()) arrangers.remove(link);
}

uint8_t MeloArrMgr::query(int trackIndex, uint8_t cycleCount) {
    if (trackIndex < 0 || trackIndex > 15 || cycleCount == kNoCycleCount)
        QUTException::panic(kZSAutoBgmArrangerSource, 61, "Z2Assert");
    if (!squadSmall || !(uint16_t(squadTrackMask) >> trackIndex & 1)) return 0;
    uint8_t answer = 0;
    for (QSULink<MeloArrBase>* link = arrangers.getFirst(); link; link = link->getNext()) {
        MeloArrBase& arranger = *link->getObject();
        // beginQuery and endQuery run for every arranger, even one that is inactive or comes after
        // the answer is settled.
        arranger.beginQuery();
        if (answer == 0 && arranger.active) answer = arranger.decide();
        arranger.endQuery();
    }
    return answer;
}

void MeloArrMgr::switchAll(Track* track, bool on) {
    for (QSULink<MeloArrBase>* link = arrangers.getFirst(); link; link = link->getNext()) {
        MeloArrBase& arranger = *link->getObject();
        if (!arranger.enabled) continue;
        if (on)
            arranger.switchOn(track);
        else
            arranger.switchOff(track);
    }
}

} // namespace ZSAutoBgm
