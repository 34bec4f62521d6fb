// Track map files: which child tracks of a scene's music belong to which
// director group. The file is read as text tokens from its loaded image,
// never beyond it (a file without "endoffile" ends in the stream's own
// end-of-data stop); every entry is read and checked whole before its name
// is compared, so a bad earlier entry stops the program even when the
// wanted one follows.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "ZSM/DirectorMgr.h"
#include "ZSSystem/Seq.h"

namespace ZSM {

namespace {

constexpr const char* kZSMainSideTrackMapSource = "src/utilityU/ZSMainSide_TrackMap";
constexpr const char* kZSMainSideTrackMapEnd = "endoffile";

// The messages of a count above 15, by group, with and without the key.
constexpr const char* kTrackMapKeyedOver[TrackMapRecord::kGroups] = {
    "basic trk over\n(%s)\n(Cur=%d)", "event trk over\n(%s)\n(Cur=%d)",  "zudarur trk over\n(%s)\n(Cur=%d)",
    "kehai trk over\n(%s)\n(Cur=%d)", "battle trk over\n(%s)\n(Cur=%d)", "ground trk over\n(%s)\n(Cur=%d)"};
constexpr const char* kTrackMapOver[TrackMapRecord::kGroups] = {
    "basic trk over\n(Cur=%d)\n", "event trk over\n(Cur=%d)\n",  "zudarur trk over\n(Cur=%d)\n",
    "kehai trk over\n(Cur=%d)\n", "battle trk over\n(Cur=%d)\n", "ground trk over\n(Cur=%d)\n"};

// How a bad value is reported: with the key being looked for (findEntry)
// or without (read).
struct TrackMapReport {
    const char* key;
    int entry;
    [[noreturn]] void stop(int line, const char* keyed, const char* plain) const {
        if (key) QUTException::panic(kZSMainSideTrackMapSource, line, keyed, key, entry);
        QUTException::panic(kZSMainSideTrackMapSource, line, plain, entry);
    }
};

// The values after the name, each checked as it is read.
void readTrackMapValues(Stream& stream, TrackMapRecord& record, const TrackMapReport& report) {
    for (int group = 0; group < TrackMapRecord::kGroups; ++group) {
        record.counts[group] = stream.readByte();
        if (record.counts[group] > TrackMapRecord::kMaxGroupTracks)
            report.stop(240 + group, kTrackMapKeyedOver[group], kTrackMapOver[group]);
    }
    for (uint8_t& flag : record.squadFlags) {
        flag = stream.readByte();
        if (flag > 1) report.stop(260, "abnormal zib num\n(%s)\n(Cur=%d)", "abnormal zib num\n(Cur=%d)\n");
    }
    for (uint8_t& flag : record.maskFlags) {
        flag = stream.readByte();
        if (flag > 1) report.stop(270, "abnormal zib mask\n(%s)\n(Cur=%d)", "abnormal zib mask\n(Cur=%d)\n");
    }
}

// The next name; false at "endoffile".
bool readTrackMapName(Stream& stream, TrackMapRecord& record) {
    stream.readString(record.name, TrackMapRecord::kNameLength - 1);
    record.name[TrackMapRecord::kNameLength - 1] = '\0';
    return std::strcmp(record.name, kZSMainSideTrackMapEnd) != 0;
}

// The track maps told of in this run: a map is read at every music start,
// and each fault is told once.
struct TrackMapNotes {
    std::vector<std::string> told;
};
TrackMapNotes g_trackMapNotes;

bool trackMapToldBefore(const char* path) {
    std::vector<std::string>& told = g_trackMapNotes.told;
    for (const std::string& p : told)
        if (p == path) return true;
    told.emplace_back(path);
    return false;
}

// Reads on past the entry found to the file's end, stopping nowhere: a file
// cut before its "endoffile" is played from what it holds, and named once,
// as a name it lacks stops the game when asked for.
void noteTrackMapEnd(Stream& stream, const char* path) {
    constexpr int kValues = TrackMapRecord::kGroups + TrackMapRecord::kSquadFlags + TrackMapRecord::kMaskFlags;
    while (textTokenFollows(stream)) {
        if (std::strcmp(stream.getNextToken(), kZSMainSideTrackMapEnd) == 0) return;
        for (int v = 0; v < kValues && textTokenFollows(stream); ++v) stream.readByte();
    }
    // A map handed over in memory has no path: it is named by what it is.
    const char* name = path ? path : "a track map read from memory";
    if (trackMapToldBefore(name)) return;
    std::printf("[PC Port] Audio: %s ends without its \"endoffile\": a name it lacks stops the game when asked for\n",
                name);
}

bool trackMapStartsWith(const char* name, const char* prefix) {
    return std::strncmp(name, prefix, std::strlen(prefix)) == 0;
}

bool trackMapIsOneOf(const char* name, const char* a, const char* b) {
    return std::strcmp(name, a) == 0 || (b && std::strcmp(name, b) == 0);
}

} // namespace

int TrackMapRecord::firstTrackOf(Group group) const {
    int first = 0;
    for (int g = 0; g < group; ++g) first += counts[g];
    return first;
}

uint16_t TrackMapRecord::squadTrackMask() const {
    uint16_t mask = 0;
    for (int k = 0; k < kSquadFlags; ++k)
        if (squadFlags[k]) mask = uint16_t(mask | (1u << k));
    return mask;
}

uint8_t TrackMapRecord::voiceMask() const {
    uint8_t mask = 0;
    for (int k = 0; k < kMaskFlags; ++k)
        if (maskFlags[k]) mask = uint8_t(mask | (1u << k));
    return mask;
}

int TrackMapRecord::squadTrackCount() const {
    int n = 0;
    for (uint8_t flag : squadFlags) n += flag ? 1 : 0;
    return n;
}

BgmTrackMapFile::BgmTrackMapFile(bool keepAll_) : SingletonBase(this), keepAll(keepAll_ ? 1 : 0) {
    if (keepAll) entries = new TrackMapRecord[kMaxEntries]();
}

BgmTrackMapFile::~BgmTrackMapFile() { delete[] entries; }

int32_t BgmTrackMapFile::read(Stream& stream) {
    if (!keepAll) QUTException::panic(kZSMainSideTrackMapSource, 180, "Z2Assert");
    entryCount = 0;
    for (int entry = 0; entry < kMaxEntries; ++entry) {
        TrackMapRecord& record = entries[entry];
        if (!readTrackMapName(stream, record)) return 1;
        readTrackMapValues(stream, record, TrackMapReport{nullptr, entry});
        ++entryCount;
    }
    TrackMapRecord probe;
    if (!readTrackMapName(stream, probe)) return 1;
    QUTException::panic(kZSMainSideTrackMapSource, 205, "file num over\n");
}

TrackMapRecord BgmTrackMapFile::findEntry(const char* key) const {
    if (!image) QUTException::panic(kZSMainSideTrackMapSource, 120, "not loaded\n");
    const QUTException::ReadingGameFile reading(sourcePath());
    RamStream stream(image, int(imageSize));
    stream.mode = STREAM_MODE_TEXT;
    for (int entry = 0; entry < kMaxEntries; ++entry) {
        TrackMapRecord record;
        if (!readTrackMapName(stream, record))
            QUTException::panic(kZSMainSideTrackMapSource, 130, "not find\ntrack map\n(%s)", key);
        readTrackMapValues(stream, record, TrackMapReport{key, entry});
        if (std::strcmp(record.name, key) != 0) continue;
        noteTrackMapEnd(stream, sourcePath());
        return record;
    }
    QUTException::panic(kZSMainSideTrackMapSource, 160, "file num over\ntrack map\n(%s)", key);
}

TrackMapChoice trackMapFor(const char* name) {
    if (trackMapIsOneOf(name, "caveglass.bms", "caverelax.bms")) return {"/user/Brannoc/trackMap_Seq_T.txt", false};
    if (trackMapIsOneOf(name, "caveconc.bms", nullptr) || trackMapStartsWith(name, "new_"))
        return {"/user/Brannoc/trackMap_Cond_T.txt", true};
    if (trackMapIsOneOf(name, "cavesoil.bms", "cavemetal.bms")) return {"/user/Pomfrey/trackMap_Cond_W.txt", true};
    return {"/user/Pomfrey/trackMap_Seq_W.txt", false};
}

} // namespace ZSM
