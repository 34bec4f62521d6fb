// Audio init data for tests and the sample disc: the command words (end,
// info table, bank and wave-system lists, category tables, effect lines, a
// kept block), then the blocks they point at, all big-endian.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

// One record of the sound info table.
struct SoundInfoRecord {
    uint32_t flags = 0;
    uint8_t priority = 0;
    uint8_t seqHandleSlot = 0;
    uint16_t dataNumber = 0;
    float pitch = 1.0f;
    uint8_t volume = 127;
    uint8_t effectSend = 0;
};

// The table chunk: kind flags, then per category slot (0-15 effects, 16
// sequences, 17 streams) its records, laid out in slot order.
class SoundInfoTable {
public:
    static constexpr int kSlots = 18;
    uint8_t seFlags = 0, seqFlags = 0, streamFlags = 0;
    std::vector<SoundInfoRecord> slots[kSlots];

    std::vector<uint8_t> bytes() const {
        BeWriter w;
        w.u8(seFlags).u8(seqFlags).u8(streamFlags).u8(0).u16(0);
        uint16_t first = 0;
        for (const auto& slot : slots) {
            w.u16(uint16_t(slot.size())).u16(first);
            first = uint16_t(first + slot.size());
        }
        w.u16(0);
        for (const auto& slot : slots)
            for (const SoundInfoRecord& r : slot)
                w.u32(r.flags)
                    .u8(r.priority)
                    .u8(r.seqHandleSlot)
                    .u16(r.dataNumber)
                    .f32(r.pitch)
                    .u8(r.volume)
                    .u8(r.effectSend)
                    .u16(0);
        return w.data();
    }
};

// The stream name table (command 5): 4 bytes not read, a big-endian 16-bit
// offset per stream, then the names with their terminators.
inline std::vector<uint8_t> stream_name_table(const std::vector<std::string>& names) {
    BeWriter w;
    w.u32(0);
    uint32_t at = 4 + 2 * uint32_t(names.size());
    for (const std::string& n : names) {
        w.u16(uint16_t(at));
        at += uint32_t(n.size()) + 1;
    }
    for (const std::string& n : names) w.bytes(reinterpret_cast<const uint8_t*>(n.c_str()), n.size() + 1);
    return w.data();
}

// One effect line of the effect line block.
struct EffectLineConfig {
    uint32_t units = 0;
    uint8_t enable = 1;
    uint16_t busA = 0, volumeA = 0x4000, busB = 11, volumeB = 0;
    uint32_t delayUnits = 0;
    int16_t taps[8] = {0x4000, 0, 0, 0, 0, 0, 0, 0};
};

inline std::vector<uint8_t> effect_line_block(uint8_t scenes, const EffectLineConfig (&lines)[4]) {
    BeWriter w;
    w.u8(0).u8(0).u8(0).u8(scenes);
    for (const EffectLineConfig& l : lines) w.u32(l.units);
    w.u32(24);
    for (const EffectLineConfig& l : lines) {
        w.u8(l.enable).u8(0).u16(l.busA).u16(l.volumeA).u16(l.busB).u16(l.volumeB).u16(0).u32(l.delayUnits);
        for (int16_t t : l.taps) w.s16(t);
    }
    return w.data();
}

// Category tables: per table 16 (slot count, per-position limit) pairs.
inline std::vector<uint8_t> category_tables(const std::vector<std::vector<std::pair<uint8_t, uint8_t>>>& tables) {
    BeWriter w;
    w.u32(uint32_t(tables.size()));
    uint32_t offset = 4 + 4 * uint32_t(tables.size());
    for (size_t i = 0; i < tables.size(); ++i, offset += 32) w.u32(offset);
    for (const auto& table : tables)
        for (int c = 0; c < 16; ++c) {
            const auto pair = c < int(table.size()) ? table[size_t(c)] : std::pair<uint8_t, uint8_t>{0, 0};
            w.u8(pair.first).u8(pair.second);
        }
    return w.data();
}

