// Environment sounds: effects a scene keeps playing while it wants them, each
// refreshed every frame (started again, its volumes and parameters applied)
// or silenced, kept in one list per scene; and cluster sounds, layered parts
// of which each plays only for a range of counts, faded at both ends.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUPtrList.h"

class QAISound;
namespace QAInter {
class ObjectBase;
}

namespace ZSSystem {

// A four-character kind tag, the first character in the top byte.
constexpr uint32_t envSeTag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) << 24 | uint32_t(uint8_t(text[1])) << 16 | uint32_t(uint8_t(text[2])) << 8 |
           uint32_t(uint8_t(text[3]));
}

class EnvSeMgr;

class EnvSeBase {
public:
    enum class StartMode : uint8_t { FadeIn = 0, None = 1, Direct = 2 };
    enum class MoveKind : int32_t { Volume = 0, Pitch = 1, None = 2 };
    static constexpr uint32_t kFadeInFrames = 20;
    static constexpr uint8_t kSlotBase = 0;
    static constexpr uint8_t kSlotScene = 5;

    EnvSeBase(uint32_t id, float volume);
    virtual ~EnvSeBase();
    EnvSeBase(const EnvSeBase&) = delete;
    EnvSeBase& operator=(const EnvSeBase&) = delete;

    // One frame: refreshed while on, silenced (kept) while off.
    virtual void exec();
    // Starts or renews the sound; answers it (null when nothing plays).
    virtual QAISound* play();
    virtual uint32_t getKindTag() const { return envSeTag("base"); }
    virtual void updateParams(QAISound*) {}

    void setStartMode(StartMode mode) { startMode = forceFadeIn ? StartMode::FadeIn : mode; }
    // A parameter move applied at the next refresh.
    void reserveMove(MoveKind kind, float value, uint32_t frames, uint8_t index);

    QSULink<EnvSeBase> link{this};
    // The list that holds it, which it leaves when destroyed.
    EnvSeMgr* owner = nullptr;
    float moveValue = 0.0f;
    uint32_t moveFrames = 0;
    MoveKind moveKind = MoveKind::None;
    uint8_t moveIndex = 0;
    uint32_t id;
    float volume;
    float directVolume = 0.0f;
    float effectMix = 0.3f;
    QAISound* handle = nullptr;
    StartMode startMode = StartMode::None;
    uint8_t on = 0;
    uint8_t forceFadeIn = 0;

private:
    void refresh();
    void applyPendingMove(QAISound* sound);
};

enum class IdMatch : bool { Differs = false, Equals = true };

// A scene's environment sounds, in the order they were added; the list
// owns them. A restart reserved counts down and restarts them all with a
// fade-in.
class EnvSeMgr {
public:
    static constexpr uint16_t kRestartFrames = 31;

    EnvSeMgr() = default;
    ~EnvSeMgr();
    EnvSeMgr(const EnvSeMgr&) = delete;
    EnvSeMgr& operator=(const EnvSeMgr&) = delete;

    void append(EnvSeBase* sound);
    void remove(EnvSeBase* sound);
    void exec();
    void setStartModeAll(EnvSeBase::StartMode mode);
    void onAll();
    void offAll();
    void onById(uint32_t id, IdMatch match);
    void offById(uint32_t id, IdMatch match);
    void setVolumeAll(float value, uint32_t frames, uint8_t index);
    void reserveRestart() { restartCountdown = kRestartFrames; }

    QSUList<EnvSeBase> list;
    uint16_t restartCountdown = 0;
    // Counts every change of the list, so that what is kept about its
    // sounds elsewhere knows when to look again.
    uint32_t revision = 0;
};

namespace ClusterSe {

struct PartData {
    static constexpr uint8_t kUnset = 0xFF;
    uint8_t top = kUnset;
    uint8_t bottom = kUnset;
    uint8_t fadeOut = kUnset;
    uint8_t fadeIn = kUnset;
    uint32_t id = 0xFFFFFFFFu;
};

// The data must pass the part checks; a failing one stops the program.
void checkPartData(const PartData& data);

class Part {
public:
    virtual ~Part() = default;
    virtual QAISound* startSound(QAInter::ObjectBase* object);
    // Plays for counts from bottom to top, faded below the fade-in point and
    // above the fade-out point.
    void play(int count, QAInter::ObjectBase* object);
    PartData data;
};

class Factory {
public:
    explicit Factory(uint8_t count);
    virtual ~Factory() = default;
    virtual Part* newParts();
    virtual PartData getPartData(int index) = 0;
    uint8_t partCount;
};

class Mgr {
public:
    Mgr() = default;
    ~Mgr() { delete[] parts; }
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    void init(Factory& factory);
    void play(int count, QAInter::ObjectBase* object);

    uint8_t partCount = 0;
    Part* parts = nullptr;
};

} // namespace ClusterSe

} // namespace ZSSystem
