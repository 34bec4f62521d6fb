// The headset's sound levels: the music and effects volumes applied by the
// VR layer as two gains every track and stream is multiplied by (the sound
// system's own volumes held at 1), the 0..10 levels of the VR settings page,
// the game's menu sounds for VR panels, and the playing cutscene's name.
// The gains are read by the audio callbacks on their own threads.
#pragma once

#include <cstddef>
#include <cstdint>

// What the sound levels ask of the game: its common save data's two volume
// bytes and setters, the sound system with its own volumes and its scene,
// the system sounds, the audio library's track parents and the cutscene
// player's scene. The game program installs its answers at start-up
// (vr_sound_calls.cpp), which run the calls on the game's heaps; tests
// install their own. Null entries keep the stand-ins (no save data, no sound
// system; a menu sound is only counted). `parentTrack` and `isEffectsRoot`
// are called on the audio thread: they may read only what that thread owns
// or what is published to it atomically.
struct SoundCalls {
    bool (*volumeBytes)(uint8_t* music, uint8_t* effects); // false: no system or save data
    void (*setVolume)(bool effects, float value);          // 0..1 through the save data's setter
    bool (*systemVolumes)(float* music, float* effects);   // false: no sound system
    bool (*sceneExists)();
    void (*holdSystemVolumes)();       // both of the sound system's own volumes to 1
    bool (*playSystemSe)(uint32_t id); // false: no sound system
    const void* (*parentTrack)(const void* track);
    bool (*isEffectsRoot)(const void* track);
    const char* (*playingCutscene)(); // null when none plays
    void (*logScenes)();              // the volume test's per-scene cast lines
};
const SoundCalls& bw_view_sound_calls();
void bw_view_set_sound_calls(const SoundCalls* table);

int bw_view_volume_level(bool effects);
void bw_view_set_volume(bool effects, int level);
bool bw_view_apply_volumes();
float bw_view_sound_gain(const void* track);
// The music gain the movie audio asks for (music_gain.cpp: 1 without VR),
// and the two gains themselves.
float bw_view_music_gain();
float bw_view_music_level();
float bw_view_effects_gain();
void bw_view_menu_sound(int kind);
// The sound a card's button asked for (bw_comfort_take_button_sound): -1
// none, 1 a tap (the cursor sound), 2 a 1 s hold (the decide sound).
void bw_view_card_button_sound(int32_t buttonSound);
bool bw_view_cutscene_name(char* buffer, size_t length);

// The stand-in's count of menu sounds asked for and the last id.
struct MenuSoundRecord {
    int count;
    uint32_t lastId;
};
MenuSoundRecord& bw_view_menu_sound_record();

void bw_view_sound_reset();
