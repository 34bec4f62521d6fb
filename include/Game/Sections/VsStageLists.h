// Defined in src/plugProjectTervaneU/sections/vs.
// The stages of the challenge mode and of the two-player battle, read from
// their text lists, and the battle's small enemy list (the enemy types the
// notices and cards add, born from it on demand).
//
// Both lists are outside data: a count below 0 or beyond the list's cap,
// or a stream ending inside a record, stops the read with one log line and
// keeps the whole records read before it.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Game/Zibbi/ZibbiContainer.h"
#include "Vector3.h"

class Stream;

namespace Game {

class Creature;

namespace StageText {
// Names are kept in fields of this many bytes, the last the terminator.
constexpr int kNameBytes = 64;
// More records than this in one list are not read.
constexpr int kMaxRecords = 1000;
// A challenge stage of more floors than this is cut to it.
constexpr int kMaxFloors = 256;
// What the records of both lists hold: the cave to play, the Zibbis to
// start with, a time and the sprays of both kinds at the start.
class Record : public CNode {
public:
    Record();
    // The version, the cave file and the start Zibbis, as every record
    // begins; false when the stream ended first.
    bool readHead(Stream& stream, int& version);
    // The time and the two spray counts.
    bool readTimeAndSprays(Stream& stream, float& time);

    ZibbiContainer startZibbis;
    char caveFile[kNameBytes];
    int sprayCount1 = 0;
    int sprayCount0 = 0;
};

// Reads the count, then up to that many records of `read`, each appended
// to the root (a root record with the defaults, never a stage itself);
// false from a record ends the list and drops it.
void readRecords(Stream& stream, CNode& root, const char* list, Record* (*make)(), bool (*read)(Record&, Stream&));
// The root's child at `index`; an index outside stops the game ("illegal
// stage index %d\n").
CNode* stageAt(CNode& root, int index);
// Unlinks and deletes the records.
void dropRecords(CNode& root);

// A list of the records of class Data; the records go with it.
template <typename Data>
class List : public CNode {
public:
    List(const char* name_, const char* logName_) : logName(logName_) { name = name_; }
    ~List() override { dropRecords(root); }
    List(const List&) = delete;
    List& operator=(const List&) = delete;

    void read(Stream& stream) {
        readRecords(
            stream, root, logName, [] { return static_cast<Record*>(new Data); },
            [](Record& record, Stream& in) { return static_cast<Data&>(record).read(in); });
    }
    Data* getStageData(int index) { return static_cast<Data*>(stageAt(root, index)); }
    int count() { return root.getChildCount(); }

    Data root;
    const char* logName;
};
} // namespace StageText

namespace ChallengeGame {

class StageData : public StageText::Record {
public:
    StageData();
    ~StageData() override;
    StageData(const StageData&) = delete;
    StageData& operator=(const StageData&) = delete;

    // One record; false when the stream ended inside it or it is corrupt.
    bool read(Stream& stream);

    float timeLimit = 200.0f;
    int floorCount = 1;
    int reserved = 0;
    int stageNumber = 0;
    float* floorValues = nullptr;

private:
    void setFloorCount(int count);
};

class StageList : public StageText::List<StageData> {
public:
    StageList();
};

} // namespace ChallengeGame

namespace VsGame {

class StageData : public StageText::Record {
public:
    StageData();
    // One record; false when the stream ended inside it.
    bool read(Stream& stream);

    float timerValue = 200.0f;
    int version2Value = 0;
    char layoutName[StageText::kNameBytes];
    int yellowMarbles = 7;
};

class StageList : public StageText::List<StageData> {
public:
    StageList();
};

class TekiNode : public CNode {
public:
    TekiNode(int type_ = 0, int count_ = 0, int id_ = 0) : type(type_), count(count_), id(id_) {}
    int type;
    int count;
    int id;
};

class TekiList : public CNode {
public:
    TekiList();
    ~TekiList() override;
    TekiList(const TekiList&) = delete;
    TekiList& operator=(const TekiList&) = delete;

    // A node for the type and count with the next id, and `count` more
    // enemies of the type reserved.
    void entry(int type, int count);
    // Null past the end.
    TekiNode* getNode(int index);
    // One enemy of the node's type at `at`, facing at random; with
    // `timed` it leaves after 50 seconds. Null without the node or an enemy.
    Creature* birth(int index, const Vector3f& at, bool timed);
    int count() { return root.getChildCount(); }

    static constexpr float kTimedLifetime = 50.0f;

    TekiNode root;
    int nextId = 0;
};

} // namespace VsGame
} // namespace Game
