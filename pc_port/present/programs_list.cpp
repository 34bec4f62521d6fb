/*
 * Turns text lists of hexadecimal program keys into checked binary keys and connects those keys to
 * the translator's program cache. Bytes from memory or from a file pass through one line
 * assembler, and each finished line is decoded, range-checked and then either appended to the list
 * or counted as skipped. Duplicates are kept. The functions at the end convert a key to the
 * translator's type to hash it, look it up or build its stereo program; they do not repeat the
 * range check.
 */
#include "pc_port/present/programs_list.h"

#include <cstring>

#include "pc_port/gx/gx_program_cache.h"
#include "pc_port/gx/gx_state.h"
#include "pc_port/gx/gx_tev_key.h"

// tev_key copies kTevKeyBytes out of a PcProgramKey, so unequal sizes would read past its end or
// leave part of it behind.
static_assert(kPcProgramKeyBytes == kTevKeyBytes, "the list holds the translator's program keys");

namespace {

TevProgramKey tev_key(const PcProgramKey& key) {
    TevProgramKey k;
    std::memcpy(k.bytes, key.data(), kTevKeyBytes);
    return k;
}

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool decode(const char* line, PcProgramKey& key) {
    // Reads two digits per byte with no end check, so the caller must have verified the length.
    // "a7" gives 10 << 4 | 7 = 167.
    for (size_t i = 0; i < kPcProgramKeyBytes; ++i) {
        const int hi = hex_value(line[2 * i]), lo = hex_value(line[2 * i + 1]);
        if (hi < 0 || lo < 0) return false;
        key[i] = static_cast<uint8_t>(hi << 4 | lo);
    }
    return true;
}

bool all_at_most(const uint8_t* p, size_t n, uint8_t limit) {
    for (size_t i = 0; i < n; ++i)
        if (p[i] > limit) return false;
    return true;
}

// A stage record of 30 bytes.
bool stage_in_range(const uint8_t* s) {
    if (!all_at_most(s + 0, 4, 15) || !all_at_most(s + 4, 4, 7)) return false;
    if (s[8] > 15 || s[9] > 3 || s[10] > 3 || s[11] > 1 || s[12] > 3) return false;
    if (s[13] > 15 || s[14] > 3 || s[15] > 3 || s[16] > 1 || s[17] > 3) return false;
    // 0xFF is accepted beside the normal range here and for byte 20.
    if (s[18] > 7 && s[18] != 0xFF) return false;
    if (s[19] > 3 || (s[20] > 1 && s[20] != 0xFF) || s[21] > 3 || s[22] > 3) return false;
    if (s[23] > 3 || s[24] > 3 || s[25] > 7 || s[26] > 11 || s[27] > 6 || s[28] > 6 || s[29] > 1) return false;
    return true;
}

size_t line_length(const char* line, size_t length) {
    // Stopping at a CR makes CRLF files read like LF ones; whatever follows a CR inside a line is
    // ignored.
    for (size_t i = 0; i < length; ++i)
        if (line[i] == '\r' || line[i] == '\n') return i;
    return length;
}

} // namespace

bool pc_gx_program_key_in_range(const PcProgramKey& key) {
    const uint8_t* k = key.data();
    // Checked first because it bounds the loop below: 16 records of 30 bytes end at byte 480.
    // Records beyond the count are not examined.
    if (k[0] < 1 || k[0] > 16) return false;
    for (uint32_t s = 0; s < k[0]; ++s)
        if (!stage_in_range(k + 1 + 30 * s)) return false;
    // The fields after the stages sit at fixed offsets, whatever the stage count.
    if (!all_at_most(k + 481, 16, 3)) return false;
    if (k[497] > 7 || k[498] > 7 || k[499] > 3 || !all_at_most(k + 500, 4, 1)) return false;
    if (k[504] > 4 || !all_at_most(k + 505, 4, 3) || !all_at_most(k + 509, 4, 7)) return false;
    return all_at_most(k + 513, 8, 8);
}

void pc_gx_program_list_line(const char* line, size_t length, PcProgramList& out) {
    const size_t n = line_length(line, length);
    // Blank lines are neither keys nor skipped lines.
    if (n == 0) return;
    PcProgramKey key{};
    // The order matters: the length test protects decode, and decode fills the key that the range
    // test reads.
    if (n != kPcProgramKeyDigits || !decode(line, key) || !pc_gx_program_key_in_range(key)) {
        ++out.skipped;
        return;
    }
    out.keys.push_back(key);
}

namespace {

// Lines of at most 4096 bytes; a longer one is one skipped line, however
// long. Memory and files go through the same assembly, byte by byte, so a NUL
// or a CR inside a line means the same in both.
struct LineAssembler {
    static constexpr size_t kMaxLine = 4096;
    char line[kMaxLine];
    size_t length = 0;
    bool overlong = false;

    void feed(const uint8_t* data, size_t size, PcProgramList& out) {
        for (size_t i = 0; i < size; ++i) {
            if (data[i] == '\n') {
                finish(out);
            } else if (length < kMaxLine) {
                line[length++] = static_cast<char>(data[i]);
            } else {
                // Surplus bytes are dropped, but the flag lasts until the newline, so the tail is
                // not taken for a line of its own.
                overlong = true;
            }
        }
    }
    void finish(PcProgramList& out) {
        if (overlong)
            ++out.skipped;
        else
            pc_gx_program_list_line(line, length, out);
        length = 0;
        overlong = false;
    }
};

} // namespace

void pc_gx_program_list_parse(const uint8_t* data, size_t size, PcProgramList& out) {
    LineAssembler lines;
    lines.feed(data, size, out);
    // Delivers a last line that has no newline.
    if (lines.length || lines.overlong) lines.finish(out);
}

void pc_gx_program_list_read(std::FILE* file, PcProgramList& out) {
    LineAssembler lines;
    uint8_t chunk[4096];
    // The assembler keeps its state between chunks, so a line may straddle two reads.
    for (size_t n; (n = std::fread(chunk, 1, sizeof chunk, file)) > 0;) lines.feed(chunk, n, out);
    if (lines.length || lines.overlong) lines.finish(out);
}

uint64_t pc_gx_program_key_hash(const PcProgramKey& key) { return pc_gx_tev_key_hash(tev_key(key)); }

bool pc_gx_program_key_cached(const PcProgramKey& key, uint64_t hash) {
    const TevProgram* p = pc_gx_find_multiview_tev_program(tev_key(key));
    // A program found under the key counts only if its stored hash matches as well.
    return p && p->key_hash == hash;
}

bool pc_gx_build_stereo_program(const PcProgramKey& key, uint64_t hash) {
    return pc_gx_create_multiview_tev_program(tev_key(key), hash, false) != nullptr;
}

bool pc_gx_program_fog_allowed() { return g_gx.fog_allowed; }
