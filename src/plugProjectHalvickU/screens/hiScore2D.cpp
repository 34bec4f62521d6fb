#include "Halvick/HiScore.h"

#include <cstdio>

#include "Game/GamePlayCommonData.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMember.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os_time.h"

namespace Halvick {

namespace {

const char* const kHiScoreSource = "hiScore2D";
// List position to record table.
constexpr int kRecordOfPosition[kHiScoreCategories] = {0, 8, 1, 2, 3, 4, 5, 6, 7, 14, 10, 11, 9, 13, 12, 15};
constexpr int kFirstLabel = 8502;
// The play data's flags: bit 0, records exist.
constexpr std::uint8_t kRecordsExist = 0x1;
constexpr int kPlaces = 3;
constexpr int kSecondsPerMinute = 60;

// A whole number from `base` over `range` values, drawn from the shared
// random sequence.
int randomIn(int base, int range) { return int(float(pc_rand()) / 32768.0f * float(range) + float(base)); }

int testValue(int value) {
    switch (value) {
    case 0: return randomIn(1, 10);
    case 1: return randomIn(10, 100);
    case 2: return pc_rand() % 2 ? -1 : randomIn(110, 1000);
    case 3: return randomIn(10, 100);
    case 4: return randomIn(110, 100);
    default: return randomIn(1100, 100000);
    }
}

} // namespace

int hiScoreRecordIndex(int position) {
    if (position < 0 || position >= kHiScoreCategories) QUTException::panic(kHiScoreSource, __LINE__, "Z2Assert");
    return kRecordOfPosition[position];
}

std::uint64_t hiScoreLabel(int position) {
    char text[8];
    std::snprintf(text, sizeof text, "%04d_00", kFirstLabel + position);
    return ::Screen::tag(text);
}

int hiScoreValue(const Game::GamePlayCommonData* data, int position, int value, HiScoreSource source) {
    // A record index must name one of the 16 tables: 16 itself would read
    // past them.
    const int record = hiScoreRecordIndex(position);
    if (record >= Game::GamePlayCommonData::kEndingTables || value < 0 || value >= kHiScoreValues)
        QUTException::panic(kHiScoreSource, __LINE__, "Z2Assert");
    if (source == HiScoreSource::Test) return testValue(value);
    if (!data || !(data->flags & kRecordsExist)) return -1;
    const auto& set = value < kPlaces ? data->endingA : data->endingB;
    return set[record][value % kPlaces];
}

HiScoreTime hiScoreTime(int value) {
    HiScoreTime time;
    if (value < 0) return time;
    time.blank = false;
    time.minutes = std::uint32_t(value / kSecondsPerMinute);
    time.seconds = std::uint32_t(value % kSecondsPerMinute);
    return time;
}

bool THiScoreBuzzer::push(bool listIdle) {
    if (!listIdle || count != 0) return false;
    count = 1;
    zs_play_system_se(kSound);
    return true;
}

void THiScoreBuzzer::frame(bool gameTick) {
    if (count == 0 || !gameTick) return;
    // Back to 0 on the tick after it passed 30: the next push can come 31
    // ticks after the last.
    if (count > kQuietTicks)
        count = 0;
    else
        ++count;
}

} // namespace Halvick
