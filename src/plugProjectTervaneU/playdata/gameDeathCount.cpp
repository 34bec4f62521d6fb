/*
 * Counts births by colour and deaths by cause in three stages: cave, today and total. New counts
 * go to cave or today depending on where play is. accountCave moves the cave's counts into today
 * and accountDay moves today's into total, so the cave has to be accounted first for its counts to
 * reach total with that day. Both namespaces work on the one gState.
 */
#include "Game/PlayData/BirthDeathMgr.h"

#include "Game/PlayData/PlayData.h"
#include "Game/PlayData/SaveReader.h"
#include "QSystem/QUtility/QUTException.h"
#include "Stream.h"

namespace Game {

namespace {

const char* const kGameDeathCountSource = "plugProjectTervaneU/gameDeathCount";

// The last slot of a record is its total: saved as counted (never), answered
// as the sum of the others.
template <int N>
struct Record {
    std::int32_t counts[N] = {};

    // With four slots holding 2, 3, 1 and anything, get(3) answers 6; the stored last slot is not
    // looked at.
    int get(int index) {
        if (index < 0 || index >= N) QUTException::panic(kGameDeathCountSource, __LINE__, "Z2Assert");
        if (index < N - 1) return counts[index];
        int sum = 0;
        for (int i = 0; i < N - 1; i++) sum += counts[i];
        return sum;
    }
    void clear() {
        for (std::int32_t& c : counts) c = 0;
    }
    // The counted slots into `to`, this record emptied.
    void moveInto(Record& to) {
        // Adds instead of overwriting, so a second cave on the same day joins the first: 4 and
        // then 3 give 7.
        for (int i = 0; i < N - 1; i++) to.counts[i] += counts[i];
        clear();
    }
    // Writes the stored slots as they are, the last one included and not summed. read takes the
    // same N integers back, so changing N changes the save layout.
    void write(Stream& stream, const char* name) {
        stream.textBeginGroup(name);
        for (std::int32_t c : counts) {
            stream.textWriteTab(stream.tabDepth);
            stream.writeInt(c);
            stream.textPrintf("\r\n");
        }
        stream.textEndGroup();
    }
    void read(SaveReader& reader) {
        for (std::int32_t& c : counts) c = reader.readInt();
    }
};

template <int N>
struct Records {
    Record<N> cave, today, total;

    Record<N>& current() { return Play::inCave() ? cave : today; }
    void clear() {
        cave.clear();
        today.clear();
        total.clear();
    }
    // The three groups share one name, so their order alone tells them apart; read must keep it.
    void write(Stream& stream, const char* name) {
        cave.write(stream, name);
        today.write(stream, name);
        total.write(stream, name);
    }
    void read(SaveReader& reader) {
        cave.read(reader);
        today.read(reader);
        total.read(reader);
    }
};

struct State {
    Records<BirthMgr::kSlots> births;
    Records<DeathMgr::kSlots> deaths;
    // Deaths since the last reset, in whichever stage they fell. Accounting leaves it alone, and
    // it is neither saved nor loaded.
    int running = 0;
};
State gState;

// The day-end state runs while this bit of the game system's flag word is set.
constexpr std::uint32_t kDayEndFlag = 0x10;

} // namespace

namespace BirthMgr {

// Colours outside 0 to 4 are ignored here, while the getters panic on a bad index.
void inc(int colour) {
    if (colour >= 0 && colour <= 4) gState.births.current().counts[colour]++;
}
// May take a slot below zero, which pushNegatives later settles.
void dec(int colour) {
    if (colour >= 0 && colour <= 4) gState.births.current().counts[colour]--;
}
void clear() { gState.births.clear(); }
void accountCave() { gState.births.cave.moveInto(gState.births.today); }
// Moves negative counts of today into total and leaves positive ones: today -3 with total 10
// becomes 0 and 7.
void pushNegatives() {
    auto& b = gState.births;
    for (int c = 0; c < 5; c++)
        if (b.today.counts[c] < 0) {
            b.total.counts[c] += b.today.counts[c];
            b.today.counts[c] = 0;
        }
}
void accountDay() { gState.births.today.moveInto(gState.births.total); }
int getCave(int index) { return gState.births.cave.get(index); }
int getToday(int index) { return gState.births.today.get(index); }
int getTotal(int index) { return gState.births.total.get(index); }
void write(Stream& stream) { gState.births.write(stream, "BirthCoutner"); }
void read(SaveReader& reader) { gState.births.read(reader); }

} // namespace BirthMgr

namespace DeathMgr {

void inc(int cause) {
    // During the day end other causes are dropped before the range check, so a bad cause does not
    // panic then.
    if ((Play::flagWord() & kDayEndFlag) && cause != LeftOutside && cause != TotalSlot) return;
    if (cause < 0 || cause > TotalSlot) QUTException::panic(kGameDeathCountSource, __LINE__, "Z2Assert");
    gState.deaths.current().counts[cause]++;
    gState.running++;
}
void clear() {
    gState.deaths.clear();
    gState.running = 0;
}
void accountCave() { gState.deaths.cave.moveInto(gState.deaths.today); }
void accountDay() { gState.deaths.today.moveInto(gState.deaths.total); }
int getCave(int index) { return gState.deaths.cave.get(index); }
int getToday(int index) { return gState.deaths.today.get(index); }
int getTotal(int index) { return gState.deaths.total.get(index); }
int getRunningCount() { return gState.running; }
void resetRunningCount() { gState.running = 0; }
void write(Stream& stream) { gState.deaths.write(stream, "DeathCoutner"); }
void read(SaveReader& reader) { gState.deaths.read(reader); }

} // namespace DeathMgr

} // namespace Game
