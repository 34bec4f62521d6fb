// The captain's and the Zibbi's sound objects: the voice maps, the held
// voice line, the creature voices of a creature-model captain, the voice
// gate and the cutscene's quiet voice.
#include <algorithm>
#include <iterator>

#include "QSystem/QUtility/QUTException.h"
#include "ZSM/ActorSound.h"
#include "ZSM/Scenes.h"
#include "ZSSystem/Scene.h"
#include "ZSSystem/hooks/game.h"

namespace ZSM {

namespace {

// One replacement, from the id asked for to the id played. Several ids may share a target, as
// 10295 and 10312 both play 10349.
struct VoiceMapping {
    uint32_t from;
    uint32_t to;
};

// Colour kind 5's voices, by the id asked for; every id not here is
// dropped, the kept ones map onto themselves.
constexpr VoiceMapping kKind5Voices[] = {
    {10240, 10340}, {10241, 10341}, {10242, 10347}, {10243, 10342}, {10245, 10245}, {10246, 10355}, {10247, 10247},
    {10248, 10248}, {10249, 10343}, {10251, 10350}, {10256, 10346}, {10257, 10257}, {10273, 10351}, {10274, 10361},
    {10275, 10275}, {10276, 10276}, {10277, 10277}, {10278, 10278}, {10279, 10279}, {10280, 10280}, {10281, 10281},
    {10282, 10282}, {10283, 10283}, {10284, 10352}, {10285, 10353}, {10286, 10354}, {10287, 10348}, {10291, 10291},
    {10295, 10349}, {10309, 10344}, {10310, 10345}, {10312, 10349}, {10317, 10317}, {10319, 10360}, {10321, 10356},
    {10322, 10357}, {10323, 10358}, {10324, 10359}, {10362, 10363},
};

// The creature voices of a captain played by a creature model, by captain
// voice; the ids not here keep the captain's own.
struct CreatureVoiceRange {
    uint32_t first;
    uint32_t last;
    uint32_t creature;
};
// The ranges include both ends and do not overlap, so their order does not affect the result. For
// example 2165 lies in 2164 to 2166 and gives 10297.
constexpr CreatureVoiceRange kCreatureVoices[] = {
    {2048, 2048, 10246}, {2049, 2049, 10248}, {2060, 2060, 10291}, {2063, 2063, 10250}, {2064, 2064, 10252},
    {2065, 2065, 10253}, {2068, 2068, 10315}, {2071, 2072, 10314}, {2078, 2079, 10295}, {2157, 2158, 10287},
    {2160, 2161, 10253}, {2164, 2166, 10297}, {2167, 2169, 10244}, {2170, 2172, 10288}, {2173, 2175, 10292},
    {2176, 2178, 10288}, {2179, 2181, 10297}, {2182, 2184, 10292}, {2189, 2191, 10246}, {2192, 2194, 10250},
    {2197, 2198, 10362}, {2199, 2200, 10302}, {2201, 2202, 10290}, {2204, 2204, 10362}, {2205, 2205, 10302},
    {2206, 2206, 10290}, {2214, 2216, 6179},
};

// The voice line whose variants follow the captain's voice type.
constexpr uint32_t kTypedLine = 2063;
constexpr uint32_t kTypedLineVariants[3] = {2192, 2193, 2194};
// The long lines he holds, and the calls that cut a held line short.
constexpr uint32_t kHeldFirst = 2164, kHeldLast = 2184;
// These calls lie outside the held range, so a line that cuts is never itself remembered as held.
bool cutsHeldVoice(uint32_t id) { return (id >= 2189 && id <= 2194) || id == 2199 || id == 2200 || id == 2205; }

// A missing scene manager, end scene or game sound scene counts as no cutscene.
bool endSceneIsCutscene() {
    ZSSystem::SceneMgr* mgr = ZSSystem::sceneMgr;
    SceneBase* end = mgr && mgr->endScene ? mgr->endScene->asGameSoundScene() : nullptr;
    return end && end->isDemoScene();
}

} // namespace

// An id missing from the table gives the dropped marker and not the id itself: 10240 becomes
// 10340, while 10244 is dropped. Callers must test for the marker before starting a sound.
uint32_t mapKind5Id(uint32_t id) {
    const auto* it = std::find_if(std::begin(kKind5Voices), std::end(kKind5Voices),
                                  [id](const VoiceMapping& m) { return m.from == id; });
    return it == std::end(kKind5Voices) ? kDroppedVoice : it->to;
}

// Zero means no creature voice, so the caller goes on with the captain's own; no table entry may
// therefore use zero as its target.
uint32_t captainCreatureVoice(uint32_t id) {
    for (const CreatureVoiceRange& r : kCreatureVoices)
        if (id >= r.first && id <= r.last) return r.creature;
    return 0;
}

// ------------------------------------------------------------ the captain

Navi::Navi(Game::Creature* owner_, const Vector3f* position)
    : CreatureObj(owner_, int(CastType::Navi), position, kCreatureSoundSlots, ManagerCheck::Skipped) {}

int Navi::getVoiceType() const {
    if (voiceSet == kVoiceFirst) return 0;
    return voiceSet == kVoiceSecond ? 1 : 2;
}

void Navi::stopHeldVoice() {
    if (heldVoice) heldVoice->stop(0);
    // Forgetting the sound makes a second call harmless and leaves the place free for the next
    // long line.
    heldVoice = nullptr;
}

// Notes the id as asked for, before any creature or voice type replacement.
QAISound* Navi::startSound(uint32_t id, uint32_t info) {
    noteAsked(id, info);
    return startCreatureSound(SoundStartArg{this, id, info});
}

// The creature table is tried first, so for a creature-model captain 2063 becomes 10250 and never
// reaches the typed line. That branch goes straight to the base class, so its sound is not
// remembered as held.
QAISound* Navi::startCreatureSound(const SoundStartArg& arg) {
    if (zs_game_captain_plays_creature(captainIndex)) {
        if (const uint32_t creature = captainCreatureVoice(arg.id)) {
            stopHeldVoice();
            return CreatureObj::startCreatureSound(SoundStartArg{this, creature, arg.info});
        }
    }
    // The call repeats once with the variant, since none of the variants equals the typed line.
    // Voice type 1 gives 2193, which also cuts a held voice; the info given by the caller is
    // replaced by 0.
    if (arg.id == kTypedLine) return startCreatureSound(SoundStartArg{this, kTypedLineVariants[getVoiceType()], 0});
    return startOwnVoice(arg);
}

// The cut comes before the start, so the old line stops even if the new one fails to sound. With
// 2170 held, a call for 2190 stops it. Only a start that returned a sound replaces the held one.
QAISound* Navi::startOwnVoice(const SoundStartArg& arg) {
    if (cutsHeldVoice(arg.id)) stopHeldVoice();
    QAISound* sound = CreatureObj::startCreatureSound(arg);
    if (sound && arg.id >= kHeldFirst && arg.id <= kHeldLast) heldVoice = sound;
    return sound;
}

// The id, surface and count are recorded whether or not the footstep sounds. The surface goes to
// the sound's port after the start, as there is no sound to write to before.
QAISound* Navi::startFootstep(uint32_t id, int attribute) {
    lastFootstep = id;
    lastSurface = attribute;
    ++footsteps;
    QAISound* sound = startSound(id, 0);
    if (sound) sound->setPortData(kSurfacePort, uint16_t(attribute));
    return sound;
}

// A slot holds its sound until the sound ends.
QAISound* Navi::startWhistle() {
    // A whistle that is still running is handed back without a restart, and this repeated request
    // is not noted as asked.
    if (QAISound* running = audio.getSlot(audio.getSlotIndexById(kWhistle))) return running;
    return startSound(kWhistle, 0);
}

QAISound* Navi::startTypeSe() {
    static constexpr uint32_t kTypeSe[3] = {7, 159, 160};
    return startSound(kTypeSe[getVoiceType()], 0);
}

QAISound* Navi::startTypeVoice() {
    static constexpr uint32_t kTypeVoice[3] = {2056, 2209, 2210};
    return startSound(kTypeVoice[getVoiceType()], 0);
}

// Variants lie in pairs from the base: index 3 draws between base + 6 and base + 7.
QAISound* Navi::startVariantVoice(uint32_t base, int index) {
    // The sound-effect manager weighs the variants; a silent run has none.
    ZSGame::SeMgr* manager = ZSGame::seMgr;
    if (!manager) return nullptr;
    if (zs_game_creature_walking(owner)) stopHeldVoice();
    manager->variantParam = kFirstVariantWeight;
    QAISound* sound = ZSGame::startRandomVariantSe(kFirstVariantWeight, &audio, base + 2 * uint32_t(index), 2, 0);
    // Puts the shared parameter back to uniform, so this weight does not outlast the call.
    manager->variantParam = ZSGame::SeMgr::kUniform;
    if (sound) sound->setPortData(kVoiceTypePort, uint16_t(getVoiceType()));
    return sound;
}

// -------------------------------------------------------------- the Zibbi

Zibbi::Zibbi(Game::Creature* owner_, const Vector3f* position)
    : CreatureObj(owner_, int(CastType::Zibbi), position, kCreatureSoundSlots, ManagerCheck::Skipped) {}

uint32_t Zibbi::mapVoice(uint32_t id) const {
    return zs_game_zibbi_kind(owner) == kZibbiVoiceKind ? mapKind5Id(id) : id;
}

// The gate refuses while it is closed and below the level: at 10 it passes level 10 but refuses
// 11. A refusal leaves the last start and the count untouched.
bool Zibbi::record(uint32_t id, int channel, int level, bool viaOther) {
    if (voiceGate != kGateOpen && voiceGate < level) return false;
    last = Start{id, channel, viaOther};
    ++count;
    return true;
}

// The record keeps the id as asked, before mapping, so a start counts even when its voice is then
// dropped. A channel outside the slots, such as -1, leaves the choice of slot to the creature
// sound path.
void Zibbi::start(uint32_t id, int channel, int level) {
    if (!record(id, channel, level, false)) return;
    const uint32_t voiced = mapVoice(id);
    if (voiced == kDroppedVoice) return;
    noteAsked(voiced, 0);
    if (channel >= 0 && channel < audio.getSlotCount())
        startSoundInSlot(uint8_t(channel), voiced, 0);
    else
        startCreatureSound(SoundStartArg{this, voiced, 0});
}

void Zibbi::startScene(uint32_t id, int level) {
    if (!record(id, -1, level, false)) return;
    // Passes the unmapped id, because the callee does the mapping itself; mapping here as well
    // would look up an already replaced id.
    startFakeZibbiSound(*this, id, level, 0);
}

// The gate counts while the Zibbi is in view.
void Zibbi::exec() {
    const bool tick = zs_game_tick_frame();
    // Moves before the walking test below, so the gate also counts on frames where that test
    // fails.
    if (tick && voiceGate != kGateOpen) ++voiceGate;
    if (!zs_game_creature_walking(owner)) {
        walkCount = kNotWalking;
        return;
    }
    // The first walking frame sets the count to 0 whether or not it is a tick; after that only
    // ticks raise it.
    if (walkCount == kNotWalking)
        walkCount = 0;
    else if (tick)
        ++walkCount;
    if (Scene_Game* scene = currentGameScene()) {
        if (!scene->chorus) QUTException::panic("src/utilityU/ZSMainSide_ObjSound", 2180, "Z2Assert");
        scene->chorus->offerZibbi(*this);
    }
}

QAISound* Zibbi::startSoundKind5(QAInter::Object& library, uint32_t id, uint32_t info) {
    const uint32_t voiced = mapVoice(id);
    return voiced == kDroppedVoice ? nullptr : library.startSound(voiced, info);
}

// Mapping comes before the checker, so a dropped voice does not begin a hold that would keep the
// next one off. An out-of-range category gives no sound.
QAISound* Zibbi::startCategorySe(QAInter::Object& library, uint32_t id, int category, uint32_t info) {
    const uint32_t voiced = mapVoice(id);
    if (voiced == kDroppedVoice) return nullptr;
    // The manager's delay checkers hold the families back; a silent run
    // has none.
    ZSGame::SeMgr* manager = ZSGame::seMgr;
    if (!manager || category < 0 || category >= ZSGame::SeMgr::kDelayCheckers) return nullptr;
    return manager->delayCheckers[category].startSound(&library, voiced, info);
}

// Applies the gate but leaves no record, unlike start; the last start and the count stay as they
// were.
QAISound* Zibbi::startVoice(uint32_t id, int category, int level, uint32_t info) {
    if (id == kCutsceneDroppedVoice && endSceneIsCutscene()) return nullptr;
    if (voiceGate != kGateOpen && voiceGate < level) return nullptr;
    return startCategorySe(audio, id, category, info);
}

// The contact's record is kept whether or not the other object lets it
// sound: the states' tests read which contact was asked for.
QAISound* Zibbi::startAt(QAInter::Object& at, uint32_t id, ContactRoute route, int checker) {
    noteContact(id);
    if (route == ContactRoute::Checker) last.channel = checker;
    if (route == ContactRoute::Checker) return startCategorySe(at, id, checker, 0);
    return startSoundKind5(at, id, 0);
}

// Picks the rules by cast type, which is also what makes the casts below valid. A Zibbi maps the
// id and checks its gate, while other objects only refuse the dropped marker.
QAISound* startFakeZibbiSound(CreatureObj& object, uint32_t id, int level, uint32_t info) {
    if (id == kCutsceneDroppedVoice && endSceneIsCutscene()) return nullptr;
    uint32_t voiced = id;
    if (object.getCastType() == Creature::CastType::Zibbi) {
        auto& zibbi = static_cast<Zibbi&>(object);
        voiced = zibbi.mapVoice(id);
        if (voiced == kDroppedVoice) return nullptr;
        if (zibbi.voiceGate != Zibbi::kGateOpen && zibbi.voiceGate < level) return nullptr;
    } else if (id == kDroppedVoice) {
        return nullptr;
    }
    // A captain goes through his own start, so the creature voices, the typed line and the held
    // voice apply here too.
    if (object.getCastType() == Creature::CastType::Navi) return static_cast<Navi&>(object).startSound(voiced, info);
    return object.startSound(voiced, info)->sound;
}

} // namespace ZSM
