// The challenge and battle stage lists: a count, then that many records of
// text tokens, each starting with its version; and the battle's enemy list.
#include "Game/VsStageLists.h"

#include <cstdio>
#include <cstring>

#include "Game/NodeTree.h"
#include "Game/hooks/plugProjectCorvaleU.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Game {

namespace {

constexpr const char* kSource = "plugProjectTervaneU/vsGameSection";
constexpr float kTwoPi = 6.2831855f;

// Every token asked of the stream only while it holds one; the first one
// missing stops the record.
struct Tokens {
    Stream& stream;
    // Once false it stays false, so after the first missing token the remaining reads do nothing
    // and the caller can check once at the end.
    bool whole = true;

    bool has() {
        if (whole && !textTokenFollows(stream)) whole = false;
        return whole;
    }
    // A missing token leaves the field at the value it had.
    void integer(int& out) {
        if (has()) out = stream.readInt();
    }
    void real(float& out) {
        if (has()) out = stream.readFloat();
    }
    void name(char (&out)[StageText::kNameBytes]) {
        if (!has()) return;
        // The token is read whole into the larger buffer and then cut to fit, so a long name loses
        // its tail but still ends in a zero byte and the stream stands after the full token.
        char read[Stream::TOKEN_BUFFER_SIZE + 1];
        stream.readString(read, Stream::TOKEN_BUFFER_SIZE);
        std::snprintf(out, sizeof out, "%s", read);
    }
    void zibbis(ZibbiContainer& out) {
        // The counts lie colour by colour: all stages of the first colour come before the second
        // colour.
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
    if (!in.whole) return -1;
    if (n < 0) {
        std::printf("[Stages] %s: record count %d below 0: no stages\n", list, n);
        return -1;
    }
    if (n > StageText::kMaxRecords) {
        // The list is not refused: its first kMaxRecords records are still read.
        std::printf("[Stages] %s: record count %d capped at %d\n", list, n, StageText::kMaxRecords);
        n = StageText::kMaxRecords;
    }
    return n;
}

// Reads up to `n` records of T into `root`; a record cut short or corrupt
// ends the list (one line) and is dropped.
template <typename T>
void readRecords(Stream& stream, CNode& root, const char* list) {
    // A count of -1 or 0 skips the loop and leaves the list as it was.
    const int n = recordCount(stream, list);
    for (int i = 0; i < n; ++i) {
        auto* record = new T;
        // Records carry no length, so after a broken one the start of the next cannot be found and
        // reading stops. If the third of five fails, the line says record 3 of 5 and 2 kept.
        if (!record->read(stream)) {
            delete record;
            std::printf("[Stages] %s: record %d of %d cut short or corrupt: %d kept\n", list, i + 1, n, i);
            return;
        }
        // From here the record belongs to the tree and is freed with the list's children.
        root.add(record);
    }
}

// The child at `index`, null outside the children.
CNode* childAt(CNode& root, int index) {
    if (index < 0) return nullptr;
    CNode* node = root.child;
    while (node && index-- > 0) node = node->next;
    return node;
}

// For callers that need a stage: an index outside the list panics. The cast is unchecked, so the
// root may hold only records of type T.
template <typename T>
T* stageAt(CNode& root, int index) {
    CNode* node = childAt(root, index);
    if (!node) QUTException::panic(kSource, __LINE__, "illegal stage index %d\n", index);
    return static_cast<T*>(node);
}

} // namespace

// --- challenge -------------------------------------------------------------------

namespace ChallengeGame {

// A new record already has one floor, so floorValues is valid before anything is read.
StageData::StageData() {
    std::snprintf(caveFile, sizeof caveFile, "caveinfo.txt");
    setFloorCount(1);
}

StageData::~StageData() { delete[] floorValues; }

// Replaces the array, so earlier values are lost and each floor starts at 100. The count must not
// be negative, as it is converted to an unsigned size; 0 gives an empty array.
void StageData::setFloorCount(int count) {
    delete[] floorValues;
    floorCount = count;
    floorValues = new float[size_t(count)];
    for (int i = 0; i < count; ++i) floorValues[i] = 100.0f;
}

// Later versions only append fields: version 0 ends after the Zibbi counts, 1 adds the time limit
// and sprays, 2 the floor count and a reserved value, 3 the stage number and 4 one value for each
// floor. The order of the reads is the file's format and must stay.
bool StageData::read(Stream& stream) {
    Tokens in{stream};
    int version = 0;
    in.integer(version);
    in.name(caveFile);
    in.zibbis(startZibbis);
    if (from(version, 1)) {
        in.real(timeLimit);
        in.integer(sprayCount1);
        in.integer(sprayCount0);
    }
    // Before version 2 the text names no floor count, and the record keeps the one it has, 1 when
    // new.
    int floors = floorCount;
    if (from(version, 2)) {
        in.integer(floors);
        in.integer(reserved);
    }
    if (from(version, 3)) in.integer(stageNumber);
    // Checked before the array is sized, so a record already cut short does not allocate for it.
    if (!in.whole) return false;
    if (floors < 0) {
        std::printf("[Stages] challenge: floor count %d below 0\n", floors);
        return false;
    }
    if (floors > StageText::kMaxFloors) {
        std::printf("[Stages] challenge: floor count %d capped at %d\n", floors, StageText::kMaxFloors);
        floors = StageText::kMaxFloors;
    }
    // Must come before the values are read: it makes room for them and fills in the 100 that older
    // versions keep.
    setFloorCount(floors);
    if (from(version, 4))
        for (int i = 0; i < floorCount; ++i) in.real(floorValues[i]);
    return in.whole;
}

StageList::StageList() { name = "チャレンジステージ"; }

StageList::~StageList() { deleteChildren(root); }

void StageList::read(Stream& stream) { readRecords<StageData>(stream, root, "challenge"); }

StageData* StageList::getStageData(int index) { return stageAt<StageData>(root, index); }

} // namespace ChallengeGame

// --- battle ----------------------------------------------------------------------

namespace VsGame {

StageData::StageData() {
    std::snprintf(caveFile, sizeof caveFile, "caveinfo.txt");
    std::snprintf(layoutName, sizeof layoutName, "random");
}

// The timer and sprays are read whatever the version, and versions 2, 3 and 4 each append one
// field. Below version 3 the layout name stays "random".
bool StageData::read(Stream& stream) {
    Tokens in{stream};
    int version = 0;
    in.integer(version);
    in.name(caveFile);
    in.zibbis(startZibbis);
    in.real(timerValue);
    in.integer(sprayCount1);
    in.integer(sprayCount0);
    if (from(version, 2)) in.integer(version2Value);
    if (from(version, 3)) in.name(layoutName);
    if (from(version, 4)) in.integer(yellowMarbles);
    return in.whole;
}

StageList::StageList() { name = "対戦用ステージ"; }

StageList::~StageList() { deleteChildren(root); }

void StageList::read(Stream& stream) { readRecords<StageData>(stream, root, "battle"); }

StageData* StageList::getStageData(int index) { return stageAt<StageData>(root, index); }

// --- enemies ---------------------------------------------------------------------

TekiList::TekiList() { name = "TekiList"; }

TekiList::~TekiList() { deleteChildren(root); }

// Adds a node under the next running id and reserves room for that many enemies of the type, so
// both are done before a birth is asked for.
void TekiList::entry(int type, int count) {
    root.add(new TekiNode(type, count, nextId++));
    game_enemy_reserve(type, count);
}

TekiNode* TekiList::getNode(int index) { return static_cast<TekiNode*>(childAt(root, index)); }

// Births one enemy of the type at this index, facing a random way within a full turn. An index
// outside the list gives null; an untimed birth passes a lifetime of 0.
Creature* TekiList::birth(int index, const Vector3f& at, bool timed) {
    TekiNode* node = getNode(index);
    if (!node) return nullptr;
    const float facing = kTwoPi * pc_rand_fraction();
    return game_enemy_birth(node->type, at, facing, timed ? kTimedLifetime : 0.0f);
}

} // namespace VsGame
} // namespace Game
