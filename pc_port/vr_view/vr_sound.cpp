// In the headset the VR layer applies the music and effects volumes itself,
// as two gains on every track and stream, so a change is heard at once. The
// audio callbacks read the gains on their own threads while the settings
// page writes them on the main thread: each is an atomic float. The two
// entries of the game's table that the audio thread calls (a track's parent,
// the effects root) are kept beside the table as atomics, so that a table
// installed while sound plays is taken whole or not at all by a callback.
#include "pc_port/vr_view/vr_sound.h"

#include "QSystem/QAudio/hooks/vr_view.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_view/view_game.h"

namespace {

struct MenuSound {
    int kind;
    const char* name;
    uint32_t id;
};
constexpr MenuSound kMenuSounds[] = {{1, "decide", 0x1800}, {2, "cancel", 0x1801}, {3, "error", 0x1807}};
constexpr MenuSound kCursor = {0, "cursor", 0x1802};

struct Gains {
    std::atomic<float> music{1.0f};
    std::atomic<float> effects{1.0f};
};
Gains g_gains;

// What a track's gain asks, read on the audio thread.
struct TrackTree {
    std::atomic<const void* (*)(const void*)> parent{nullptr};
    std::atomic<bool (*)(const void*)> isEffectsRoot{nullptr};
};
TrackTree g_tree;

MenuSoundRecord g_menuRecord{0, 0};

bool noBytes(uint8_t*, uint8_t*) { return false; }
void noSet(bool, float) {}
bool noSystem(float*, float*) { return false; }
bool vrSoundNo() { return false; }
void vrSoundNothing() {}
bool countSe(uint32_t id) {
    ++g_menuRecord.count;
    g_menuRecord.lastId = id;
    return false;
}
const void* noParent(const void*) { return nullptr; }
bool notRoot(const void*) { return false; }
const char* noScene() { return nullptr; }

SoundCalls vrSoundStandins() {
    return SoundCalls{noBytes, noSet,    noSystem, vrSoundNo, vrSoundNothing,
                      countSe, noParent, notRoot,  noScene,   vrSoundNothing};
}
// Made at the first use, so a table installed by another unit's start-up
// is never overwritten by this unit's own.
SoundCalls& vrSoundTable() {
    static SoundCalls t = vrSoundStandins();
    return t;
}

void publishTrackTree(const SoundCalls& c) {
    g_tree.parent.store(c.parentTrack, std::memory_order_release);
    g_tree.isEffectsRoot.store(c.isEffectsRoot, std::memory_order_release);
}

// Up the track's parents, eight levels at most: deeper than a sequence nests
// its tracks, and a broken link must not keep the audio thread walking.
constexpr int kMaxTrackLevels = 8;
const void* topmostTrack(const void* track) {
    const auto parentOf = g_tree.parent.load(std::memory_order_acquire);
    const void* top = track;
    for (int i = 0; parentOf && i < kMaxTrackLevels; ++i) {
        const void* up = parentOf(top);
        if (!up) break;
        top = up;
    }
    return top;
}

struct SoundSwitches {
    bool logVolume = false; // BRIMWATER_LOG_VOLUME
    bool laserLog = false;  // BRIMWATER_TEST_LASER_LOG
};
const SoundSwitches& vrSoundSwitches() {
    static const SoundSwitches s{std::getenv("BRIMWATER_LOG_VOLUME") != nullptr,
                                 std::getenv("BRIMWATER_TEST_LASER_LOG") != nullptr};
    return s;
}

float gainOf(uint8_t byte) {
    const float v = byte / 255.0f;
    return v * v;
}

int percent(uint8_t byte) { return static_cast<int>(std::lround(byte * 100.0 / 255.0)); }

} // namespace

const SoundCalls& bw_view_sound_calls() { return vrSoundTable(); }

void bw_view_set_sound_calls(const SoundCalls* t) {
    SoundCalls& c = vrSoundTable();
    c = vrSoundStandins();
    if (!t) return;
    bw_view_keep_entry(c.volumeBytes, t->volumeBytes);
    bw_view_keep_entry(c.setVolume, t->setVolume);
    bw_view_keep_entry(c.systemVolumes, t->systemVolumes);
    bw_view_keep_entry(c.sceneExists, t->sceneExists);
    bw_view_keep_entry(c.holdSystemVolumes, t->holdSystemVolumes);
    bw_view_keep_entry(c.playSystemSe, t->playSystemSe);
    bw_view_keep_entry(c.parentTrack, t->parentTrack);
    bw_view_keep_entry(c.isEffectsRoot, t->isEffectsRoot);
    bw_view_keep_entry(c.playingCutscene, t->playingCutscene);
    bw_view_keep_entry(c.logScenes, t->logScenes);
    publishTrackTree(c);
}

