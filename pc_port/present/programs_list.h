// The stereo program list "vr/programs.list": one program key per line as
// 1042 hexadecimal digits. Anyone can edit the file, so every decoded key is
// checked against the ranges of the program key before a program is built
// from it; a key out of range counts with the skipped lines.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <vector>

constexpr size_t kPcProgramKeyBytes = 521;
constexpr size_t kPcProgramKeyDigits = 2 * kPcProgramKeyBytes;

using PcProgramKey = std::array<uint8_t, kPcProgramKeyBytes>;

struct PcProgramList {
    std::vector<PcProgramKey> keys;
    size_t skipped = 0;
};

// Whether every field the key's stage count makes meaningful lies in the
// range the translator's program key can hold.
bool pc_gx_program_key_in_range(const PcProgramKey& key);
// One line (without its end): empty lines are ignored; anything but a
// 1042-digit key in range is skipped.
void pc_gx_program_list_line(const char* line, size_t length, PcProgramList& out);
// The lines of a text in memory, and of an open file (lines of any length).
void pc_gx_program_list_parse(const uint8_t* data, size_t size, PcProgramList& out);
void pc_gx_program_list_read(std::FILE* file, PcProgramList& out);

// The warm-up's operations on the translator's program cache: the key's
// hash, whether the stereo list holds a program of that hash and an equal
// key, the build of a stereo program (not appended to the list again: it
// came from there), and whether fog is allowed.
uint64_t pc_gx_program_key_hash(const PcProgramKey& key);
bool pc_gx_program_key_cached(const PcProgramKey& key, uint64_t hash);
bool pc_gx_build_stereo_program(const PcProgramKey& key, uint64_t hash);
bool pc_gx_program_fog_allowed();
