// Writers of a course's text data and of the generator cache's saved form,
// built from the formats' descriptions:
//
// Course list ("stages.txt"): a course count, then per course (a course
// record, which an encyclopedia area's "course.txt" holds alone) optional keyed
// text fields ("name value"), optional "start x y z", optional
// "startangle a", one closing word, then the non-repeating and repeating
// day-range files (count, then name first last limit each), the caves (count,
// then id treasures file each) and the course counter limit.
//
// Generator file: the manager version ("{v0.0} " or "{v0.1} "), the start
// position, a start direction in "v0.1" files only, the generator count and
// the records: version, reserved, revival days (an int in v0.1 and v0.2, a
// short in v0.3, none in v0.0), 32 name bytes as numbers, position, offset,
// the payload kind, then for a kind the game knows its version, and the
// parameter list.
//
// Compact generator record (the cache's heap, binary, big-endian): version
// "v0.3" and the kind as four bytes each, last character first; reserved,
// revival days (shorts), a name flag byte 0, death count, generation day, day
// limit and the birth position (shorts), the kind and then the payload's
// binary parameter list (param_file_writer.h).
//
// Generator cache stream (binary, big-endian): per course a flag byte (0
// alive, 255 dead) and nine ints (course index, offset, size, generators and
// their bytes, creatures and their bytes, sprouts and their bytes), then heap
// size, free offset, free size and the heap bytes.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/be_writer.h"

namespace zbtest {

class TextFileWriter {
public:
    TextFileWriter& word(std::string_view w) {
        out_.append(w).append(" ");
        return *this;
    }
    TextFileWriter& id(std::string_view four) {
        out_.append("{").append(four).append("} ");
        return *this;
    }
    TextFileWriter& num(long long v) { return word(std::to_string(v)); }
    TextFileWriter& real(float v) {
        char text[48];
        std::snprintf(text, sizeof text, "%f", double(v));
        return word(text);
    }
    TextFileWriter& comment(std::string_view text) {
        out_.append("# ").append(text).append("\r\n");
        return *this;
    }
    TextFileWriter& eol() {
        out_.append("\r\n");
        return *this;
    }
    TextFileWriter& raw(std::string_view text) {
        out_.append(text);
        return *this;
    }
    const std::string& str() const { return out_; }

private:
    std::string out_;
};

struct DayRangeFile {
    std::string name;
    int first, last, limit;
};

struct CaveEntry {
    std::string id; // four characters
    int treasures;
    std::string file;
};

struct CourseRecord {
    std::vector<std::pair<std::string, std::string>> keys; // in file order
    bool hasStart = false;
    float start[3] = {0, 0, 0};
    bool hasAngle = false;
    float angle = 0;
    std::string closing = "end";
    std::vector<DayRangeFile> nonloop, loop;
    std::vector<CaveEntry> caves;
    int counterLimit = 0;
};

inline void courseRecordText(TextFileWriter& w, const CourseRecord& c) {
    for (const auto& [key, value] : c.keys) w.word(key).word(value).eol();
    if (c.hasStart) w.word("start").real(c.start[0]).real(c.start[1]).real(c.start[2]).eol();
    if (c.hasAngle) w.word("startangle").real(c.angle).eol();
    w.word(c.closing).eol();
    for (const auto* files : {&c.nonloop, &c.loop}) {
        w.num(long(files->size())).eol();
        for (const DayRangeFile& f : *files) w.word(f.name).num(f.first).num(f.last).num(f.limit).eol();
    }
    w.num(long(c.caves.size())).eol();
    for (const CaveEntry& cave : c.caves) w.word(cave.id).num(cave.treasures).word(cave.file).eol();
    w.num(c.counterLimit).comment("counter limit");
}

inline std::string stagesText(const std::vector<CourseRecord>& courses) {
    TextFileWriter w;
    w.num(long(courses.size())).comment("courses");
    for (const CourseRecord& c : courses) courseRecordText(w, c);
    return w.str();
}

// One course record on its own (an encyclopedia area's "course.txt").
inline std::string courseText(const CourseRecord& course) {
    TextFileWriter w;
    courseRecordText(w, course);
    return w.str();
}

struct GeneratorRecord {
    std::string version = "v0.3";
    int reserved = 0;
    int revivalDays = 0;
    std::string name = "gen";
    float position[3] = {0, 0, 0};
    float offset[3] = {0, 0, 0};
    std::string kind = "test";
    std::string payloadVersion = "0000";
    // The payload's parameter list as it stands in the file (see
    // param_file_writer.h); empty: none is written.
    std::string params;
};

inline void generatorRecordText(TextFileWriter& w, const GeneratorRecord& g) {
    w.id(g.version).comment("version");
    w.num(g.reserved).comment("reserved");
    if (g.version != "v0.0") w.num(g.revivalDays).comment("revival days");
    for (int i = 0; i < 32; ++i) w.num(i < int(g.name.size()) ? uint8_t(g.name[size_t(i)]) : 0);
    w.comment(g.name);
    w.real(g.position[0]).real(g.position[1]).real(g.position[2]).comment("pos");
    w.real(g.offset[0]).real(g.offset[1]).real(g.offset[2]).comment("offset");
    w.id(g.kind).eol();
    w.id(g.payloadVersion).eol();
    w.raw(g.params);
}

// `direction` is written only for a "v0.1" manager.
inline std::string generatorFileText(std::string_view managerVersion, const std::vector<GeneratorRecord>& records,
                                     float direction = 0.0f) {
    TextFileWriter w;
    w.id(managerVersion).eol();
    w.real(1).real(2).real(3).comment("start");
    if (managerVersion == "v0.1") w.real(direction).comment("direction");
    w.num(long(records.size())).comment("generators");
    for (const GeneratorRecord& g : records) generatorRecordText(w, g);
    return w.str();
}

struct CompactGenerator {
    int16_t reserved = 3;
    int16_t revivalDays = 0;
    int16_t deathCount = 0;
    int16_t generationDay = 0;
    int16_t dayLimit = -1;
    int16_t position[3] = {0, 0, 0};
    std::string kind = "test";
    std::string params; // binary parameter list
};

inline std::vector<uint8_t> compactGeneratorRecord(const CompactGenerator& g) {
    BeWriter w;
    auto id = [&](std::string_view four) {
        for (int i = 3; i >= 0; --i) w.u8(uint8_t(four[size_t(i)]));
    };
    id("v0.3");
    w.s16(g.reserved).s16(g.revivalDays).u8(0).s16(g.deathCount).s16(g.generationDay).s16(g.dayLimit);
    w.s16(g.position[0]).s16(g.position[1]).s16(g.position[2]);
    id(g.kind);
    w.bytes(g.params);
    return w.data();
}

struct CacheEntryFields {
    uint8_t flag = 255;
    int32_t fields[9] = {0, 0, 0, 0, 0, 0, 0, 0, 0};
};

inline std::vector<uint8_t> generatorCacheStream(const std::vector<CacheEntryFields>& entries, int32_t heapSize,
                                                 int32_t freeOffset, int32_t freeSize,
                                                 const std::vector<uint8_t>& heapBytes) {
    BeWriter w;
    for (const CacheEntryFields& e : entries) {
        w.u8(e.flag);
        for (int32_t f : e.fields) w.s32(f);
    }
    w.s32(heapSize).s32(freeOffset).s32(freeSize);
    for (int32_t i = 0; i < heapSize; ++i) w.u8(i < int32_t(heapBytes.size()) ? heapBytes[size_t(i)] : 0);
    return w.data();
}

} // namespace zbtest
