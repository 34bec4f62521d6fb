// The sound side of one scripted cutscene: the music a cutscene name
// chooses (one stream, or none), a cutscene scene hung below the current
// game scene and heard through the cutscene camera, and the quieting of the
// game while it plays: day-end cutscenes stop the game's music and switch
// the environment sounds off, every other one mutes the music and holds the
// environment sounds until the end, when they restart with a fade-in. Some cutscenes play a start sound, hold their
// music back until the first text box, or switch the field to its additional
// music when they end. The opening cutscene silences the Zibbi and enemy
// sounds until its first text box.
#pragma once

#include <cstdint>

#include "QSystem/QAudio/QAISoundTable.h"
#include "ZSGame/SceneInfo.h"

template <typename T>
struct Vector3;
struct Matrix34f;

namespace ZSSystem {
class Scene;
class SeqBase;
} // namespace ZSSystem

namespace ZSM {

class Scene_Demo;

// What the movie player hands over with a movie: a first value (a pointer
// to a name such as "key" for the treasure cutscenes, or a small number for
// "s01_dayend"), the movie's name and a second value (a stream id some
// names use).
struct DemoSoundRecord {
    std::uint64_t firstValue = 0;
    const char* name = nullptr;
    std::uint32_t secondValue = 0;
};

// The listener the cutscene is heard through: the camera's position (twice)
// and its matrix, as the cameras hand them out.
struct DemoListener {
    const Vector3<float>* first = nullptr;
    const Vector3<float>* firstAgain = nullptr;
    const Matrix34f* second = nullptr;
};

// Called once the cutscene has ended.
enum class DemoEndHook : std::uint8_t { kNone, kAdditionalBgm };

// The music and start sound a cutscene name chooses.
struct DemoMusic {
    static constexpr std::uint32_t kNoStream = 0;
    static constexpr std::int32_t kNoSe = -1;
    std::uint32_t streamId = kNoStream;
    std::uint8_t volume = 60;
    bool startMusic = true;
    std::int32_t startSe = kNoSe;
    DemoEndHook endHook = DemoEndHook::kNone;
};

// The choice by name; `inCave` is whether the current game scene is a cave
// floor's.
DemoMusic chooseDemoMusic(const DemoSoundRecord& record, bool inCave);
// The day-end cutscenes, which stop the game's music rather than mute it.
bool isDayEndDemo(const char* name);
// The cutscene music's sound info at a volume out of 127.
QAISoundInfo demoMusicInfo(std::uint8_t volume);

class Demo {
public:
    // Only fields: made on the loader thread while the movie loads.
    Demo() = default;
    virtual ~Demo();
    Demo(const Demo&) = delete;
    Demo& operator=(const Demo&) = delete;

    // The cutscene scene below the current game scene, its music appended
    // and loaded.
    virtual void start(const DemoListener& listener, const DemoSoundRecord& record);
    // The cutscene's music (or null) for the record; the wave scene is none.
    virtual ZSSystem::SeqBase* chooseSeq(const DemoSoundRecord& record, std::uint8_t* waveScene);
    // The take-off's cutscene scene keeps the ship's engine sounding.
    virtual void markTakeoff(const DemoSoundRecord& record, Scene_Demo* cutscene);

    // The game quieted, the listener the cutscene camera, the start sound
    // and (unless held back) the music started.
    void onBegin();
    // A text box let the script run on; `count` earlier ones did.
    void onUnsuspend(int count);
    // The cutscene's music fades over two frames less than asked.
    void stop(int frames);
    // Listeners, environment and game music given back; the end hook.
    void onEnd();

    Scene_Demo* cutsceneScene() const { return scene; }
    const char* getName() const { return name; }

    bool started = false;
    bool startMusic = true;
    std::int32_t startSe = DemoMusic::kNoSe;
    DemoEndHook endHook = DemoEndHook::kNone;
    // The scene's name, kept in the record itself: the record lives in the
    // movie heap, whose end takes it without running its destructor.
    static constexpr int kNameSize = 64;
    char name[kNameSize] = {};

private:
    void restoreListeners();
    bool is(const char* text) const;

    ZSGame::SceneInfo info;
    Scene_Demo* scene = nullptr;
};

// Before a queued cutscene starts: the game music's pending release from the
// last cutscene is cancelled, so the next one starts from the muted state.
void resetSceneSeqState();
// The field's additional music replaces its first music.
void switchToAdditionalBgm();
// The running cutscene's sound, or null. Tests only.
Demo* currentDemoForTests();
// Test-only: the once-per-run read of the keep-mute switch read again.
void resetDemoSwitchesForTests();

} // namespace ZSM
