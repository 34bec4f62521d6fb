// The stream audio player: "STRM" files (music and long sounds) are decoded
// whole into 16-bit stereo at load and mixed by the output straight into every
// buffer it sends to the device, resampled to the device rate (nearest lower
// frame), with looping, pause and a volume per side. One stream at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// A decoded stream file.
struct PcAstStream {
    uint32_t format = 0; // 0 ADPCM, 1 PCM16
    uint32_t channels = 0;
    uint32_t rate = 0;
    bool loop_flag = false;
    uint32_t loop_start = 0, loop_end = 0;
    std::vector<int16_t> samples; // interleaved stereo
    uint32_t frames = 0;
    // What of a damaged file is not played: the bytes after its last whole
    // block, and the frames its header counts beyond those the blocks hold.
    uint64_t unread_bytes = 0;
    uint32_t missing_frames = 0;
};

// Reads a stream file from memory; false (with the reason) when it is not one
// or holds no complete block. Only channels 0 and 1 are decoded.
bool pc_ast_parse(const uint8_t* data, size_t size, PcAstStream* out, std::string* why = nullptr);

int pc_ast_load(int entry);
void pc_ast_start();
void pc_ast_stop();
void pc_ast_set_paused(bool paused);
void pc_ast_set_volume(float left, float right);
bool pc_ast_is_finished();
bool pc_ast_is_playing();
double pc_ast_position(); // in stream frames
// Adds the playing stream into interleaved stereo at `output_rate`.
void pc_ast_mix(int16_t* buffer, uint32_t frames, int output_rate);
