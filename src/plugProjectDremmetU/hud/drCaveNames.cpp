// The cave table: the named caves of the four courses, then the thirty
// challenge caves, which all share the first cave's name and show no icons.
#include "dr/CaveNames.h"

#include <array>

#include "ID32.h"
#include "Screen/DispMember.h"

namespace dr::newScreen {

namespace {

// Used for the challenge caves and for ids that are in no table; it is the same message as that of
// 't_01'.
constexpr std::uint64_t kUnknownCaveName = ::Screen::tag("8395_00");
constexpr std::uint8_t kAllIcons = kIcon0 | kIcon1 | kIcon2 | kIcon3;
constexpr int kChallengeCaves = 30;

// Searched from the top by id, so the order of the rows does not matter as long as the ids stay
// distinct.
constexpr CaveNameRow kNamedCaves[] = {
    {makeID32("t_01"), ::Screen::tag("8395_00"), 0},
    {makeID32("t_02"), ::Screen::tag("8399_00"), kIcon0 | kIcon1 | kIcon3},
    {makeID32("t_03"), ::Screen::tag("8400_00"), kAllIcons},
    {makeID32("f_01"), ::Screen::tag("8396_00"), kIcon0},
    {makeID32("f_02"), ::Screen::tag("8398_00"), kIcon0 | kIcon3},
    {makeID32("f_03"), ::Screen::tag("8401_00"), kIcon0 | kIcon1},
    {makeID32("f_04"), ::Screen::tag("8410_00"), kIcon1 | kIcon2 | kIcon3},
    {makeID32("y_01"), ::Screen::tag("8397_00"), kIcon0 | kIcon1},
    {makeID32("y_02"), ::Screen::tag("8402_00"), kIcon1},
    {makeID32("y_03"), ::Screen::tag("8403_00"), kAllIcons},
    {makeID32("y_04"), ::Screen::tag("8411_00"), kAllIcons},
    {makeID32("l_01"), ::Screen::tag("8412_00"), kAllIcons},
    {makeID32("l_02"), ::Screen::tag("8413_00"), kAllIcons},
    {makeID32("l_03"), ::Screen::tag("8414_00"), kAllIcons},
};

// 'c_00' .. 'c_29'.
constexpr std::uint32_t challengeCave(int n) {
    // Packs the four characters with the first in the top byte; n = 27 gives the digits '2' and
    // '7', hence 'c_27'. The two digits hold for 0 to 99.
    return (std::uint32_t('c') << 24) | (std::uint32_t('_') << 16) | (std::uint32_t('0' + n / 10) << 8) |
           std::uint32_t('0' + n % 10);
}

// Looks through the named caves first, then generates the challenge ids one by one. Null means the
// id is neither.
const CaveNameRow* findRow(std::uint32_t caveId) {
    for (const CaveNameRow& row : kNamedCaves)
        if (row.caveId == caveId) return &row;
    // Static, so the returned pointer stays valid after the call. Its id of 0 is a placeholder
    // that is not compared; callers that need the id must use the one they passed in.
    static constexpr CaveNameRow kChallengeRow = {0, kUnknownCaveName, 0};
    for (int n = 0; n < kChallengeCaves; ++n)
        if (challengeCave(n) == caveId) return &kChallengeRow;
    return nullptr;
}

} // namespace

// An unknown id still gets a usable message, so callers need no check of their own.
std::uint64_t findCaveNameMessage(std::uint32_t caveId) {
    const CaveNameRow* row = findRow(caveId);
    return row ? row->nameMessage : kUnknownCaveName;
}

// Returns 0 both for an unknown cave and for a cave without icons, such as 't_01'.
std::uint8_t findCaveIconFlags(std::uint32_t caveId) {
    const CaveNameRow* row = findRow(caveId);
    return row ? row->icons : 0;
}

// Tells a challenge cave from an unknown id, which the two lookups above answer alike.
bool isKnownCave(std::uint32_t caveId) { return findRow(caveId) != nullptr; }

} // namespace dr::newScreen