// A file a bank or wave-system list entry points at: it is placed among the
// blocks and the entry's first word is its offset.
struct ListFile {
    std::vector<uint8_t> bytes;
    uint32_t second = 0;
    uint32_t third = 0;
};

// The command list and its blocks. Blocks (and list files) are placed after
// the commands in the order they were added.
class InitDataWriter {
public:
    struct Entry {
        uint32_t command;
        std::vector<uint32_t> list;  // commands 2, 3: three words per entry
        std::vector<ListFile> files; // commands 2, 3: entries pointing at files
        std::vector<uint8_t> block;  // commands 1, 5-8
        uint32_t declaredSize = 0;   // 0: the block's own size
    };

    InitDataWriter& infoTable(const SoundInfoTable& t) { return blockCommand(1, t.bytes()); }
    InitDataWriter& bankList(std::vector<uint32_t> words) { return listCommand(2, std::move(words)); }
    InitDataWriter& waveList(std::vector<uint32_t> words) { return listCommand(3, std::move(words)); }
    InitDataWriter& bankFiles(std::vector<ListFile> files) { return fileList(2, std::move(files)); }
    InitDataWriter& waveFiles(std::vector<ListFile> files) { return fileList(3, std::move(files)); }
    InitDataWriter& categoryTables(std::vector<uint8_t> bytes) { return blockCommand(6, std::move(bytes)); }
    InitDataWriter& effectLines(std::vector<uint8_t> bytes) { return blockCommand(7, std::move(bytes)); }
    InitDataWriter& keptBlock(std::vector<uint8_t> bytes, uint32_t declared = 0) {
        return blockCommand(8, std::move(bytes), declared);
    }
    InitDataWriter& blockCommand(uint32_t command, std::vector<uint8_t> bytes, uint32_t declared = 0) {
        entries.push_back(Entry{command, {}, {}, std::move(bytes), declared});
        return *this;
    }
    InitDataWriter& listCommand(uint32_t command, std::vector<uint32_t> words) {
        entries.push_back(Entry{command, std::move(words), {}, {}, 0});
        return *this;
    }
    InitDataWriter& fileList(uint32_t command, std::vector<ListFile> files) {
        entries.push_back(Entry{command, {}, std::move(files), {}, 0});
        return *this;
    }

    std::vector<uint8_t> bytes() const {
        uint32_t commandBytes = 4; // the end word
        for (const Entry& e : entries)
            commandBytes += isList(e) ? 4 + 4 * uint32_t(e.list.size() + 3 * e.files.size()) + 4 : 16;
        BeWriter w;
        uint32_t blockAt = (commandBytes + 31) & ~31u;
        std::vector<std::pair<uint32_t, const std::vector<uint8_t>*>> placed;
        auto place = [&](const std::vector<uint8_t>& block) {
            const uint32_t at = blockAt;
            placed.emplace_back(at, &block);
            blockAt = (blockAt + uint32_t(block.size()) + 31) & ~31u;
            return at;
        };
        for (const Entry& e : entries) {
            w.u32(e.command);
            if (isList(e)) {
                for (const ListFile& f : e.files) w.u32(place(f.bytes)).u32(f.second).u32(f.third);
                for (uint32_t word : e.list) w.u32(word);
                w.u32(0);
                continue;
            }
            const uint32_t size = e.declaredSize ? e.declaredSize : uint32_t(e.block.size());
            w.u32(place(e.block)).u32(size).u32(0);
        }
        w.u32(0);
        std::vector<uint8_t> out = w.data();
        for (const auto& [at, block] : placed) {
            if (out.size() < at) out.resize(at, 0);
            out.insert(out.end(), block->begin(), block->end());
        }
        out.resize((out.size() + 31) & ~size_t(31), 0);
        return out;
    }

    std::vector<Entry> entries;

private:
    static bool isList(const Entry& e) { return e.command == 2 || e.command == 3; }
};

} // namespace zbtest
