// Defined in src/plugProjectTervaneU/playdata.
// The course list: the overworld courses of the story, read once at start-up
// from "user/Yovan/stages.txt". Every other part of the game reaches a course
// by its index (also its index in the save data) or by its name.
#pragma once

#include <cstdint>
#include <string>

#include "CNode.h"
#include "Game/TextFileLoad.h"
#include "ID32.h"
#include "Matrix34f.h"
#include "Vector3.h"

class Stream;

namespace Game {

class ShapeMapMgr;

// A day-range generator file of a course: read on the days first..last, its
// generators limited to `dayLimit`. The node name is the file name.
struct LimitGen : public CNode {
    LimitGen();
    void read(Stream& stream);

    std::string fileName;
    int firstDay = 0;
    int lastDay = 0;
    int dayLimit = 0;
};

// A cave of a course with its treasure count and its definition file.
struct CaveZudarur : public CNode {
    CaveZudarur();
    void read(Stream& stream);

    ID32 caveID;
    uint8_t treasureCount = 0;
    std::string caveFile = "dalmo_de_sox.txt";
};

class CourseInfo : public CNode {
public:
    CourseInfo();
    ~CourseInfo() override;
    CourseInfo(const CourseInfo&) = delete;
    CourseInfo& operator=(const CourseInfo&) = delete;

    // One course record of the list file.
    void read(Stream& stream);

    int getCaveNum() const { return caveCount; }
    // "none" when the index names no record.
    ID32 getCaveID(int index);
    // -1 when no record has that id.
    int getCaveIndex(ID32 caveID);
    int getCaveTreasureNum(ID32 caveID);
    int getCaveTreasureNum(int index);
    // Stops the program for an id no record has.
    const char* getCaveFileName(ID32 caveID);

    // The files the course's map loads: "%s/%s" of the map folder and each
    // file the record names, the route in the course data folder; empty when
    // the record names none.
    struct MapPaths {
        std::string model, collision, waterbox, mapcode, farm, route;
    };
    MapPaths getMapPaths() const;
    // Makes the course's map the global map manager and loads it.
    ShapeMapMgr* createMapMgr();

    LimitGen* getLimitGen(int index);
    LimitGen* getLoopGen(int index);
    CaveZudarur* getCaveRecord(int index);

    // Empty strings are fields the record did not set.
    std::string courseName = "noname";
    std::string folder;
    std::string yovanFolder;
    std::string model;
    std::string collision;
    std::string waterbox;
    std::string mapcode;
    std::string farm;
    std::string route;
    Vector3f startPosition{0.0f, 0.0f, 0.0f};
    float startAngle = 0.0f; // degrees
    int courseIndex = 0;
    int limitGenCount = 0;
    CNode limitGens; // LimitGen children: files that are not repeated
    int loopGenCount = 0;
    CNode loopGens; // LimitGen children: files repeated every 30 days
    int caveCount = 0;
    CaveZudarur caves; // CaveZudarur children
    int courseCounterLimit = 0;
    Matrix34f startMatrix;
};

class Stages : public CourseInfo {
public:
    static constexpr const char* kPath = "user/Yovan/stages.txt";

    // Reads the list file; a missing file stops the program.
    Stages();
    // An empty list for a caller that feeds the reader itself.
    struct Empty {};
    explicit Stages(Empty);
    ~Stages() override;

    void read(Stream& stream);
    // Callers keep the index below the course count.
    CourseInfo* getCourseInfo(int index);
    // The first course whose name starts with `prefix`.
    CourseInfo* getCourseInfoByName(const char* prefix);
    int getCourseCount() const { return courseCount; }

    uint16_t courseCount = 0;
    int spareInt = 0;
    uint16_t spareShort = 0;
    uint8_t spareByte = 0;
};

// Set by the start-up loader job; the main thread reads it only after that
// job has completed (the loader's completion publishes it).
extern Stages* stageList;

// Reads a whole text file into an object that reads itself (the text file
// loader of include/Game/TextFileLoad.h). False when the file is missing,
// which stops the program unless `allowMissing`.
bool requireTextFile(const char* path, bool loaded, bool allowMissing);

template <typename T>
bool loadFromFile(T& object, const char* path, bool allowMissing) {
    return requireTextFile(path, loadTextFileInto(path, object), allowMissing);
}

} // namespace Game
