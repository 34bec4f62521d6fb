// Bank files of the audio library for tests, in the console's big-endian
// layout: instruments with envelopes, random and sense effects, key and
// velocity regions, and percussion sets (with the "PER2" pan and release
// arrays when asked for).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

// Written as three signed 16-bit values, six bytes a row. The writer adds neither a row count nor
// a closing row, so a reader gets only the rows given here.
struct BankEnvRow {
    int16_t kind, time, value;
};

struct BankEnvelope {
    uint8_t target = 0;
    float rate = 1.0f;
    std::vector<BankEnvRow> table;   // empty: none
    std::vector<BankEnvRow> release; // empty: none
    float width = 1.0f;
    float offset = 0.0f;
};

struct BankRandom {
    uint8_t target = 0;
    float floor = 1.0f;
    float width = 0.0f;
};

struct BankSense {
    uint8_t target = 0;
    uint8_t source = 1;
    uint8_t split = 0;
    float low = 1.0f;
    float high = 1.0f;
};

struct BankVelRegion {
    uint8_t topVelocity = 127;
    uint16_t waveId = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
};

struct BankKeyRegion {
    uint8_t topKey = 127;
    std::vector<BankVelRegion> velocities;
};

struct BankInstrument {
    int program = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::optional<BankEnvelope> env0, env1;
    // Takes precedence over env1, which is then not written at all.
    bool env1SharesEnv0 = false; // both point at one record
    std::optional<BankRandom> random0, random1;
    std::optional<BankSense> sense0, sense1;
    std::vector<BankKeyRegion> keys;
};

struct BankPerc {
    int key = 0;
    float volume = 1.0f;
    float pitch = 1.0f;
    std::optional<BankRandom> random0, random1;
    std::vector<BankVelRegion> velocities;
};

struct BankPercSet {
    int number = 0; // program 228 + number
    bool per2 = false;
    std::vector<BankPerc> percs;
    // The pans and releases are indexed by key and reach the file only when per2 is set.
    std::array<int8_t, 128> pans{};
    std::array<uint16_t, 128> releases{};
};

struct BankFileLayout {
    uint32_t number = 0xffff;
    std::vector<BankInstrument> instruments;
    std::vector<BankPercSet> percSets;
};

// Byte offsets of two tables of 32-bit offsets. The instrument list holds (948 - 36) / 4 = 228
// slots, so program 228 would fall on the first percussion slot; the percussion list holds (996 -
// 948) / 4 = 12.
inline constexpr uint32_t kBankInstList = 36;
inline constexpr uint32_t kBankPercList = 948;
inline constexpr uint32_t kBankHeaderBytes = 996;

