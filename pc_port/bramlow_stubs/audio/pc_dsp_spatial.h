// 3D Sound's side of the software DSP mix: per voice, a placed sound effect
// is mixed centred into scratch buffers and then written into the main sums
// binaurally (pc_dsp_spatial.cpp); what the self-tests follow is measured on
// the way (pc_dsp_spatial_measure.cpp). The mix reads only what the VR audio
// layer pushes down once a frame: whether sounds are placed, each effect
// slot's place round the listener's head and each voice's slot.
#pragma once

#include <atomic>
#include <cstdint>

namespace pcvr::audio {

// One effect slot's place round the head: a unit direction in head space
// (+x right, +y up, -z ahead) and its distance over the placement scale.
struct Placement {
    float x = 0.0f, y = 0.0f, z = -1.0f;
    float ratio = 1.0f;
    uint32_t generation = 0;
    uint8_t placed = 0;
};

// What the kernel needs of a direction: the interaural delay in samples at
// 32000 Hz (positive to the right), the per-ear level and head-shadow gains
// and the high-band tilt.
struct SpatialParams {
    float itd = 0.0f;
    float gainL = 1.0f, gainR = 1.0f;
    float shadowL = 1.0f, shadowR = 1.0f;
    float highBand = 1.0f;
};

constexpr int kSpatialBlock = 80;
constexpr int kSpatialHistory = 32;
constexpr int kPlacementSlots = 256;

// One voice's kernel state; lives for the run, reset on a new sound.
struct SpatialState {
    float history[kSpatialHistory + kSpatialBlock] = {};
    float preLow = 0.0f;
    float earLow[2] = {};
    float itd = 0.0f;
    float gain[2] = {1.0f, 1.0f};
    float shadow[2] = {1.0f, 1.0f};
    float highBand = 1.0f;
    float delay[2] = {2.0f, 2.0f};
    uint8_t initialised = 0;
};

} // namespace pcvr::audio

enum class BwResetBlock : uint8_t { Keep = 0, Reset = 1 };

pcvr::audio::SpatialParams bw_audio_spatial_params(float x, float y, float z, float ratio);
// Adds one block (at most 80 samples; more are cut) of a mono voice, placed
// by `p`, into the left and right sums.
void bw_audio_spatialize_block_s16(pcvr::audio::SpatialState& state, const int32_t* mono, int count,
                                   const pcvr::audio::SpatialParams& p, float masterStart, float masterEnd,
                                   BwResetBlock reset, int32_t* left, int32_t* right);

// ---- the mix pass (audio thread) ----
// A mix pass begins / ends.
void bw_audio_mix_begin(uint32_t frames);
void bw_audio_mix_end();
// 1 when the voice is placed in 3D for this pass: *left and *right then point
// at the mix's own zeroed buffers of `frames` values. 0 changes nothing.
int bw_audio_voice_begin(uint32_t voice, int started, uint32_t frames, int32_t** left, int32_t** right);
// Folds a spatialised voice's ramp end points to mono.
void bw_audio_center_pan(int32_t* left_start, int32_t* left_end, int32_t* right_start, int32_t* right_end);
// Adds the voice's 3D buffers into the main accumulators.
void bw_audio_voice_spatialize(uint32_t voice, uint32_t frames, int32_t* main_left, int32_t* main_right);

// ---- what the VR audio layer pushes down (main thread, once a frame) ----
// Whether sounds are placed this frame (said as the frame's staging begins).
void bw_audio_mix_set_placing(bool on);
bool bw_audio_placement_on();
// The published table of kPlacementSlots entries, taken whole.
void bw_audio_mix_take_placements(const pcvr::audio::Placement* slots);
// The mixer's copy of the pushed table, taken under its lock.
void bw_audio_placement_copy(pcvr::audio::Placement* out);
// The effect slot a voice plays (-1 none), as its track tells it.
void bw_audio_voice_set_slot(uint32_t voice, int32_t slot);

// ---- the mix's statistics, which the VR layer's tick takes ----
// Each is one atomic word, so no count is lost between the two threads.
struct BwAudioCounters {
    std::atomic<uint64_t> passes3d{0};
    std::atomic<uint64_t> voices3d{0};
    std::atomic<uint64_t> nanos3d{0};
    std::atomic<int32_t> maxVoices{0};
    std::atomic<uint64_t> dspNanosSincePush{0};
    std::atomic<uint64_t> spatialNanosSincePush{0};
    std::atomic<int32_t> maxVoicesSincePush{0};
};
BwAudioCounters& bw_audio_counters();
// Raises `word` to `value` (two threads may raise it).
void bw_audio_raise_to(std::atomic<int32_t>& word, int32_t value);

// ---- the self-tests' measurement in the mix ----
// The effect slot the orbit follows (-1 none) and its result table asked for
// (printed at the next mix pass); the distance test's slots (the first four,
// the rest -1) and the step measured (-1 none, or above 15).
void bw_audio_orbit_follow_voice(int voice);
void bw_audio_orbit_request_result();
void bw_audio_distance_follow_voices(const int32_t* voices, int count);
void bw_audio_distance_set_step(unsigned step);
// One sound's levels at one step, in dB against 16-bit full scale (-200
// for none); false when nothing was measured there.
bool bw_audio_distance_measurement(unsigned sound, unsigned step, double* peak, double* mean, double* left,
                                   double* right, uint64_t* samples);
// Whether a slot is followed, one spatialised chunk of it (its direction,
// the mono input and what each ear got), and the pass start that prints a
// requested orbit result.
bool bw_audio_self_test_watches(int32_t slot);
void bw_audio_self_test_measure(int32_t slot, const pcvr::audio::Placement& where, const int32_t* mono,
                                const int32_t* left, const int32_t* right, int n);
void bw_audio_self_test_pass_begin();

// Tests only: the mix's and the measurement's state back to their start.
void bw_audio_spatial_reset_for_tests();
void bw_audio_self_test_measure_reset_for_tests();