int bw_view_volume_level(bool effects) {
    uint8_t music = 0, se = 0;
    float a = 0.0f, b = 0.0f;
    const SoundCalls& c = vrSoundTable();
    if (!c.systemVolumes(&a, &b) || !c.volumeBytes(&music, &se)) return -1;
    return ((effects ? se : music) * 10 + 127) / 255;
}

void bw_view_set_volume(bool effects, int level) {
    const SoundCalls& c = vrSoundTable();
    float music = 0.0f, se = 0.0f;
    uint8_t mb = 0, sb = 0;
    if (!c.systemVolumes(&music, &se) || !c.volumeBytes(&mb, &sb)) return;
    const float value = (level < 0 ? 0 : level > 10 ? 10 : level) / 10.0f;
    c.setVolume(effects, value);
    bw_view_apply_volumes();
    if (!vrSoundSwitches().logVolume || !c.sceneExists()) return;
    c.systemVolumes(&music, &se);
    std::printf("[VR] volume test: %s to %.1f; SysIF bgm %.2f se %.2f%c", effects ? "sound effects" : "music", value,
                music, se, '\n');
    c.logScenes();
    std::fflush(stdout);
}

bool bw_view_apply_volumes() {
    const SoundCalls& c = vrSoundTable();
    float music = 0.0f, se = 0.0f;
    uint8_t mb = 0, sb = 0;
    if (!c.systemVolumes(&music, &se) || !c.volumeBytes(&mb, &sb)) return false;
    if (c.sceneExists() && (music != 1.0f || se != 1.0f)) c.holdSystemVolumes();
    const float m = gainOf(mb), e = gainOf(sb);
    const float oldMusic = g_gains.music.exchange(m, std::memory_order_relaxed);
    const float oldEffects = g_gains.effects.exchange(e, std::memory_order_relaxed);
    if (oldMusic == m && oldEffects == e) return false;
    std::printf("[VR] sound: music %d%%, sound effects %d%% (in the headset: on every channel and stream, at once)%c",
                percent(mb), percent(sb), '\n');
    std::fflush(stdout);
    return true;
}

float bw_view_sound_gain(const void* track) {
    if (!bw_vr_active() || !track) return 1.0f;
    const auto isEffectsRoot = g_tree.isEffectsRoot.load(std::memory_order_acquire);
    const bool effects = isEffectsRoot && isEffectsRoot(topmostTrack(track));
    return effects ? g_gains.effects.load(std::memory_order_relaxed) : g_gains.music.load(std::memory_order_relaxed);
}

float bw_view_music_level() { return g_gains.music.load(std::memory_order_relaxed); }

float bw_view_effects_gain() { return g_gains.effects.load(std::memory_order_relaxed); }

void bw_view_menu_sound(int kind) {
    const MenuSound* sound = &kCursor;
    for (const MenuSound& s : kMenuSounds)
        if (s.kind == kind) sound = &s;
    vrSoundTable().playSystemSe(sound->id);
    if (!vrSoundSwitches().laserLog) return;
    std::printf("[VR] menu sound: %s\n", sound->name);
    std::fflush(stdout);
}

void bw_view_card_button_sound(int32_t buttonSound) {
    constexpr int32_t kTap = 1, kHold = 2;
    constexpr int kCursorSound = 0, kDecideSound = 1;
    if (buttonSound == kTap) bw_view_menu_sound(kCursorSound);
    if (buttonSound == kHold) bw_view_menu_sound(kDecideSound);
}

bool bw_view_cutscene_name(char* buffer, size_t length) {
    const char* name = vrSoundTable().playingCutscene();
    if (length > 0 && buffer) std::snprintf(buffer, length, "%s", name ? name : "");
    return name != nullptr;
}

MenuSoundRecord& bw_view_menu_sound_record() { return g_menuRecord; }

void bw_view_sound_reset() {
    g_gains.music.store(1.0f);
    g_gains.effects.store(1.0f);
    g_menuRecord = MenuSoundRecord{0, 0};
    vrSoundTable() = vrSoundStandins();
    publishTrackTree(vrSoundTable());
}
