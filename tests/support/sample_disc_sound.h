// The sample disc's sound files: the init data (the sound info table with
// the ids the runs ask for, the effect categories, one effect line and the
// stream names) and the sequence archive holding the sound-effect sequence
// and the music of every scene the runs reach; the init data's one bank and
// wave system (a group for each scene's waves, loaded by the scenes), with
// its archive: a looping tone that every effect and music plays; the short-tone streams;
// the music and conductor lists, and the conductor and key archives.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/anim_sound_data_writer.h"
#include "tests/support/audio_init_data_writer.h"
#include "tests/support/bank_file_writer.h"
#include "tests/support/music_list_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_automusic.h"
#include "tests/support/sample_disc_enemy.h"
#include "tests/support/seq_builder.h"
#include "tests/support/strm_writer.h"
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
// The effect tracks: two categories of four slots each, one slot of
// category 3 for the ship's hum and one of category 5 for the headset's 3D
// Sound test sound.
inline constexpr int kSampleEffectSlots = 10;
// The 3D Sound self-test's sound (category 5, index 9).
inline constexpr uint32_t kSampleTestSound = 0x5009;
// An effect sounds for half a second (48 ticks at the default tempo).
inline constexpr uint16_t kSampleEffectTicks = 48;
// The ship's hum (category 3, index 0x43) plays the tone at a pitch of its
// own record, far from the tone and its harmonics, so that the capture tells
// it from every other sound.
inline constexpr uint32_t kSampleShipHum = 0x3043;
inline constexpr float kSampleShipHumPitch = 0.6f;
// The captain's whistle (category 0, index 2) a fifth above the tone.
inline constexpr uint32_t kSampleWhistle = 0x802;
inline constexpr float kSampleWhistlePitch = 1.5f;
// The message windows' voices (system sounds 6214 to 6253) play the tone at
// a pitch of their own, between the whistle's and the tone's octave, so
// that the capture tells a window's blips from the music under it.
inline constexpr uint32_t kSampleFirstWindowVoice = 6214, kSampleLastWindowVoice = 6253;
inline constexpr float kSampleWindowVoicePitch = 1.7f;

// The music sequences after the effect sequence (archive entry 0), in
// archive order: the scenes' main, boss and extra musics and the plain
// sequences the cave conductor names choose.
inline const std::vector<std::string>& sample_music_names() {
    static const std::vector<std::string> names = {
        "n_tutorial.bms", "n_tutorial_1stday.bms", "m_boss.bms",    "l_boss.bms",      "hiscore.bms",
        "forest.bms",     "yakushima.bms",         "last.bms",      "cavesoil.bms",    "cavemetal.bms",
        "caveconc.bms",   "cavetile.bms",          "caveglass.bms", "cavetsumiki.bms", "caverelax.bms",
        "kuro_pre.bms",   "kuro_post.bms",         "battle_t.bms",  "cavekeyget.bms",  "c_menu.bms",
        "worldmap.bms",   "worldmap_intro.bms",    "book.bms",      "comp_result.bms", "f_result.bms"};
    return names;
}
// The four short-tone streams (stream numbers 0x000 the title, 0x010 and
// 0x011 its extras, 0x01F the boot's greeting); every other stream number
// up to 0x04F (the cutscenes' musics among them) plays the title's file.
// Half a second each, but the greeting, which the boot waits for, a fifth of
// a second.
inline constexpr uint32_t kSampleStreamCount = 0x50;
inline constexpr uint32_t kSampleStreamFrames = 16000;
inline constexpr uint32_t kSampleGreetingFrames = 6400;
inline const char* sample_stream_file(uint32_t number) {
    switch (number) {
    case 0x010: return "extra_a.strm";
    case 0x011: return "extra_b.strm";
    case 0x01F: return "greeting.strm";
    default: return "title.strm";
    }
}
// The cave floors' conductor names: per cave of the area its floors.
inline constexpr int kSampleCaveLists = 4;
inline constexpr int kSampleCaveListFloors = 16;

