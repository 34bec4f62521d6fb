// The game's track callback and its installation on the audio library.
#include <atomic>
#include <cstdio>

#include "QSystem/QAudio/QAIBasic.h"
#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISoundTable.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/QASTrack.h"
#include "QSystem/QUtility/QUTException.h"
#include "ZSAutoBgm/ZSAutoBgm.h"
#include "ZSGame/SeMgr.h"
#include "ZSGame/SeqCallback.h"
#include "ZSSystem/BgmTrack.h"
#include "ZSSystem/DirectedSeq.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/Seq.h"
#include "ZSSystem/SysIF.h"
#include "ZSSystem/hooks/game.h"
#include "pc_port/bramlow_stubs/env_switch.h"

namespace {

constexpr const char* kZSGameSeqCallbackSource = "src/plugProjectFenmoreU/ZSGame";
constexpr const char* kZSGameSeqCallbackGameHeader = "include/ZSSystem/ZSGame";
constexpr const char* kZSGameSeqCallbackSeHeader = "include/ZSGame/ZSSe";
constexpr const char* kZSGameSeqCallbackAssert = "Z2Assert";
// The registers that hold a track's music track object and its module.
constexpr int kZSGameSeqCallbackTrackObjectReg = 18;
constexpr int kZSGameSeqCallbackModuleReg = 20;

[[noreturn]] void callbackStop(int line) {
    QUTException::panic(kZSGameSeqCallbackSource, line, kZSGameSeqCallbackAssert);
}

// Codes of tracks no music track object was bound to: said once a run.
std::atomic<bool> sUnboundTrackLogged{false};

ZSSystem::SceneMgr& sceneMgrOr(const char* file, int line) {
    if (!ZSSystem::sceneMgr) QUTException::panic(file, line, kZSGameSeqCallbackAssert);
    return *ZSSystem::sceneMgr;
}

QASTrack* topTrackOf(QASTrack* track) {
    while (track->parent) track = track->parent;
    return track;
}

// 0 up to 0FFFFFFF, the low 4 bits for 1xxxxxxx, the low 8 for 2xxxxxxx,
// 0 above.
uint32_t channelOf(uint32_t trackValue) {
    switch (trackValue >> 28) {
    case 1: return trackValue & 0xF;
    case 2: return trackValue & 0xFF;
    default: return 0;
    }
}

uint16_t registerChannel(QASTrack* track) {
    ZSSystem::SceneMgr& scenes = sceneMgrOr(kZSGameSeqCallbackGameHeader, 467);
    if (!track->parent) return 0;
    for (uint32_t i = 0; i < QAISeManager::sequenceSlotCount(); ++i) {
        QAISeqSlot* slot = QAISeManager::sequenceSlot(i);
        if (!slot || !slot->sequence) continue;
        const bool twoLevel = (slot->sequence->id & QAISoundId::kRestartOrTwoLevel) != 0;
        QASTrack* owner = twoLevel ? track->parent->parent : track->parent;
        if (!owner || owner != slot->rootTrack()) continue;
        ZSSystem::SeqBase* seq = scenes.findSeqByTrack(track);
        if (!seq) callbackStop(1923);
        const uint32_t channel = channelOf(track->trackId);
        QAITrackPortArgs::attach(slot, slot->rootTrack(), channel, (seq->info.flags >> 8) & 0xFFFF);
        if (channel < 32) slot->attachedTracks |= 1u << channel;
        return 0;
    }
    return 0;
}

ZSGame::Rappa& rappaOf(int captain) {
    ZSGame::Rappa* rappa = ZSGame::Rappa::ofCaptain(captain);
    if (!rappa) QUTException::panic(kZSGameSeqCallbackSeHeader, 28, kZSGameSeqCallbackAssert);
    return *rappa;
}

// What a track of a stopped sequence is told, whatever it asks.
uint16_t stoppedAnswer(uint16_t code) {
    switch (code) {
    case ZSGame::kCodeTrackStart:
    case ZSGame::kCodeNextModule: return 10;
    case ZSGame::kCodeModule:
    case ZSGame::kCodeCycleEnd: return 1;
    case ZSGame::kCodeChoosePhrase: return 4;
    case ZSGame::kCodeBeat: return 30;
    default: return 0;
    }
}

void needKind(ZSSystem::SeqBase& seq, int kind, int line) {
    if (seq.getSeqType() != kind) callbackStop(line);
}

// A directed music: plain directed, automatic or jump (both are directed
// too).
ZSSystem::DirectedBgm& directedOf(ZSSystem::SeqBase& seq, int line) {
    const int kind = seq.getSeqType();
    if (kind != ZSSystem::SeqBase::kDirected && kind != ZSSystem::SeqBase::kAuto && kind != ZSSystem::SeqBase::kJump)
        callbackStop(line);
    return static_cast<ZSSystem::DirectedBgm&>(seq);
}

ZSSystem::JumpBgmSeq& jumpOf(ZSSystem::SeqBase& seq, int line) {
    needKind(seq, ZSSystem::SeqBase::kJump, line);
    return static_cast<ZSSystem::JumpBgmSeq&>(seq);
}

// The module the track started last, which the track keeps in its
// registers.
void* moduleOf(QASTrack* track, int line) {
    void* module = ZSSystem::getTrackRegPointer(track, kZSGameSeqCallbackModuleReg);
    if (!module) callbackStop(line);
    return module;
}

// With the audio log on, the conductor's start answers are lines: one per
// track and module start, so a few a minute.
void logConductorAnswer(const ZSAutoBgm::AutoBgm& music, uint16_t code, uint32_t trackValue, uint16_t answer) {
    static const PcEnvSwitch audioLog{"ZIBBET_AUDIO_LOG", PcEnvRule::Present};
    if (!audioLog.on()) return;
    std::fprintf(stderr, "[qaudio] conductor %s (%s): code %x track %u answered %u\n", music.conductorName,
                 music.name ? music.name : "", unsigned(code), unsigned(trackValue & 15), unsigned(answer));
}

// Codes 300, 600 and 800 go to the automatic music's conductor; a refused
// conductor answers as a stopped music.
uint16_t conductorCode(ZSSystem::SeqBase& seq, QASTrack* track, uint16_t code) {
    needKind(seq, ZSSystem::SeqBase::kAuto, 2128);
    auto& music = static_cast<ZSAutoBgm::AutoBgm&>(seq);
    ZSAutoBgm::Conductor* conductor = music.conductor();
    if (!conductor) callbackStop(2128);
    if (conductor->isRefused()) return stoppedAnswer(code);
    const uint16_t answer = conductor->onTrackCode(track, code, track->trackId, music.sequenceData());
    logConductorAnswer(music, code, track->trackId, answer);
    return conductor->isRefused() ? stoppedAnswer(code) : answer;
}

// Codes 900 to D00 go to the module that started last on the track.
uint16_t moduleCode(QASTrack* track, uint16_t code, int line) {
    auto& module = *static_cast<ZSAutoBgm::Module*>(moduleOf(track, line));
    if (module.track->conductor->isRefused()) return stoppedAnswer(code);
    switch (code) {
    case ZSGame::kCodeModule: return module.onBar();
    case ZSGame::kCodeCycle: return module.currentCycle().restartOrder();
    case ZSGame::kCodeForgetPhraseB: module.lastB = ZSAutoBgm::Module::kNoPhrase; return 0;
    case ZSGame::kCodeChoosePhrase: return module.currentCycle().choosePhrase(track);
    default: return module.currentCycle().endAnswer();
    }
}

void logUnboundTrackOnce() {
    if (!sUnboundTrackLogged.exchange(true, std::memory_order_relaxed))
        std::printf("[ZSScene] track code from a track without a music track object: answered 0\n");
}

// Run and beat codes are meant for tracks a directed music bound; from any
// other track (or a beat from a child's object) they answer 0.
uint16_t trackObjectCode(QASTrack* track, uint16_t code) {
    auto* object =
        static_cast<ZSSystem::SeqTrackBase*>(ZSSystem::getTrackRegPointer(track, kZSGameSeqCallbackTrackObjectReg));
    if (object && code != ZSGame::kCodeBeat) {
        object->exec();
        return 0;
    }
    if (auto* root = dynamic_cast<ZSSystem::SeqTrackRoot*>(object)) return root->beat();
    logUnboundTrackOnce();
    return 0;
}

uint16_t sequenceCode(QASTrack* track, uint16_t code) {
    ZSSystem::SceneMgr& scenes = sceneMgrOr(kZSGameSeqCallbackSource, 1948);
    ZSSystem::SeqBase* seq = scenes.findSeqByRootTrack(topTrackOf(track));
    if (!seq) callbackStop(1957);
    QAISound** handle = seq->getHandle();
    if (!handle || !*handle) return stoppedAnswer(code);
    switch (code) {
    case ZSGame::kCodeConductorStart:
    case ZSGame::kCodeTrackStart:
    case ZSGame::kCodeNextModule: return conductorCode(*seq, track, code);
    case ZSGame::kCodeModule: return moduleCode(track, code, 2028);
    case ZSGame::kCodeCycle: return moduleCode(track, code, 2036);
    case ZSGame::kCodeForgetPhraseB: return moduleCode(track, code, 2055);
    case ZSGame::kCodeChoosePhrase: return moduleCode(track, code, 2043);
    case ZSGame::kCodeCycleEnd: return moduleCode(track, code, 2049);
    case ZSGame::kCodeBindRoot: directedOf(*seq, 2107).setRootTrack(track); return 0;
    case ZSGame::kCodeBindChild: directedOf(*seq, 2117).setChildTrack(track, int(track->trackId & 0xF)); return 0;
    case ZSGame::kCodeRunTrack:
    case ZSGame::kCodeRunTrackToo:
    case ZSGame::kCodeBeat: return trackObjectCode(track, code);
    case ZSGame::kCodeReadJump: return uint16_t(jumpOf(*seq, 2085).readJump());
    case ZSGame::kCodeTakeLatched: return uint16_t(jumpOf(*seq, 2095).takeLatched());
    default: return 0;
    }
}

} // namespace

namespace ZSGame {

uint16_t seqCallback(QASTrack* track, uint16_t code) {
    if (!track) return 0;
    switch (code) {
    case kCodeRegisterChannel: return registerChannel(track);
    case kCodeLibraryDefault: return QAIBasic::defaultTrackCallback(track, code);
    case kCodeRappaPort0: return rappaOf(0).getPortValue();
    case kCodeRappaLevel0: return rappaOf(0).readPort(track);
    case kCodeRappaPort1: return rappaOf(1).getPortValue();
    case kCodeRappaLevel1: return rappaOf(1).readPort(track);
    case kCodeStoryCleared: return zs_game_story_clear_flag() ? 1 : 0;
    default: return sequenceCode(track, code);
    }
}

void resetSeqCallbackLogsForTests() { sUnboundTrackLogged.store(false, std::memory_order_relaxed); }

} // namespace ZSGame

namespace ZSSystem {

void SysIF::setTrackCallback() { QASTrack::setSyncCallback(ZSGame::seqCallback); }

} // namespace ZSSystem
