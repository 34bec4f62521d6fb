// The sample disc's sound files: the init data (the sound info table with
// the ids the runs ask for, the effect categories and one effect line) and
// the sequence archive holding the sound-effect sequence; the init data's
// one bank and wave system (its group loaded at initialisation), with its
// archive: a looping tone that every effect plays at its base key.
#pragma once

#include <cstdint>
#include <vector>

#include "tests/support/audio_init_data_writer.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/seq_builder.h"
#include "tests/support/wave_system_writer.h"

namespace zbtest {

// The wave archive of the one wave system, below AudioRes/Banks/, and its
// one tone (16-bit samples, 44 whole periods so that its loop is seamless).
inline constexpr const char* kSampleWaveArchive = "sample.aw";
inline constexpr uint32_t kSampleToneSamples = 3200;
inline constexpr double kSampleToneHz = 440.0;
// The key every effect plays: the wave's base key, so the tone sounds at
// its own pitch.
inline constexpr uint8_t kSampleEffectKey = 60;
// The effect tracks: two categories of four slots each.
inline constexpr int kSampleEffectSlots = 8;
// An effect sounds for half a second (48 ticks at the default tempo).
inline constexpr uint16_t kSampleEffectTicks = 48;

inline std::vector<uint8_t> sample_wave_archive() {
    return pcm16_tone(kSampleToneSamples, kSampleToneHz, 32000.0, 8000);
}

// Category 1 holds the system sounds (0x1000-0x103F: the menus' 0x1800 and
// 0x1801, the Onion's 4123); category 0 a few object sounds; sequence 0 is
// the sound-effect sequence (0x80000800), archive entry 0.
inline std::vector<uint8_t> sample_sound_init_data() {
    SoundInfoTable table;
    table.seFlags = 0x0C;
    for (int i = 0; i < 16; ++i) {
        SoundInfoRecord r;
        r.priority = 60;
        r.volume = 100;
        table.slots[0].push_back(r);
    }
    for (int i = 0; i < 64; ++i) {
        SoundInfoRecord r;
        r.priority = 120;
        r.volume = 110;
        r.dataNumber = uint16_t(i);
        table.slots[1].push_back(r);
    }
    SoundInfoRecord sequence;
    sequence.priority = 255;
    table.slots[16].push_back(sequence);
    EffectLineConfig lines[4];
    lines[0].units = 32;
    lines[0].delayUnits = 16;
    WaveRecord tone;
    tone.id = 0;
    tone.baseKey = kSampleEffectKey;
    tone.size = 2 * kSampleToneSamples;
    tone.sampleCount = kSampleToneSamples;
    tone.loopFlag = 1;
    tone.loopEnd = kSampleToneSamples;
    const std::vector<uint8_t> waves = wave_system_file({WaveGroupLayout{kSampleWaveArchive, {tone}}});
    BankFileLayout bank;
    bank.number = 0;
    BankInstrument instrument = plain_instrument(0, 0);
    BankEnvelope envelope; // full at once, a short release after the note
    envelope.table = {{0, 0, 32767}, {14, 0, 0}};
    envelope.release = {{0, 3, 0}, {15, 0, 0}};
    instrument.env0 = envelope;
    bank.instruments.push_back(instrument);
    return InitDataWriter()
        .infoTable(table)
        .bankFiles({ListFile{bank_file(bank), 0, 0}})
        .waveFiles({ListFile{waves, 0, 0}})
        .categoryTables(category_tables({{{4, 4}, {4, 4}}}))
        .effectLines(effect_line_block(1, lines))
        .bytes();
}

// The sound-effect sequence. Its root opens one middle track, which opens
// the eight effect tracks (slot c is child c of the middle track); each
// effect track waits for its start trigger (port 0 = 1), takes it (port 0
// back to 0), says it is busy (port 2 = 1) while it plays the bank's
// instrument at the tone's base key, and is free again after it.
inline std::vector<uint8_t> sample_se_sequence() {
    constexpr uint8_t kTrigger = 0, kBusy = 2;
    constexpr uint8_t kRegPort = 4, kRegZero = 14, kRegOne = 15;
    constexpr uint8_t kRegInstrument = 6;
    SeqBuilder s;
    const uint32_t middleAt = s.openChild(0, 0);
    const uint32_t rootLoop = s.here();
    s.wait(48);
    s.jump(0, rootLoop);

    const uint32_t middle = s.here();
    std::vector<uint32_t> effectAt;
    for (int c = 0; c < kSampleEffectSlots; ++c) effectAt.push_back(s.openChild(uint8_t(c), 0));
    const uint32_t middleLoop = s.here();
    s.wait(48);
    s.jump(0, middleLoop);

    const uint32_t effect = s.here();
    s.loadReg(kRegInstrument, 0x0000).loadReg(kRegZero, 0).loadReg(kRegOne, 1); // bank 0, program 0
    const uint32_t idle = s.here();
    s.u8(0xcb).u8(kTrigger).u8(kRegPort); // the trigger into a register
    s.compareReg(kRegPort, 1);
    const uint32_t toWait = s.jump(2); // not 1: wait a tick
    s.u8(0xcc).u8(kTrigger).u8(kRegZero);
    s.u8(0xcc).u8(kBusy).u8(kRegOne);
    s.note(kSampleEffectKey, 127, 100, kSampleEffectTicks);
    s.u8(0xcc).u8(kBusy).u8(kRegZero);
    const uint32_t waitTick = s.here();
    s.wait(1);
    s.jump(0, idle);
    s.end();

    s.patch_u24(middleAt, middle);
    for (uint32_t at : effectAt) s.patch_u24(at, effect);
    s.patch_u24(toWait, waitTick);
    return s.data();
}

inline std::vector<uint8_t> sample_sequence_archive() {
    RarcWriter w("Seq");
    w.root().file("se_sequence.bms", sample_se_sequence());
    return w.build();
}

} // namespace zbtest
