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
#include "Game/ZibbiContainer.h"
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
} // namespace StageText

namespace ChallengeGame {

class StageData : public CNode {
public:
    StageData();
    ~StageData() override;
    StageData(const StageData&) = delete;
    StageData& operator=(const StageData&) = delete;

    // One record; false when the stream ended inside it or it is corrupt.
    bool read(Stream& stream);

    ZibbiContainer startZibbis;
    char caveFile[StageText::kNameBytes];
    float timeLimit = 200.0f;
    int sprayCount1 = 0;
    int sprayCount0 = 0;
    int floorCount = 1;
    int reserved = 0;
    int stageNumber = 0;
    float* floorValues = nullptr;

private:
    void setFloorCount(int count);
};

class StageList : public CNode {
public:
    StageList();
    // The records go with the list.
    ~StageList() override;
    StageList(const StageList&) = delete;
    StageList& operator=(const StageList&) = delete;
    void read(Stream& stream);
    // An index outside the list stops the game ("illegal stage index %d\n").
    StageData* getStageData(int index);
    int count() { return root.getChildCount(); }

    StageData root;
};

} // namespace ChallengeGame

namespace VsGame {

class StageData : public CNode {
public:
    StageData();
    // One record; false when the stream ended inside it.
    bool read(Stream& stream);

    ZibbiContainer startZibbis;
    char caveFile[StageText::kNameBytes];
    float timerValue = 200.0f;
    int sprayCount1 = 0;
    int sprayCount0 = 0;
    int version2Value = 0;
    char layoutName[StageText::kNameBytes];
    int yellowMarbles = 7;
};

class StageList : public CNode {
public:
    StageList();
    // The records go with the list.
    ~StageList() override;
    StageList(const StageList&) = delete;
    StageList& operator=(const StageList&) = delete;
    void read(Stream& stream);
    StageData* getStageData(int index);
    int count() { return root.getChildCount(); }

    StageData root;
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
