// The VR audio unit's own records and operations beside the hooks the audio
// library calls (include/QSystem/QAudio/hooks/vr_audio.h): the audio clock,
// the tap it sets on the finished output, the placement
// it pushes down to the 3D Sound mix (pc_port/bramlow_stubs/audio/pc_dsp_spatial.h),
// the distance falloff, the output queue's target and the microphone's
// device choice.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/bramlow_stubs/audio/pc_dsp_spatial.h"

class QAISound;

namespace pcvr::audio {

// Which microphone to open, and why.
struct MicChoice {
    std::string name;
    bool byDefault = false;
    bool byName = false;
    const char* reason = "";
};

} // namespace pcvr::audio

// Seconds since the first call, on the steady clock.
double bw_audio_now();
// A test's clock in place of the steady clock (null: the steady clock again).
void bw_audio_set_clock_for_tests(double (*clock)());

// Placement (main thread once a frame, then pushed down to the mix).
// Once a frame: every playing sound effect staged, then published.
void bw_audio_place_sounds(bool on);
void bw_audio_placement_begin(bool on);
void bw_audio_placement_set(uint32_t slot, float x, float y, float z, float scale, bool own);
void bw_audio_placement_publish();
// The published entry of a slot (tests and the self-tests read it).
pcvr::audio::Placement bw_audio_placement_published(uint32_t slot);

// The captains 3D Sound tells apart: the one the headset player plays
// (index 0 or 1, -1 none) with the owner record his sounds carry, and the
// other captain's record (null when there is none).
struct BwCaptainSounds {
    int32_t own = -1;
    const void* ownSounds = nullptr;
    const void* otherSounds = nullptr;
};
BwCaptainSounds bw_audio_own_captain();
// Who answers it: the game program puts in its captain manager's answer;
// null restores the stand-in's (no captain).
void bw_audio_set_captain_lookup(BwCaptainSounds (*lookup)());

// The listener whose distance drives a sound: one heard by every camera
// follows the first.
uint32_t bw_audio_listener_of(const QAISound& sound);
// The distance factor 0.12..1 of a sound `distance` game units from its
// listener, at `unitsPerMetre`.
float bw_audio_falloff_factor(float distance, float unitsPerMetre);
// The Mono option's note; live = VR on and 3D Sound on.
void bw_audio_mono_note(bool live);
// The tick's stamp that 3D Sound is live (main thread).
void bw_audio_stamp_3d_live();

// The output queue: lowers the target after 30 s without an underrun; the
// tick calls it in play.
void bw_audio_queue_decay();
// The tick's part of the queue: armed in play; VR off resets the target.
void bw_audio_queue_tick(bool vrOn, bool inPlay);
int bw_audio_queue_target_now();
// The larger of `minimum` and the queue target (in 560-frame blocks) raised
// after underruns; the target is the word the audio pump reads
// (pc_ai_raised_queue_target).
int bw_audio_queue_target(int minimum);
// The tap on the output (pc_audio_set_output_tap): the buffer about to be
// queued on the device and what was queued before it; the parrot's squeak
// is added to it, and an empty queue after a full one is an underrun.
void bw_audio_after_output_push(int16_t* buffer, uint32_t frames, int rate, uint32_t queuedBefore);
// The 3D statistics line every ZIBBET_VR_AUDIO_STATS seconds (default 10)
// while VR is on.
void bw_audio_stats_tick(bool vrOn, bool spatial);
uint64_t bw_audio_queue_underruns();

// The microphone's device choice.
bool bw_audio_is_headset_name(const std::string& name);
std::string bw_audio_find_listed(const std::vector<std::string>& list, const std::string& name);
pcvr::audio::MicChoice bw_audio_choose_mic(const std::vector<std::string>& list, const std::string& steamvrName,
                                           const std::string& defaultName, bool preferHeadset,
                                           const std::string& passOver);
// A SteamVR name checked against the list; an unlisted one is warned about
// once and still returned.
std::string bw_audio_steamvr_mic_checked(const std::vector<std::string>& list, const std::string& name);
std::vector<std::string> bw_audio_list_capture_devices();
std::string bw_audio_default_capture_name();
// An endpoint id's friendly name from the system's endpoint store.
std::string bw_audio_endpoint_friendly_name(const std::string& id);
// An endpoint id's device name through the cache (33 pairs at most).
std::string bw_audio_endpoint_name_cached(const std::string& id);
// The endpoint lookup the cache asks (tests put a fake in; null restores it).
void bw_audio_set_endpoint_lookup_for_tests(std::string (*lookup)(const std::string& id));

// Every file-level state back to its start (tests only).
void bw_audio_reset_for_tests();
// The placement generation counter set (tests of its wrap only).
void bw_audio_set_generation_for_tests(uint32_t generation);

// SteamVR's view of the headset's audio devices, as the device poll
// publishes it for the microphone worker.
struct AudioDeviceInfo {
    bool valid = false;
    std::string recordingId, playbackId, recordingOverride, playbackOverride, micName, speakersName;
    const char* micSource = "";
    const char* speakersSource = "";
};

