#include "Game/Movie/MovieList.h"

#include <cstdio>
#include <cstring>

#include "Game/TextFileLoad.h"
#include "Game/PlayData/gameStages.h"
#include "Stream.h"

namespace Game {

MovieList* movieList = nullptr;

namespace {

constexpr uint32_t kVersion00 = makeID32("v0.0");
constexpr uint32_t kVersion01 = makeID32("v0.1");
constexpr uint32_t kVersion02 = makeID32("v0.2");
constexpr uint32_t kVersion03 = makeID32("v0.3");
constexpr uint32_t kVersion04 = makeID32("v0.4");
constexpr uint32_t kVersionNewest = makeID32("v0.5");
constexpr const char* kNoMap = "nomap";

void copyName(char (&out)[MovieConfig::kNameSize], const char* text) {
    std::snprintf(out, sizeof out, "%s", text ? text : "");
}

// A string parameter's token was copied onto the heap; the record keeps its
// own copy, so the token goes at once.
void takeName(char (&out)[MovieConfig::kNameSize], StringTagParm& parm) {
    if (!parm.value) return;
    copyName(out, parm.value);
    delete[] parm.value;
    parm.value = nullptr;
}

void readNameBytes(Stream& stream, char (&out)[MovieConfig::kNameSize]) {
    for (char& c : out) c = char(stream.readByte());
    out[MovieConfig::kNameSize - 1] = 0;
}

} // namespace

MovieConfig::MovieConfig() : version(kVersionNewest) { name = demoName; }

MovieConfig::~MovieConfig() {
    delete[] parms.demoName.value;
    delete[] parms.folder.value;
}

bool MovieConfig::is(const char* text) const { return std::strncmp(folder, text, std::strlen(text)) == 0; }

void MovieConfig::setFolder(const char* text) { copyName(folder, text); }

void MovieConfig::read(Stream& stream) {
    version.read(stream);
    readNames(stream);
    originMode = stream.readByte();
    position.x = stream.readFloat();
    position.y = stream.readFloat();
    position.z = stream.readFloat();
    angle = stream.readFloat();
    skipFlags = uint16_t(stream.readShort());
    if (version.getID() > kVersion00) readLaterFlags(stream);
    readCourse(stream);
}

void MovieConfig::readNames(Stream& stream) {
    if (version.getID() > kVersion01) {
        parms.read(stream);
        takeName(demoName, parms.demoName);
        takeName(folder, parms.folder);
        return;
    }
    readNameBytes(stream, demoName);
    readNameBytes(stream, folder);
}

void MovieConfig::readLaterFlags(Stream& stream) {
    if (version.getID() > kVersion03) {
        visibilityFlags = uint16_t(stream.readShort());
        fadeFlags = uint16_t(stream.readShort());
        if (version.getID() > kVersion04) suspendLimit = stream.readInt();
        return;
    }
    // Two values of the older layouts that nothing reads any more.
    (void)stream.readShort();
    (void)stream.readShort();
    visibilityFlags = 0;
    if (version.getID() > kVersion02) fadeFlags = uint16_t(stream.readShort());
}

void MovieConfig::readCourse(Stream& stream) {
    char* token = stream.readString(nullptr, 0);
    copyName(mapName, token);
    delete[] token;
    courseIndex = -1;
    if (std::strcmp(mapName, kNoMap) == 0) return;
    // A map naming no course of the list keeps -1: the movie still plays,
    // only a lookup by course does not find it.
    CourseInfo* course = stageList ? stageList->getCourseInfoByName(mapName) : nullptr;
    if (course) courseIndex = course->courseIndex;
}

MovieList::MovieList(Empty) { name = "MovieList"; }

MovieList::MovieList() : MovieList(Empty{}) { loadTextFileInto(kPath, *this); }

MovieList::~MovieList() {
    while (CNode* record = head.child) {
        record->removeFromParent();
        delete static_cast<MovieConfig*>(record);
    }
}

void MovieList::read(Stream& stream) {
    const int count = stream.readInt();
    for (int i = 0; i < count; ++i) {
        auto* record = new MovieConfig;
        // Added before reading so that a record cut short by the end of the
        // file still belongs to the list that frees it.
        head.add(record);
        record->read(stream);
    }
}

MovieConfig* MovieList::findConfig(const char* movieName, const char* courseName) {
    for (MovieConfig* record = first(); record; record = static_cast<MovieConfig*>(record->next)) {
        if (!record->is(movieName)) continue;
        if (courseName && std::strncmp(record->mapName, courseName, std::strlen(courseName)) != 0) continue;
        return record;
    }
    return nullptr;
}

void MovieList::changeKind(uint32_t caveId, int from, int to) {
    for (MovieConfig* record = first(); record; record = static_cast<MovieConfig*>(record->next)) {
        const std::size_t length = std::strlen(record->folder);
        if (record->originMode != from || length < 4) continue;
        const char* tail = record->folder + length - 4;
        const uint32_t id = uint32_t(uint8_t(tail[0])) << 24 | uint32_t(uint8_t(tail[1])) << 16 |
                            uint32_t(uint8_t(tail[2])) << 8 | uint32_t(uint8_t(tail[3]));
        if (id == caveId) record->originMode = uint8_t(to);
    }
}

void createMovieList() { movieList = new MovieList; }

} // namespace Game
