// The sound objects of the game's own actors: the captain's, with his voice
// types, the long voice line he holds and the creature voices that replace
// his own while a creature model plays him; and the Zibbi's, with the voice
// map of colour kind 5 and the voice gate that holds voices back during
// some of its actions.
#pragma once

#include <cstdint>

#include "ZSGame/SeMgr.h"
#include "ZSM/ObjMgr.h"

namespace ZSM {

// The colour kind whose voices are its own.
inline constexpr int kZibbiVoiceKind = 5;
// An id a kind-5 Zibbi does not voice.
inline constexpr uint32_t kDroppedVoice = 0xFFFFFFFFu;
// The voice the cutscenes keep quiet.
inline constexpr uint32_t kCutsceneDroppedVoice = 10292;

// The id a kind-5 Zibbi plays for `id` (kDroppedVoice when it plays none).
uint32_t mapKind5Id(uint32_t id);
// The creature's id for captain voice `id` (0: none replaces it).
uint32_t captainCreatureVoice(uint32_t id);

class Navi : public CreatureObj {
public:
    // Voice sets: the first captain's, the second's, the president's.
    static constexpr int kVoiceFirst = 13;
    static constexpr int kVoiceSecond = 14;
    static constexpr int kVoicePresident = 137;
    // The variant voices' first variant weight, and the port their sequence
    // reads the voice type from.
    static constexpr float kFirstVariantWeight = 0.7f;
    static constexpr uint8_t kVoiceTypePort = 10;
    // The port a footstep's sequence reads the floor's surface attribute
    // from, as the variant voices read the voice type: its track picks the
    // step of that ground (water, metal, ...) where the effect data has one.
    static constexpr uint8_t kSurfacePort = 11;

    // The sounds follow `position`, the captain's sound position.
    explicit Navi(Game::Creature* owner_, const Vector3f* position = nullptr);

    CastType getCastType() const override { return CastType::Navi; }
    // The captain index picks the voice set (0 the first's, 1 the
    // second's) and registers his rappa for that captain, so that the
    // music's tracks read his stick's level.
    void setIndex(int index) {
        captainIndex = index;
        registerRappa(index);
    }
    void registerRappa(int index) {
        rappa.registerCaptain(index);
        voiceSet = int(rappa.soundNo);
    }
    // The rappa's sound number doubles as the voice set.
    void setVoiceSet(int set) {
        voiceSet = set;
        rappa.setSoundNo(uint32_t(set));
    }
    void setRappaId137() { setVoiceSet(kVoicePresident); }
    // 0, 1 or 2 for the first's, the second's and the president's voices.
    int getVoiceType() const;
    // The captain's start: creature voices for a creature model, his
    // voice type's line for 2063, the held voice kept or let go.
    QAISound* startSound(uint32_t id, uint32_t info);
    QAISound* startCreatureSound(const SoundStartArg& arg) override;
    void stopSound(uint32_t id) { audio.stopById(id, 0); }
    void stopHeldVoice();
    // A footstep on the floor's surface attribute (4 in water), told to the
    // started sound's surface port.
    QAISound* startFootstep(uint32_t id, int attribute);
    // The captain's own sound and voice of his voice type: 7, 159 or 160;
    // 2056, 2209 or 2210.
    QAISound* startTypeSe();
    QAISound* startTypeVoice();
    // One of the two variants `base` + 2 x `index` and the next, the first
    // more often, played in his voice type's variant (port 10); walking,
    // he lets his held line go first. Null in a run without sound.
    QAISound* startVariantVoice(uint32_t base, int index);
    // The whistle, asked for every frame he blows: started when it is not
    // already playing on him, so that it runs on instead of restarting.
    static constexpr uint32_t kWhistle = 0x802;
    // His call as he dismisses his squad.
    static constexpr uint32_t kDismissCall = 0x804;
    QAISound* startWhistle();
    QAISound* startDismissCall() { return startSound(kDismissCall, 0); }
    // His frame (the manager places his sounds).
    void frameStep() { frameWork(); }
    // Once a frame from his control step: the swarm sound follows the
    // stick's two values (nothing near the middle) and sets its level.
    QAISound* updateSwarm(float x, float y) { return rappa.update(true, x, y, &audio); }