// The wave system's groups, one per wave scene the scenes ask for: group 0
// (the root scene's) holds the tone every instrument plays; each other
// group holds the same samples of the same archive under a wave id of its
// own, so that a scene's group coming and going leaves the tone in place.
inline constexpr int kSampleWaveGroups = 49;
inline std::vector<WaveGroupLayout> sample_wave_groups(const WaveRecord& tone) {
    std::vector<WaveGroupLayout> groups;
    for (int group = 0; group < kSampleWaveGroups; ++group) {
        WaveRecord wave = tone;
        wave.id = uint16_t(group);
        groups.push_back(WaveGroupLayout{kSampleWaveArchive, {wave}});
    }
    return groups;
}

inline std::vector<uint8_t> sample_wave_archive() {
    return pcm16_tone(kSampleToneSamples, kSampleToneHz, 32000.0, 8000);
}

// Category 1 holds the system sounds (0x1000-0x106D: the menus' 0x1800 and
// 0x1801, the Onion's 4123, up to the message windows' voices 6214 to
// 6253); category 0 a few object sounds; sequence 0 is the sound-effect
// sequence (0x80000800), archive entry 0.
inline std::vector<uint8_t> sample_sound_init_data() {
    SoundInfoTable table;
    // The effects take their record's pitch, volume and effect send at start.
    table.seFlags = 0x0E;
    for (int i = 0; i < 16; ++i) {
        SoundInfoRecord r;
        r.priority = 60;
        r.volume = 100;
        if (uint32_t(i) == (kSampleWhistle & 0x3FF)) r.pitch = kSampleWhistlePitch;
        table.slots[0].push_back(r);
    }
    for (int i = 0; i < 0x6E; ++i) {
        SoundInfoRecord r;
        r.priority = 120;
        r.volume = 110;
        r.dataNumber = uint16_t(i);
        const uint32_t index = uint32_t(i);
        if (index >= (kSampleFirstWindowVoice & 0x3FF) && index <= (kSampleLastWindowVoice & 0x3FF))
            r.pitch = kSampleWindowVoicePitch;
        table.slots[1].push_back(r);
    }
    // Category 2: the Zibbis' voices, up to the kind-5 Zibbis' last
    // (0x287B) and the squad chorus's walking voices (0x287E to 0x2886).
    for (int i = 0; i < 135; ++i) {
        SoundInfoRecord r;
        r.priority = 50;
        r.volume = 100;
        table.slots[2].push_back(r);
    }
    // Category 4: the areas' environment sounds, up to the first area's
    // sweeping pair (0x402D).
    for (int i = 0; i < 48; ++i) {
        SoundInfoRecord r;
        r.priority = 40;
        r.volume = 80;
        table.slots[4].push_back(r);
    }
    // Category 3: the underground's sounds, up to the pollution pair of the
    // caves (0x3079 and 0x307A).
    for (int i = 0; i < 124; ++i) {
        SoundInfoRecord r;
        r.priority = 40;
        r.volume = 80;
        if (uint32_t(i) == (kSampleShipHum & 0x3FF)) r.pitch = kSampleShipHumPitch;
        table.slots[3].push_back(r);
    }
    // Category 5: up to the 3D Sound test sound.
    for (uint32_t i = 0; i <= (kSampleTestSound & 0xFFF); ++i) {
        SoundInfoRecord r;
        r.priority = 60;
        r.volume = 127;
        table.slots[5].push_back(r);
    }
    SoundInfoRecord sequence;
    sequence.priority = 255;
    table.slots[16].push_back(sequence);
    for (size_t i = 0; i < sample_music_names().size(); ++i) {
        SoundInfoRecord music;
        music.priority = 127;
        music.volume = 100;
        table.slots[16].push_back(music);
    }
    std::vector<std::string> streamNames;
    for (uint32_t i = 0; i < kSampleStreamCount; ++i) {
        SoundInfoRecord stream;
        stream.priority = 127;
        stream.volume = 100;
        table.slots[17].push_back(stream);
        streamNames.push_back(sample_stream_file(i));
    }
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
    const std::vector<uint8_t> waves = wave_system_file(sample_wave_groups(tone));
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
        .categoryTables(category_tables({{{4, 4}, {4, 4}, {0, 0}, {1, 1}, {0, 0}, {1, 1}}}))
        .effectLines(effect_line_block(1, lines))
        .blockCommand(5, stream_name_table(streamNames))
        .bytes();
}

