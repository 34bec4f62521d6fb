// The sample disc's sound files: the init data (the sound info table with
// the ids the runs ask for, the effect categories and one effect line) and
// the sequence archive holding the sound-effect sequence; the init data's
// one bank and wave system (loaded on request only), with its archive.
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
// one tone (16-bit samples).
inline constexpr const char* kSampleWaveArchive = "sample.aw";
inline constexpr uint32_t kSampleToneSamples = 3200;

inline std::vector<uint8_t> sample_wave_archive() { return pcm16_tone(kSampleToneSamples, 440.0, 32000.0, 8000); }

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
    tone.size = 2 * kSampleToneSamples;
    tone.sampleCount = kSampleToneSamples;
    const std::vector<uint8_t> waves = wave_system_file({WaveGroupLayout{kSampleWaveArchive, {tone}}});
    BankFileLayout bank;
    bank.number = 0;
    bank.instruments.push_back(plain_instrument(0, 0));
    return InitDataWriter()
        .infoTable(table)
        .bankFiles({ListFile{bank_file(bank), 0, 0}})
        .waveFiles({ListFile{waves, 0, 2}})
        .categoryTables(category_tables({{{4, 4}, {4, 4}}}))
        .effectLines(effect_line_block(1, lines))
        .bytes();
}

// The sound-effect sequence: its root waits, looping, for the effects its
// tracks are told to play.
inline std::vector<uint8_t> sample_sequence_archive() {
    SeqBuilder seq;
    seq.loopStart(0).wait(48).loopEnd().end();
    RarcWriter w("Seq");
    w.root().file("se_sequence.bms", seq.data());
    return w.build();
}

} // namespace zbtest
