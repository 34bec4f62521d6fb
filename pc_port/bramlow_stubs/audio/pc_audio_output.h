// The audio output: every finished DMA buffer of the audio library goes to the
// queue of one SDL device (signed 16-bit stereo at 32,000 Hz), with the stream
// audio and the movie sound mixed in on the way. Without a device the game
// says so in one line and runs silent; the open is retried every 2000 ms
// while the driver lists an output device.
#pragma once

#include <cstdint>

inline constexpr int kPcAudioRate = 32000;

// Auxiliary RAM, the DSP and its pitch unit, and (until it once succeeds, at
// most every 2000 ms) the device.
void pc_audio_ensure_started();
// How often the lazy start has tried to open the device.
uint32_t pc_audio_open_attempts();
// The millisecond clock the retry counts on; null restores SDL's ticks. For
// tests.
using pc_audio_ticks_source = uint32_t (*)();
void pc_audio_set_ticks_source(pc_audio_ticks_source ticks);
int pc_audio_open(int rate);
// The DMA transfer: queues the buffer when output is enabled, then the traces
// and the WAV dump (ZIBBET_AUDIO_WAV).
void pc_audio_submit(const int16_t* buffer, uint32_t frames);
int pc_audio_queue(const int16_t* buffer, uint32_t frames);
int pc_audio_resume();
void pc_audio_pause();
bool pc_audio_is_open();
// Whether the game output found no sound device and the driver lists none
// since: the one "no sound device" line has been printed, and other opens
// (a movie's own device) would only fill the log with the sound library's
// errors.
bool pc_audio_known_without_device();
// Whether the open device keeps what it plays (SDL's disk driver writes it to
// its file): what is queued for it is a recording, not to be dropped.
bool pc_audio_device_records();
// Whether the open device is playing, not paused.
bool pc_audio_device_playing();
// Whether a recording device fed by the frames (ZIBBET_AUDIO_FRAME_CLOCK) has
// played all they made and waits for their next buffer.
bool pc_audio_device_waits_for_frames();
uint32_t pc_audio_frames_queued();
uint64_t pc_audio_frames_submitted();
uint64_t pc_audio_frames_played();
bool pc_audio_queue_empty();
// Empties the device's queue: what it has not played yet is dropped.
void pc_audio_drop_queued();
int pc_audio_get_counts(uint64_t* submitted, uint64_t* played);
// The device rate while open, else 0.
int pc_audio_device_rate();
void pc_audio_close();
// Called by the quit path: the quit notes, the WAV dump, the device, SDL audio.
void pc_audio_shutdown();
// What sees each output buffer just before it is queued on the device, and
// may still add to it: the buffer, its frames, the device rate and what was
// queued before it. One at a time; null takes it off.
using pc_audio_output_tap = void (*)(int16_t* buffer, uint32_t frames, int rate, uint32_t queued_before);
void pc_audio_set_output_tap(pc_audio_output_tap tap);
// A step the audio's shutdown runs first, once, in the order given (a layer
// above stops what it feeds the audio from: the microphone's capture). At
// most kPcAudioQuitNotes; false when there is no room.
inline constexpr int kPcAudioQuitNotes = 4;
bool pc_audio_add_quit_note(void (*note)());