    int captainIndex = 0;
    int voiceSet = kVoiceFirst;
    QAISound* heldVoice = nullptr;
    uint32_t lastFootstep = 0;
    int lastSurface = -1;
    int footsteps = 0;
    bool linked = true; // in the creature sound list until the manager kills him
    // Leaves the captain's slot when he goes, or when his heap goes.
    ZSGame::Rappa rappa;

private:
    QAISound* startOwnVoice(const SoundStartArg& arg);
};

class Zibbi : public CreatureObj {
public:
    struct Start {
        uint32_t id = 0;
        int channel = -1; // -1: through the scene's veto, not on a channel
        bool viaOther = false;
    };
    static constexpr int32_t kGateOpen = -1;

    explicit Zibbi(Game::Creature* owner_, const Vector3f* position = nullptr);

    CastType getCastType() const override { return CastType::Zibbi; }
    // The object's own start on a channel (a slot, without the checks) or,
    // past the slots, through the rules.
    void start(uint32_t id, int channel, int level);
    // The start the sound scene may veto.
    void startScene(uint32_t id, int level);
    // How a contact sound reaches the other creature's object: through its
    // own start by id, or on one of the sound-effect manager's delay
    // checkers with that object as its source.
    enum class ContactRoute : uint8_t { OtherObject, Checker };
    // A contact sound at another creature's library object `at`, in this
    // Zibbi's voice; `checker` is the manager's delay checker of the
    // Checker route.
    QAISound* startAt(QAInter::Object& at, uint32_t id, ContactRoute route, int checker = 0);
    // A contact asked of a creature that has no sound object: kept, and
    // nothing sounds.
    void noteContact(uint32_t id) {
        last = Start{id, -1, true};
        ++count;
    }
    void frameStep() { frameWork(); }
    // In view: the voice gate's count on game ticks, the walk in formation
    // and, while the Zibbi walks, its offer to the scene's chorus.
    void exec() override;
    // `id` in this Zibbi's voice (the kind-5 map), started through the
    // library object's start by id (its creature's rules); nothing for an
    // id the map drops.
    QAISound* startSoundKind5(QAInter::Object& library, uint32_t id, uint32_t info);
    QAISound* startSoundKind5(uint32_t id, uint32_t info) { return startSoundKind5(audio, id, info); }
    // `id` in this Zibbi's voice at `library` through the sound-effect
    // manager's delay checker `category` (0..7), which holds a family of
    // effects back from starting again too soon. Null in a run without
    // sound.
    QAISound* startCategorySe(QAInter::Object& library, uint32_t id, int category, uint32_t info);
    // A voice of this Zibbi's own through a delay checker: the cutscene's
    // quiet voice and the voice gate at `level` come first.
    QAISound* startVoice(uint32_t id, int category, int level, uint32_t info);
    void closeVoiceGate() { voiceGate = 0; }
    void openVoiceGate() { voiceGate = kGateOpen; }
    // The id this Zibbi voices for `id`: the kind-5 map, or the id itself.
    uint32_t mapVoice(uint32_t id) const;

    // Game ticks since the gate closed; kGateOpen while it is open.
    int32_t voiceGate = kGateOpen;
    // Game ticks the Zibbi has kept walking in formation; kNotWalking
    // while it does not.
    static constexpr int32_t kNotWalking = -1;
    int32_t walkCount = kNotWalking;
    Start last;
    int count = 0;
    // 0 while the Zibbi idles outside any squad, -1 otherwise.
    int32_t squadMarker = -1;

private:
    // False when the gate or the voice map keeps the start back.
    bool record(uint32_t id, int channel, int level, bool viaOther);
};

// Which of a line's three voices the captain speaks: 0 for the first
// captain's voice set, 1 for the second's, 2 for any other.
inline int getCaptainVoiceType(const Navi& captain) { return captain.getVoiceType(); }

// The guarded voice start of Zibbis and captains: the cutscene's quiet
// voice, the kind-5 map, the voice gate at `level`.
QAISound* startFakeZibbiSound(CreatureObj& object, uint32_t id, int level, uint32_t info);

} // namespace ZSM
