// The course list file and the records it holds.
#include "Game/PlayData/gameStages.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>

#include "Game/Map/MapMgr.h"
#include "Game/TextFileLoad.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/disc/missing_game_file.h"

namespace Game {

Stages* stageList = nullptr;

namespace {

constexpr const char* kGameStagesSource = "plugProjectTervaneU/gameStages";

// The keyed text fields of a course record, in the only order the reader
// recognises them.
struct TextKey {
    const char* key;
    std::string CourseInfo::*field;
};
constexpr TextKey kTextKeys[] = {
    {"name", &CourseInfo::courseName},
    {"folder", &CourseInfo::folder},
    {"yovan_folder", &CourseInfo::yovanFolder},
    {"model", &CourseInfo::model},
    {"collision", &CourseInfo::collision},
    {"waterbox", &CourseInfo::waterbox},
    {"mapcode", &CourseInfo::mapcode},
    {"farm", &CourseInfo::farm},
    {"route", &CourseInfo::route},
};

bool tokenIs(const char* token, const char* key) { return std::strcmp(token, key) == 0; }

template <typename T>
T* gameStagesChildAt(CNode& list, int index) {
    if (index < 0) return nullptr;
    CNode* node = list.child;
    for (int i = 0; node && i < index; ++i) node = node->next;
    return static_cast<T*>(node);
}

template <typename T>
void gameStagesDeleteChildren(CNode& list) {
    CNode* node = list.child;
    while (node) {
        CNode* next = node->next;
        delete static_cast<T*>(node);
        node = next;
    }
    list.child = nullptr;
}

// What the reading of one list has said.
struct ListRead {
    bool countSaid = false; // a count that is no number was said
};
ListRead g_listRead;

bool isNumber(const char* token) {
    if (*token == '-' || *token == '+') ++token;
    if (!*token) return false;
    for (; *token; ++token)
        if (!std::isdigit(static_cast<unsigned char>(*token))) return false;
    return true;
}

// A count's word, read as the stream reads it (a word that is no number as
// 0). Such a word means a damaged list (a key damaged ends the keyed part
// early, and each field after it is read from the wrong word): the list
// says so once, and a later stop names it to the player.
int gameStagesReadCount(Stream& stream) {
    const std::string token = stream.getNextToken();
    if (!isNumber(token.c_str()) && !g_listRead.countSaid) {
        const char* file = QUTException::ReadingGameFile::current();
        std::printf("[Stages] %s: \"%s\" stands where a count belongs; read as 0\n", file ? file : "course list",
                    token.c_str());
        pc_note_refused_game_file(file);
        g_listRead.countSaid = true;
    }
    return int32_t(uint32_t(static_cast<unsigned long long>(std::strtoll(token.c_str(), nullptr, 10))));
}

// A count followed by that many records of T, appended to `list`; the
// stream's end stops a count larger than the file.
template <typename T>
int readRecords(Stream& stream, CNode& list) {
    const int count = gameStagesReadCount(stream);
    for (int i = 0; i < count; ++i) {
        auto* record = new T();
        list.add(record);
        record->read(stream);
    }
    return count;
}

} // namespace

LimitGen::LimitGen() { name = "LimitGen"; }

void LimitGen::read(Stream& stream) {
    fileName = stream.getNextToken();
    name = fileName.c_str();
    firstDay = stream.readInt();
    lastDay = stream.readInt();
    dayLimit = stream.readInt();
}

CaveZudarur::CaveZudarur() : caveID(makeID32("xxxx")) { name = "CaveZudarur"; }

void CaveZudarur::read(Stream& stream) {
    caveID.read(stream);
    treasureCount = stream.readByte();
    caveFile = stream.getNextToken();
    // The list is read as a game file: this stop names it.
    if (!isPlainFileName(caveFile.c_str()))
        QUTException::panic(kGameStagesSource, __LINE__, "a cave file name that is none (%s)\n", caveFile.c_str());
}

CourseInfo::CourseInfo() { name = courseName.c_str(); }

CourseInfo::~CourseInfo() {
    gameStagesDeleteChildren<LimitGen>(limitGens);
    gameStagesDeleteChildren<LimitGen>(loopGens);
    gameStagesDeleteChildren<CaveZudarur>(caves);
}

void CourseInfo::read(Stream& stream) {
    const char* token = stream.getNextToken();
    for (const TextKey& k : kTextKeys) {
        if (!tokenIs(token, k.key)) continue;
        this->*k.field = stream.getNextToken();
        token = stream.getNextToken();
    }
    name = courseName.c_str();
    if (tokenIs(token, "start")) {
        startPosition.read(stream);
        token = stream.getNextToken();
    }
    if (tokenIs(token, "startangle")) {
        startAngle = stream.readFloat();
        const Vector3f rotation(0.0f, startAngle * 0.0055555557f * 3.1415927f, 0.0f);
        startMatrix.makeTR(startPosition, rotation);
        // The word that closes the keyed part.
        stream.getNextToken();
    }
    limitGenCount = readRecords<LimitGen>(stream, limitGens);
    loopGenCount = readRecords<LimitGen>(stream, loopGens);
    caveCount = readRecords<CaveZudarur>(stream, caves);
    courseCounterLimit = gameStagesReadCount(stream);
}

namespace {

std::string joinPath(const std::string& folder, const std::string& file) {
    return file.empty() ? std::string() : folder + "/" + file;
}

const char* orNull(const std::string& path) { return path.empty() ? nullptr : path.c_str(); }

} // namespace

CourseInfo::MapPaths CourseInfo::getMapPaths() const {
    return {joinPath(folder, model),   joinPath(folder, collision), joinPath(folder, waterbox),
            joinPath(folder, mapcode), joinPath(folder, farm),      joinPath(yovanFolder, route)};
}

ShapeMapMgr* CourseInfo::createMapMgr() {
    const MapPaths paths = getMapPaths();
    ShapeMapMgr::LoadArg arg;
    arg.folder = orNull(folder);
    arg.dataFolder = orNull(yovanFolder);
    arg.modelPath = orNull(paths.model);
    arg.collisionPath = orNull(paths.collision);
    arg.waterboxPath = orNull(paths.waterbox);
    arg.mapcodePath = orNull(paths.mapcode);
    arg.routePath = orNull(paths.route);
    auto* map = new ShapeMapMgr();
    mapMgr = map;
    map->courseInfo = this;
    map->load(arg);
    return map;
}

LimitGen* CourseInfo::getLimitGen(int index) { return gameStagesChildAt<LimitGen>(limitGens, index); }
LimitGen* CourseInfo::getLoopGen(int index) { return gameStagesChildAt<LimitGen>(loopGens, index); }
CaveZudarur* CourseInfo::getCaveRecord(int index) { return gameStagesChildAt<CaveZudarur>(caves, index); }

ID32 CourseInfo::getCaveID(int index) {
    CaveZudarur* cave = getCaveRecord(index);
    return cave ? cave->caveID : ID32();
}

int CourseInfo::getCaveIndex(ID32 caveID) {
    int i = 0;
    for (CNode* node = caves.child; node; node = node->next, ++i)
        if (static_cast<CaveZudarur*>(node)->caveID == caveID.getID()) return i;
    return -1;
}

int CourseInfo::getCaveTreasureNum(ID32 caveID) { return getCaveTreasureNum(getCaveIndex(caveID)); }

int CourseInfo::getCaveTreasureNum(int index) {
    CaveZudarur* cave = getCaveRecord(index);
    return cave ? cave->treasureCount : -1;
}

const char* CourseInfo::getCaveFileName(ID32 caveID) {
    CaveZudarur* cave = getCaveRecord(getCaveIndex(caveID));
    if (!cave) QUTException::panic(kGameStagesSource, 282, "Z2Assert");
    return cave->caveFile.c_str();
}

Stages::Stages() : Stages(Empty{}) { loadFromFile(*this, kPath, false); }

Stages::Stages(Empty) {}

Stages::~Stages() {
    CNode* node = child;
    while (node) {
        CNode* following = node->next;
        delete static_cast<CourseInfo*>(node);
        node = following;
    }
    child = nullptr;
}

void Stages::read(Stream& stream) {
    g_listRead = ListRead{};
    courseCount = uint16_t(stream.readShort());
    // A list on the disc that names no course is a damaged one (its count
    // unreadable): nothing could be played from it.
    if (courseCount == 0) QUTException::panic(kGameStagesSource, __LINE__, "a course list without a course\n");
    for (int i = 0; i < courseCount; ++i) {
        auto* course = new CourseInfo();
        course->courseIndex = i;
        add(course);
        course->read(stream);
    }
}

CourseInfo* Stages::getCourseInfo(int index) { return static_cast<CourseInfo*>(getChildAt(index)); }

CourseInfo* Stages::getCourseInfoByName(const char* prefix) {
    const size_t length = std::strlen(prefix);
    for (CNode* node = child; node; node = node->next) {
        auto* course = static_cast<CourseInfo*>(node);
        if (std::strncmp(course->courseName.c_str(), prefix, length) == 0) return course;
    }
    return nullptr;
}

bool requireTextFile(const char* path, bool loaded, bool allowMissing) {
    if (!loaded && !allowMissing)
        QUTException::panicMissingFile(kGameStagesSource, __LINE__, path, "%s not found\n", path);
    return loaded;
}

} // namespace Game