// The sound-effect sequence. Its root opens one middle track, which opens
// the nine effect tracks (slot c is child c of the middle track); each
// effect track waits for its start trigger (port 0 = 1), takes it (port 0
// back to 0), says it is busy (port 2 = 1), takes its slot's volume, pan and
// pitch (the library's sync code 1) and plays the bank's instrument at the
// tone's base key, and is free again after it.
inline std::vector<uint8_t> sample_se_sequence() {
    constexpr uint8_t kTrigger = 0, kBusy = 2;
    constexpr uint8_t kRegPort = 4, kRegZero = 14, kRegOne = 15;
    constexpr uint8_t kRegInstrument = 6;
    constexpr uint8_t kSyncCpu = 0xe7;
    constexpr uint16_t kTakeSlotValues = 0x0001;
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
    s.u8(kSyncCpu).u16(kTakeSlotValues);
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

// A music: the bank's instrument at `key`, a note after another for as long
// as it plays.
inline std::vector<uint8_t> sample_music_sequence(uint8_t key) {
    constexpr uint8_t kRegInstrument = 6;
    SeqBuilder s;
    s.loadReg(kRegInstrument, 0x0000);
    const uint32_t loop = s.here();
    s.note(key, 110, 100, 96);
    s.jump(0, loop);
    s.end();
    return s.data();
}

// The areas' musics have their directors (the track map below): the root
// track binds itself, then opens one silent child per track of the map,
// each binding itself so that the directors may switch it; the root plays
// the tone on as the plain musics do.
inline const std::vector<std::string>& sample_directed_music_names() {
    static const std::vector<std::string> names = {"n_tutorial.bms", "forest.bms", "yakushima.bms", "last.bms"};
    return names;
}
inline constexpr int kSampleDirectedTracks = 7; // 2 basic, then 1 per director group
inline constexpr uint16_t kSampleBindRootCode = 0xE00;
inline constexpr uint16_t kSampleBindChildCode = 0xF00;

inline std::vector<uint8_t> sample_directed_music_sequence(uint8_t key) {
    constexpr uint8_t kRegInstrument = 6;
    constexpr uint8_t kSyncCpu = 0xe7;
    SeqBuilder s;
    s.u8(kSyncCpu).u16(kSampleBindRootCode);
    std::vector<uint32_t> childAt;
    for (int i = 0; i < kSampleDirectedTracks; ++i) childAt.push_back(s.openChild(uint8_t(i), 0));
    s.loadReg(kRegInstrument, 0x0000);
    const uint32_t loop = s.here();
    s.note(key, 110, 100, 96);
    s.jump(0, loop);
    s.end();
    for (uint32_t at : childAt) {
        s.patch_u24(at, s.here());
        s.u8(kSyncCpu).u16(kSampleBindChildCode);
        const uint32_t idle = s.here();
        s.wait(96);
        s.jump(0, idle);
        s.end();
    }
    return s.data();
}

inline std::vector<uint8_t> sample_sequence_archive() {
    RarcWriter w("Seq");
    w.root().file("se.bms", sample_se_sequence());
    const std::vector<std::string>& directed = sample_directed_music_names();
    const std::vector<std::string>& conducted = sample_auto_music_names();
    for (const std::string& name : sample_music_names()) {
        const bool hasDirectors = std::find(directed.begin(), directed.end(), name) != directed.end();
        const bool hasConductor = std::find(conducted.begin(), conducted.end(), name) != conducted.end();
        w.root().file(name, hasConductor   ? sample_auto_music_sequence(kSampleEffectKey)
                            : hasDirectors ? sample_directed_music_sequence(kSampleEffectKey)
                                           : sample_music_sequence(kSampleEffectKey));
    }
    return w.build();
}

// A stream of one channel: a tone of `hz` for `frames` samples.
inline std::vector<uint8_t> sample_stream_tone(double hz, uint32_t frames = kSampleStreamFrames) {
    StrmContents s;
    std::vector<int16_t> pcm(frames);
    constexpr double kTwoPi = 6.283185307179586;
    for (size_t i = 0; i < pcm.size(); ++i) pcm[i] = int16_t(9000.0 * std::sin(kTwoPi * hz * double(i) / 32000.0));
    s.channels = {pcm};
    return strm_file(s);
}

// The sound keys of the creatures' animations: every motion of the frog
// starts the frog's key sound on its first frame. Its motions are two
// frames long and start over before the sound step sees their frame go
// back, so a key is heard again only when new keys come with a change to
// another motion: each motion has keys of its own (the key of the first
// motion may fall in the course-in cutscene, which silences the frog). The
// id's start option lets it play out.
inline constexpr uint32_t kSampleFrogKeySound = 0x040A;
inline std::vector<uint8_t> sample_key_archive() {
    AnimSoundEntry key;
    key.id = kSampleFrogKeySound;
    key.startFrame = 0.0f;
    key.endFrame = 0.0f;
    RarcWriter w("Key");
    w.root().file("keys.bas", std::vector<uint8_t>(32, 0));
    RarcWriter::Dir& frog = w.root().dir("frog", "FROG"); // names kept in lower case
    for (const char* motion : sample_creatures::kFrogMotions)
        frog.file(std::string(motion) + ".bas", anim_sound_file({key}));
    return w.build();
}

// The sound files beside the init data, the sequence archive and the wave
// archive, with their disc paths.
inline std::vector<std::pair<std::string, std::vector<uint8_t>>> sample_sound_files() {
    auto bytesOf = [](const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); };
    std::vector<BgmListEntry> volumes = {{"se.bms", 127}};
    for (const std::string& name : sample_music_names()) volumes.push_back({name, 100});
    std::vector<StreamListEntry> streams;
    for (uint32_t i = 0; i < kSampleStreamCount; ++i) streams.push_back({sample_stream_file(i), i, 110});
    // Every cave of an area and every floor of it plays the soil music.
    std::vector<std::vector<std::string>> caves(kSampleCaveLists);
    for (int cave = 0; cave < kSampleCaveLists; ++cave)
        for (int floor = 0; floor < kSampleCaveListFloors; ++floor)
            caves[cave].push_back("cavesoil_00_" + std::to_string(floor) + ".cnd");
    const std::string caveList = conductorListText(caves);
    std::vector<std::pair<std::string, std::vector<uint8_t>>> files = {
        {"user/Brannoc/BgmList.txt", bytesOf(bgmListText(volumes))},
        {"user/Brannoc/StreamList.txt", bytesOf(streamListText(streams))},
        {"AudioRes/Conductor.arc", sample_conductor_archive()},
        {"AudioRes/Key.arc", sample_key_archive()},
        {"AudioRes/Stream/title.strm", sample_stream_tone(330.0)},
        {"AudioRes/Stream/extra_a.strm", sample_stream_tone(392.0)},
        {"AudioRes/Stream/extra_b.strm", sample_stream_tone(494.0)},
        {"AudioRes/Stream/greeting.strm", sample_stream_tone(523.0, kSampleGreetingFrames)},
    };
    // The areas' musics: two basic tracks, then one track per director
    // group; the squad director cuts the basic tracks' first voice.
    std::vector<TrackMapEntry> areaMaps;
    for (const std::string& music : sample_directed_music_names())
        areaMaps.push_back({music, {2, 1, 1, 1, 1, 1}, {0, 1}, {0}});
    areaMaps.push_back(sample_key_jingle_track_map());
    files.push_back({"user/Pomfrey/trackMap_Seq_W.txt", bytesOf(trackMapText(areaMaps))});
    for (const auto& [path, entries] : sample_auto_track_maps())
        files.push_back({path, bytesOf(trackMapText(entries))});
    for (const char* list : {"BgmList_Tutorial.txt", "BgmList_Forest.txt", "BgmList_Yakushima.txt", "BgmList_Last.txt",
                             "BgmList_BgmTest.txt", "ChallengeBgmList.txt"})
        files.push_back({std::string("user/Brannoc/") + list, bytesOf(caveList)});
    return files;
}

} // namespace zbtest