namespace bank_detail {

// Returns the offset of the first row. 0 can stand for no table because bank_file writes the
// header first, so no record starts at 0.
inline uint32_t rows(BeWriter& w, const std::vector<BankEnvRow>& table) {
    if (table.empty()) return 0;
    const auto at = uint32_t(w.size());
    for (const BankEnvRow& r : table) w.s16(r.kind).s16(r.time).s16(r.value);
    return at;
}

inline uint32_t envelope(BeWriter& w, const std::optional<BankEnvelope>& e) {
    if (!e) return 0;
    // Both tables go out before the record's own offset is taken, since the record stores their
    // offsets and must itself stay contiguous.
    const uint32_t table = rows(w, e->table);
    const uint32_t release = rows(w, e->release);
    const auto at = uint32_t(w.size());
    w.u8(e->target).zeros(3).f32(e->rate).u32(table).u32(release).f32(e->width).f32(e->offset);
    return at;
}

inline uint32_t random(BeWriter& w, const std::optional<BankRandom>& r) {
    if (!r) return 0;
    const auto at = uint32_t(w.size());
    w.u8(r->target).zeros(3).f32(r->floor).f32(r->width);
    return at;
}

inline uint32_t sense(BeWriter& w, const std::optional<BankSense>& s) {
    if (!s) return 0;
    const auto at = uint32_t(w.size());
    w.u8(s->target).u8(s->source).u8(s->split).u8(0).f32(s->low).f32(s->high);
    return at;
}

// Writes 16 bytes a region and hands back the offsets, which the caller lists inside its own
// record once that has begun.
inline std::vector<uint32_t> velRegions(BeWriter& w, const std::vector<BankVelRegion>& regions) {
    std::vector<uint32_t> at;
    for (const BankVelRegion& v : regions) {
        at.push_back(uint32_t(w.size()));
        w.u8(v.topVelocity).zeros(3).u32(v.waveId).f32(v.volume).f32(v.pitch);
    }
    return at;
}

inline uint32_t instrument(BeWriter& w, const BankInstrument& inst) {
    const uint32_t env0 = envelope(w, inst.env0);
    // Reusing the offset makes both slots name one record; if env0 is absent, both are 0.
    const uint32_t env1 = inst.env1SharesEnv0 ? env0 : envelope(w, inst.env1);
    const uint32_t r0 = random(w, inst.random0), r1 = random(w, inst.random1);
    const uint32_t s0 = sense(w, inst.sense0), s1 = sense(w, inst.sense1);
    std::vector<uint32_t> keys;
    // Each key record follows its velocity regions: top key, three zero bytes, the region count,
    // then one offset per region.
    for (const BankKeyRegion& k : inst.keys) {
        const std::vector<uint32_t> vel = velRegions(w, k.velocities);
        keys.push_back(uint32_t(w.size()));
        w.u8(k.topKey).zeros(3).u32(uint32_t(vel.size()));
        for (uint32_t v : vel) w.u32(v);
    }
    const auto at = uint32_t(w.size());
    // These fields take 40 bytes, so the key count lands at +40 and the key offsets start at +44.
    w.zeros(8).f32(inst.volume).f32(inst.pitch).u32(env0).u32(env1).u32(r0).u32(r1).u32(s0).u32(s1);
    w.u32(uint32_t(keys.size()));
    for (uint32_t k : keys) w.u32(k);
    return at;
}

inline uint32_t percSet(BeWriter& w, const BankPercSet& set) {
    // Keys without a percussion keep offset 0.
    std::array<uint32_t, 128> entries{};
    for (const BankPerc& p : set.percs) {
        const uint32_t r0 = random(w, p.random0), r1 = random(w, p.random1);
        const std::vector<uint32_t> vel = velRegions(w, p.velocities);
        // The key must be 0 to 127, as the index is not checked. If a key appears twice, the later
        // entry's offset replaces the earlier one.
        entries[size_t(p.key)] = uint32_t(w.size());
        w.f32(p.volume).f32(p.pitch).u32(r0).u32(r1).u32(uint32_t(vel.size()));
        for (uint32_t v : vel) w.u32(v);
    }
    const auto at = uint32_t(w.size());
    if (set.per2)
        w.tag("PER2");
    else
        w.tag("PERC");
    // Tag and zeros make 136 bytes, so the key table runs from +136 to +648, the pans to +776 and
    // the releases to +1032.
    w.zeros(132);
    for (uint32_t e : entries) w.u32(e);
    if (set.per2) {
        for (int8_t pan : set.pans) w.s8(pan);
        for (uint16_t r : set.releases) w.u16(r);
    }
    return at;
}

} // namespace bank_detail

inline std::vector<uint8_t> bank_file(const BankFileLayout& layout) {
    BeWriter w;
    // The whole header is laid down first because patch_u32 throws on bytes not yet written.
    w.tag("IBNK").zeros(4).u32(layout.number).zeros(kBankHeaderBytes - 12);
    // The record is appended while the argument is evaluated, before patch_u32 stores its offset.
    // Program 2, for example, is patched at 36 + 4 * 2 = 44.
    for (const BankInstrument& inst : layout.instruments)
        w.patch_u32(kBankInstList + 4 * size_t(inst.program), bank_detail::instrument(w, inst));
    for (const BankPercSet& set : layout.percSets)
        w.patch_u32(kBankPercList + 4 * size_t(set.number), bank_detail::percSet(w, set));
    return w.data();
}

// One instrument at `program` that plays `waveId` over every key and velocity.
inline BankInstrument plain_instrument(int program, uint16_t waveId, uint8_t topKey = 127) {
    BankInstrument inst;
    inst.program = program;
    // One key region up to topKey holds one velocity region up to 127, at volume and pitch 1.
    inst.keys = {{topKey, {{127, waveId, 1.0f, 1.0f}}}};
    return inst;
}

} // namespace zbtest
