// The THP movie player: a movie file from the install folder is decoded frame
// by frame as the wall clock advances; each frame's picture is completed into
// a standard JPEG stream and decoded to RGBA8, and its ADPCM sound goes to an
// own SDL device at the movie's rate or, when that cannot open, into a ring
// the game output mixes in. One movie at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

int THPPlayerInit();
uint32_t pc_thp_calc_need_memory();
int pc_thp_set_buffer(void* buffer);
int THPPlayerOpen(const char* path, int unused);
int pc_thp_close();
int THPPlayerClose();
int pc_thp_get_video_info(uint32_t out[3]);
int pc_thp_get_audio_info(uint32_t out[4]);
int pc_thp_prepare(int unused, uint32_t flags, int audio_track);
int pc_thp_play();
int pc_thp_pause();
int pc_thp_stop();
int pc_thp_set_volume(int volume);
float pc_thp_volume();
int pc_thp_draw_current_frame(float x, float y, float width, float height);
void pc_thp_draw_done();
// Mixes the ring into a game output buffer (ring mode only).
void pc_thp_mix_into_output(int16_t* buffer, uint32_t frames, int output_rate);

// The clock a playing movie follows, in milliseconds: SDL's in a paced run,
// the play clock (play_clock.h) in an unpaced one, unless a test sets its
// own (null restores the default).
using pc_thp_ticks_source = uint32_t (*)();
void pc_thp_set_ticks_source(pc_thp_ticks_source ticks);

// 0 stopped or prepared, 1 playing, 2 paused, 3 finished.
int pc_thp_state();
bool pc_thp_ring_mode();
uint32_t pc_thp_ring_count();
int pc_thp_next_frame();

// ---- the frame decoder's pieces, for tests, benchmarks and fuzzing ----

// Completes a movie picture into a JPEG stream: markers up to the scan as
// they are, the scan without trailing zeros and its end marker, with the byte
// stuffing put back, then FF D9. False when the markers are damaged.
bool pc_thp_rebuild_jpeg(const uint8_t* video, size_t size, std::vector<uint8_t>& jpeg);
// Decodes an audio block of `size` bytes into interleaved stereo; false when
// it does not fit its own announced sizes.
bool pc_thp_decode_audio(const uint8_t* block, size_t size, float volume, std::vector<int16_t>& stereo);
// The target frame after `elapsed_ms` of play from `start_frame`, within
// 0..frame_count.
uint32_t pc_thp_target_frame(uint32_t elapsed_ms, float frame_rate, uint32_t start_frame, uint32_t frame_count);
