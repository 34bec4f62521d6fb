// The headset's sound levels and the VR panels' menu sounds, against a
// scripted save data and sound system.
#include <atomic>
#include <thread>

#include "QSystem/QAudio/QAISeManager.h"
#include "QSystem/QAudio/QAISound.h"
#include "QSystem/QAudio/QAITrackPortArgs.h"
#include "QSystem/QAudio/QASTrack.h"
#include "pc_port/vr_view/vr_sound.h"
#include "tests/pc_port/vr_view/view_fixture.h"

namespace zbtest::vrview {
namespace {

struct Sound {
    bool system = true;
    uint8_t music = 255, effects = 255;
    float sysMusic = 1.0f, sysEffects = 1.0f;
    float lastSet = -1.0f;
    bool lastSetEffects = false;
    uint32_t lastSe = 0;
    int holds = 0;
    const char* scene = nullptr;
};
Sound& sound() {
    static Sound s;
    return s;
}

bool bytes(uint8_t* m, uint8_t* e) {
    *m = sound().music;
    *e = sound().effects;
    return sound().system;
}
// The save data keeps a byte, as the game's does.
void setVolume(bool effects, float v) {
    sound().lastSet = v;
    sound().lastSetEffects = effects;
    (effects ? sound().effects : sound().music) = static_cast<uint8_t>(v * 255.0f + 0.5f);
}
bool systemVolumes(float* m, float* e) {
    *m = sound().sysMusic;
    *e = sound().sysEffects;
    return sound().system;
}
bool scene() { return true; }
void hold() {
    ++sound().holds;
    sound().sysMusic = sound().sysEffects = 1.0f;
}
bool playSe(uint32_t id) {
    sound().lastSe = id;
    return true;
}
// Tracks: a chain of three under the effects root, and a music track alone.
struct Track {
    const Track* parent;
};
const Track kEffectsRoot{nullptr};
const Track kEffectsMid{&kEffectsRoot};
const Track kEffectsLeaf{&kEffectsMid};
const Track kMusic{nullptr};
const void* parent(const void* t) { return static_cast<const Track*>(t)->parent; }
bool effectsRoot(const void* t) { return t == &kEffectsRoot; }
const char* playing() { return sound().scene; }

SoundCalls scriptedCalls() {
    return SoundCalls{bytes, setVolume, systemVolumes, scene, hold, playSe, parent, effectsRoot, playing, nullptr};
}

class SoundTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        sound() = Sound{};
        const SoundCalls c = scriptedCalls();
        bw_view_set_sound_calls(&c);
    }
};

TEST_F(SoundTest, BytesGiveLevelsAndLevelsAreHeldTo0To10) {
    const uint8_t rows[][2] = {{128, 5}, {255, 10}, {12, 0}, {0, 0}};
    for (const auto& r : rows) {
        sound().effects = r[0];
        EXPECT_EQ(bw_view_volume_level(true), r[1]) << int(r[0]);
    }
    bw_view_set_volume(false, 7);
    EXPECT_FLOAT_EQ(sound().lastSet, 0.7f);
    EXPECT_FLOAT_EQ(bw_view_music_gain(), (179.0f / 255.0f) * (179.0f / 255.0f));
    bw_view_set_volume(true, 12);
    EXPECT_FLOAT_EQ(sound().lastSet, 1.0f);
    bw_view_set_volume(true, -3);
    EXPECT_FLOAT_EQ(sound().lastSet, 0.0f);
    EXPECT_FLOAT_EQ(bw_view_effects_gain(), 0.0f);
    sound().system = false;
    EXPECT_EQ(bw_view_volume_level(false), -1);
    bw_view_set_volume(false, 3);
    EXPECT_FLOAT_EQ(sound().lastSet, 0.0f); // nothing set without a sound system
}

TEST_F(SoundTest, TheGainsAreTheOnlyAttenuationInTheHeadset) {
    sound().music = 128;
    sound().effects = 51;
    sound().sysMusic = 0.5f;
    EXPECT_TRUE(bw_view_apply_volumes());
    EXPECT_EQ(sound().holds, 1);
    EXPECT_NE(output().find("[VR] sound: music 50%, sound effects 20% (in the headset"), std::string::npos);
    EXPECT_FALSE(bw_view_apply_volumes()); // nothing changed
    const float music = (128.0f / 255.0f) * (128.0f / 255.0f), effects = 0.04f;
    EXPECT_FLOAT_EQ(bw_view_sound_gain(&kEffectsLeaf), effects);
    EXPECT_FLOAT_EQ(bw_view_sound_gain(&kMusic), music);
    EXPECT_FLOAT_EQ(bw_view_sound_gain(nullptr), 1.0f);
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    EXPECT_FLOAT_EQ(bw_view_sound_gain(&kEffectsLeaf), 1.0f);
    EXPECT_FLOAT_EQ(bw_view_music_gain(), 1.0f);
}

TEST_F(SoundTest, PanelKindsPlayTheMenuSounds) {
    const uint32_t rows[][2] = {{0, 0x1802}, {1, 0x1800}, {2, 0x1801}, {3, 0x1807}, {4, 0x1802}};
    for (const auto& r : rows) {
        bw_view_menu_sound(static_cast<int>(r[0]));
        EXPECT_EQ(sound().lastSe, r[1]) << r[0];
    }
    // A card's tap sounds the cursor, its 1 s hold the decide; no ask, none.
    const uint32_t cards[][2] = {{1, 0x1802}, {2, 0x1800}};
    for (const auto& c : cards) {
        sound().lastSe = 0;
        bw_view_card_button_sound(static_cast<int32_t>(c[0]));
        EXPECT_EQ(sound().lastSe, c[1]) << c[0];
    }
    sound().lastSe = 0;
    bw_view_card_button_sound(-1);
    EXPECT_EQ(sound().lastSe, 0u);
    char name[8] = "x";
    EXPECT_FALSE(bw_view_cutscene_name(name, sizeof name));
    EXPECT_STREQ(name, "");
    sound().scene = "s02_dayend_result";
    EXPECT_TRUE(bw_view_cutscene_name(name, sizeof name));
    EXPECT_STREQ(name, "s02_day");
}