// The stand-in for SteamVR's devices: "rec=NAME;play=NAME;after=SECONDS".
struct BwTestAudioDevices {
    std::string rec, play;
    double after = 0.0;
};
BwTestAudioDevices bw_audio_parse_test_devices(const std::string& text);
// Every 3 s: SteamVR's devices (or the test's stand-in) published; VR off
// forgets them.
void bw_audio_poll_device_overrides(bool vrActive);
// SteamVR's reading through the loaded runtime library: the headset's two
// endpoint ids and the audio settings' overrides (invalid without the
// library or its system table).
AudioDeviceInfo bw_audio_read_steamvr_audio();
void bw_audio_publish_device_info(const AudioDeviceInfo& info);
void bw_audio_clear_device_info();
AudioDeviceInfo bw_audio_device_info();
// The published record with the microphone's and the speakers' names
// resolved from SteamVR's endpoint ids (logged when they change).
AudioDeviceInfo bw_audio_steamvr_devices();
// The microphone SteamVR names for the headset, checked against the list.
std::string bw_audio_steamvr_mic_name(const std::vector<std::string>& list);

// Once a frame from the VR play frame, with the VR mode word.
void bw_audio_tick(int32_t vrMode);
// The whistle by microphone, heard now.
bool bw_audio_mic_whistling();

// The 3D Sound self-tests' settings from ZIBBET_VR_AUDIO_TEST.
struct BwOrbitTest {
    bool on = false;
    float turnSeconds = 12.0f;
    float radius = 2.0f;
    float height = 0.0f;
    uint32_t sound = 0x5009;
    int32_t turns = 1;
    float delay = 3.0f;
    float repeat = 0.0f;
};
struct BwDistanceTest {
    bool on = false;
    std::vector<float> steps{2, 5, 10, 20, 30, 45, 60, 80, 100, 150};
    std::vector<uint32_t> sounds{0x5009, 0x5125, 0x2809, 0x873};
    float hold = 2.5f;
    float settle = 0.6f;
    float delay = 3.0f;
    float azimuth = 0.0f;
    float height = 0.0f;
    int32_t fade = 0;
};
// "orbit:key=value:..." and "distance:key=value:..."; a text for the other
// test (or none) leaves `on` false.
BwOrbitTest bw_audio_parse_orbit_test(const std::string& text);
BwDistanceTest bw_audio_parse_distance_test(const std::string& text);
// The start lines the tests print.
std::string bw_audio_orbit_test_line(const BwOrbitTest& t);
std::string bw_audio_distance_test_line(const BwDistanceTest& t);

// The orbit self-test's step, each frame from the tick (it reads
// ZIBBET_VR_AUDIO_TEST at its first call).
void bw_audio_test_orbit();
// The distance self-test's step, each frame from the tick (it reads
// ZIBBET_VR_AUDIO_TEST at its first call).
void bw_audio_test_distance();

// The play camera's normal view ("Mid, low"): its distance from the
// captain and height offset in game units, its elevation and field of view
// in degrees; the stand-in's values are those of a game without a camera.
struct BwNormalView {
    float distance = 600.0f;
    float elevation = 21.0f;
    float fieldOfView = 23.0f;
    float offset = 38.0f;
};
// Where the flat game hears from in that view, in game units: the ear's
// distance from the captain, how far behind and how high above his feet.
struct BwFlatEar {
    float distance = 0.0f, behind = 0.0f, above = 0.0f;
};
BwFlatEar bw_audio_flat_ear(const BwNormalView& view);
// The flat ear's distances to a sound `across` units from the captain
// horizontally and `up` above his feet, with the sound ahead of him and
// with it behind him.
struct BwFlatDistances {
    float ahead = 0.0f, behind = 0.0f;
};
BwFlatDistances bw_audio_flat_distances(const BwFlatEar& ear, float across, float up);

// Which step the distance test is on `sinceStart` seconds after its first
// step began (the step count once every step is over), and whether it has
// settled enough to be measured.
struct BwDistanceStep {
    int32_t step = 0;
    bool settled = false;
};
BwDistanceStep bw_audio_distance_step_at(const BwDistanceTest& t, double sinceStart);

// One test sound at one step: what the sound layer made of it in the last
// measured frame and what the flat game would have given at its own ear.
struct BwDistanceRow {
    uint8_t played = 0;
    int32_t voice = -1;
    int32_t priority = 0;
    int32_t category = 0;
    int32_t kind = 0;
    float layerDistance = 0.0f;
    float distanceVolume = 0.0f;
    float fade = 0.0f;
    float cameraVolume = -1.0f;
    float flatAhead = 0.0f;
    float flatBehind = 0.0f;
};
constexpr int kBwDistanceSteps = 16;
constexpr int kBwDistanceSounds = 4;
using BwDistanceRows = BwDistanceRow[kBwDistanceSteps][kBwDistanceSounds];
// The report printed half a second after the last step: per sound its
// category line, one line per step against the mix's measurements
// (bw_audio_distance_measurement) and its summary, then the done line.
std::string bw_audio_distance_report(const BwDistanceTest& t, const BwDistanceRows& rows);

// What the distance test asks of the game: the play camera's normal view,
// the game scene's camera volume (for a listening distance, and its own
// current one), a sound's distance law (game units, its kind and category)
// and the own captain's feet. Each answers false when the game has no such
// thing now; unset entries answer false.
struct BwDistanceNeighbours {
    bool (*normalView)(BwNormalView* out) = nullptr;
    bool (*cameraVolumeFor)(float distance, float* volume) = nullptr;
    bool (*sceneCameraVolume)(float* volume) = nullptr;
    bool (*distanceLaw)(float distance, uint8_t kind, uint8_t category, float* volume) = nullptr;
    bool (*captainFeet)(float* xyz) = nullptr;
};
// The game program puts in its answers; null restores the stand-ins.
void bw_audio_set_distance_neighbours(const BwDistanceNeighbours* neighbours);
