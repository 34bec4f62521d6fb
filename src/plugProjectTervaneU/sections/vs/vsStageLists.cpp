// The challenge and battle stage lists: a count, then that many records of
// text tokens, each starting with its version; and the battle's enemy list.
#include "Game/Sections/VsStageLists.h"

#include <cstdio>
#include <cstring>

#include "Game/NodeTree.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "sysMath.h"

namespace Game {

namespace {

constexpr const char* kVsStageListsSource = "plugProjectTervaneU/vsGameSection";

// Every token asked of the stream only while it holds one; the first one
// missing stops the record.
struct Tokens {
    Stream& stream;
    // Once false it stays false: later reads do nothing and leave their targets as they were.
    // Callers can therefore read several fields in a row and test this once at the end.
    bool whole = true;

    bool has() {
        if (whole && !textTokenFollows(stream)) whole = false;
        return whole;
    }
    void integer(int& out) {
        if (has()) out = stream.readInt();
    }
    void real(float& out) {
        if (has()) out = stream.readFloat();
    }
    void name(char (&out)[StageText::kNameBytes]) {
        if (!has()) return;
        // The token is read into a full-sized buffer and then cut to the record's field, so a long
        // name loses its end but always gets its closing zero.
        char read[Stream::TOKEN_BUFFER_SIZE + 1];
        stream.readString(read, Stream::TOKEN_BUFFER_SIZE);
        const size_t kept = strnlen(read, sizeof out - 1);
        std::memcpy(out, read, kept);
        out[kept] = 0;
    }
    void zibbis(ZibbiContainer& out) {
        // The counts stand in the text by colour, with all stages of one colour together. Swapping
        // the loops would put them in the wrong places without any error.
        for (int colour = 0; colour < ZibbiContainer::kColours; ++colour)
            for (int stage = 0; stage < ZibbiContainer::kStages; ++stage) integer(out.getCount(colour, stage));
    }
};

// A version compares unsigned: a negative one reads every field.
bool from(int version, unsigned least) { return unsigned(version) >= least; }

// The count of a list; -1 when there is none to read.
int recordCount(Stream& stream, const char* list) {
    Tokens in{stream};
    int n = 0;
    in.integer(n);
    // A missing count and a negative one both give -1, which makes the loop in readRecords run
    // zero times; a count of 0 does the same without a message.
    if (!in.whole) return -1;
    if (n < 0) {
        std::printf("[Stages] %s: record count %d below 0: no stages\n", list, n);
        return -1;
    }
    if (n > StageText::kMaxRecords) {
        std::printf("[Stages] %s: record count %d capped at %d\n", list, n, StageText::kMaxRecords);
        n = StageText::kMaxRecords;
    }
    return n;
}

// The child at `index`, null outside the children.
CNode* vsStageListsChildAt(CNode& root, int index) {
    if (index < 0) return nullptr;
    // Walks the sibling links: index 2 takes two steps from the first child. The walk also stops
    // at the end of the list, so an index past it gives null.
    CNode* node = root.child;
    while (node && index-- > 0) node = node->next;
    return node;
}

} // namespace

// --- both lists ------------------------------------------------------------------

namespace StageText {

Record::Record() { std::snprintf(caveFile, sizeof caveFile, "caveinfo.txt"); }

// Reads what both kinds of record begin with. The version goes back to the caller, which needs it
// to tell which of its own fields follow.
bool Record::readHead(Stream& stream, int& version) {
    Tokens in{stream};
    in.integer(version);
    in.name(caveFile);
    in.zibbis(startZibbis);
    return in.whole;
}

// The two function pointers let one loop serve both lists: make creates the record and read fills
// it.
void readRecords(Stream& stream, CNode& root, const char* list, Record* (*make)(), bool (*read)(Record&, Stream&)) {
    const int n = recordCount(stream, list);
    for (int i = 0; i < n; ++i) {
        Record* record = make();
        if (!read(*record, stream)) {
            // Records carry no length, so there is no place to go on from after a broken one, and
            // reading ends. If the fourth of ten fails, the first three stay in the list.
            delete record;
            std::printf("[Stages] %s: record %d of %d cut short or corrupt: %d kept\n", list, i + 1, n, i);
            return;
        }
        root.add(record);
    }
}

CNode* stageAt(CNode& root, int index) {
    CNode* node = vsStageListsChildAt(root, index);
    // Panics on a bad index, so callers never get null from here; vsStageListsChildAt is the one
    // that answers with null.
    if (!node) QUTException::panic(kVsStageListsSource, __LINE__, "illegal stage index %d\n", index);
    return node;
}

void dropRecords(CNode& root) { deleteChildren(root); }

bool Record::readTimeAndSprays(Stream& stream, float& time) {
    Tokens in{stream};
    in.real(time);
    // In the text, spray 1 comes before spray 0; the order of these two lines is the file's.
    in.integer(sprayCount1);
    in.integer(sprayCount0);
    return in.whole;
}

} // namespace StageText

// --- challenge -------------------------------------------------------------------

namespace ChallengeGame {

StageData::StageData() { setFloorCount(1); }

StageData::~StageData() { delete[] floorValues; }

// Rebuilds the array and sets every floor to 100, so earlier values are lost. The count must not
// be negative, since it is cast to an unsigned size; 0 gives an empty array.
void StageData::setFloorCount(int count) {
    delete[] floorValues;
    floorCount = count;
    floorValues = new float[size_t(count)];
    for (int i = 0; i < count; ++i) floorValues[i] = 100.0f;
}

bool StageData::read(Stream& stream) {
    int version = 0;
    if (!readHead(stream, version)) return false;
    if (from(version, 1) && !readTimeAndSprays(stream, timeLimit)) return false;
    Tokens in{stream};
    // Begins at the constructor's single floor, which is what a record older than version 2 keeps.
    int floors = floorCount;
    if (from(version, 2)) {
        in.integer(floors);
        in.integer(reserved);
    }
    if (from(version, 3)) in.integer(stageNumber);
    if (!in.whole) return false;
    if (floors < 0) {
        std::printf("[Stages] challenge: floor count %d below 0\n", floors);
        return false;
    }
    if (floors > StageText::kMaxFloors) {
        std::printf("[Stages] challenge: floor count %d capped at %d\n", floors, StageText::kMaxFloors);
        floors = StageText::kMaxFloors;
    }
    // Must come before the floor values are read, as it makes the array they go into. Below
    // version 4 none follow, and each floor keeps its 100.
    setFloorCount(floors);
    if (from(version, 4))
        for (int i = 0; i < floorCount; ++i) in.real(floorValues[i]);
    return in.whole;
}

StageList::StageList() : List("チャレンジステージ", "challenge") {}

} // namespace ChallengeGame

// --- battle ----------------------------------------------------------------------

namespace VsGame {

// Stands for records older than version 3, which carry no layout name.
StageData::StageData() { std::snprintf(layoutName, sizeof layoutName, "random"); }

bool StageData::read(Stream& stream) {
    int version = 0;
    // Unlike a challenge record, a battle record has its time and sprays in every version, so no
    // version test guards them.
    if (!readHead(stream, version) || !readTimeAndSprays(stream, timerValue)) return false;
    Tokens in{stream};
    if (from(version, 2)) in.integer(version2Value);
    if (from(version, 3)) in.name(layoutName);
    if (from(version, 4)) in.integer(yellowMarbles);
    return in.whole;
}

StageList::StageList() : List("対戦用ステージ", "battle") {}

// --- enemies ---------------------------------------------------------------------

TekiList::TekiList() { name = "TekiList"; }

TekiList::~TekiList() { deleteChildren(root); }

void TekiList::entry(int type, int count) {
    // Ids follow the order of entry, and the enemy's places are reserved along with it. The list
    // owns the node and deletes it in its destructor.
    root.add(new TekiNode(type, count, nextId++));
    game_enemy_reserve(type, count);
}

TekiNode* TekiList::getNode(int index) { return static_cast<TekiNode*>(vsStageListsChildAt(root, index)); }

Creature* TekiList::birth(int index, const Vector3f& at, bool timed) {
    TekiNode* node = getNode(index);
    // An index outside the list gives no creature, so callers must be ready for null.
    if (!node) return nullptr;
    // Any direction of the full circle: a fraction of 0.25 faces a quarter turn round.
    const float facing = kTwoPi * pc_rand_fraction();
    return game_enemy_birth(node->type, at, facing, timed ? kTimedLifetime : 0.0f);
}

} // namespace VsGame
} // namespace Game