// A thread stands in for the audio callback, reading the gains while the
// settings page sets the volumes (run under ThreadSanitizer too).
TEST_F(SoundTest, AnAudioThreadReadsTheGainsWhileThePageSetsThem) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0};
    std::thread audio([&] {
        while (!stop.load()) {
            const float g = bw_view_sound_gain(&kMusic) + bw_view_music_gain();
            if (g >= 0.0f && g <= 2.0f) reads.fetch_add(1);
        }
    });
    for (int i = 0; i < 200; ++i) bw_view_set_volume(i % 2 == 0, i % 11);
    while (reads.load() < 100) std::this_thread::yield();
    stop.store(true);
    audio.join();
    EXPECT_GE(reads.load(), 100);
}

// The audio library's own answers in the table, as the game installs them:
// real track trees, the root of the sound-effect sequence as the effect
// manager publishes it.
struct SequenceTree {
    SequenceTree() {
        slot.sequence = &sequence;
        for (int i = 0; i < kDepth; ++i) chain[i].parent = i == 0 ? &sequence.rootTrack : &chain[i - 1];
    }
    SequenceTree(const SequenceTree&) = delete;
    SequenceTree& operator=(const SequenceTree&) = delete;
    // chain[i] lies i + 1 levels below the root.
    static constexpr int kDepth = 9;
    QAISequence sequence;
    QAISeqSlot slot;
    QASTrack chain[kDepth];
};

class TrackGainTest : public SoundTest {
protected:
    void SetUp() override {
        SoundTest::SetUp();
        SoundCalls c = scriptedCalls();
        c.parentTrack = QASTrack::parentOf;
        c.isEffectsRoot = QAISeManager::isEffectsRoot;
        bw_view_set_sound_calls(&c);
        QAISeManager::setSeSequenceSlot(&effects.slot);
        sound().music = 128;
        sound().effects = 51;
        bw_view_apply_volumes();
    }
    void TearDown() override {
        QAISeManager::resetForTests();
        SoundTest::TearDown();
    }
    const float musicGain = (128.0f / 255.0f) * (128.0f / 255.0f);
    const float effectsGain = 0.04f;
    SequenceTree effects, music;
};

TEST_F(TrackGainTest, TheEffectSequencesTreeTakesTheEffectsGainAndAllElseTheMusicGain) {
    struct Case {
        const QASTrack* track;
        float gain;
        const char* why;
    } cases[] = {
        {&effects.sequence.rootTrack, effectsGain, "the effects root itself"},
        {&effects.chain[0], effectsGain, "an effect slot's track"},
        {&effects.chain[7], effectsGain, "eight levels down: the walk reaches the root"},
        {&effects.chain[8], musicGain, "nine levels down: the walk stops short of the root"},
        {&music.sequence.rootTrack, musicGain, "a music sequence's root"},
        {&music.chain[2], musicGain, "a music sequence's track"},
    };
    for (const Case& c : cases) EXPECT_FLOAT_EQ(bw_view_sound_gain(c.track), c.gain) << c.why;
    EXPECT_FLOAT_EQ(bw_view_music_gain(), musicGain); // what the stream output is multiplied by
    // The effect sequence gone from its slot: its tracks are no effects'.
    effects.slot.sequence = nullptr;
    QAISeManager::publishEffectsRoot();
    EXPECT_FLOAT_EQ(bw_view_sound_gain(&effects.chain[0]), musicGain);
    // Without the headset every track and stream keeps its own volume.
    effects.slot.sequence = &effects.sequence;
    QAISeManager::publishEffectsRoot();
    zbtest::vrfake::runtime().backend = pcvr::Backend::Flat;
    for (const Case& c : cases) EXPECT_FLOAT_EQ(bw_view_sound_gain(c.track), 1.0f) << c.why;
    EXPECT_FLOAT_EQ(bw_view_music_gain(), 1.0f);
}

// A thread stands in for the channel callbacks, asking the gain of an
// effect track while the main thread moves the sound-effect slot between
// two sequences and none (run under ThreadSanitizer too): every answer is
// one of the two gains.
TEST_F(TrackGainTest, AnAudioThreadAsksWhileTheEffectsRootChanges) {
    std::atomic<bool> stop{false};
    std::atomic<int> reads{0}, strays{0};
    const float heldEffects = bw_view_effects_gain(), heldMusic = bw_view_music_level();
    std::thread audio([&] {
        while (!stop.load()) {
            const float g = bw_view_sound_gain(&effects.chain[3]);
            if (g != heldEffects && g != heldMusic) strays.fetch_add(1);
            reads.fetch_add(1);
        }
    });
    // The slot keeps moving until the audio thread has asked often enough,
    // so that the two overlap however the threads are scheduled.
    QAISeqSlot* const slots[] = {&music.slot, nullptr, &effects.slot};
    for (int i = 0; i < 3000 || reads.load() < 300 || i % 3 != 0; ++i) QAISeManager::setSeSequenceSlot(slots[i % 3]);
    stop.store(true);
    audio.join();
    EXPECT_EQ(strays.load(), 0);
    EXPECT_FLOAT_EQ(bw_view_sound_gain(&effects.chain[3]), effectsGain); // the last slot set: the effects'
}

} // namespace
} // namespace zbtest::vrview
