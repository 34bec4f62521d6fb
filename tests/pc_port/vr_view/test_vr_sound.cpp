// The headset's sound levels and the VR panels' menu sounds, against a
// scripted save data and sound system.
#include <atomic>
#include <thread>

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

class SoundTest : public ViewTest {
protected:
    void SetUp() override {
        ViewTest::SetUp();
        sound() = Sound{};
        const SoundCalls c{bytes, setVolume, systemVolumes, scene, hold, playSe, parent, effectsRoot, playing, nullptr};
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

} // namespace
} // namespace zbtest::vrview
