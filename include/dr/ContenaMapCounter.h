// The creature-number screens of the Onion in/out screen and the pause
// menu's map page: `ContenaCounter` shows the container page's four numbers
// straight from its display member, `MapCounter` the map record's eleven
// colour counts in the 28-pixel digits, each colour's pair shown or hidden
// together. Both watch records their owner keeps; they go with the scene.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"

class QKRArchive;

namespace dr::Screen {

class ContenaCounter : public Z2DScreen::Mgr_tuning {
public:
    static constexpr int kCounters = 4;

    explicit ContenaCounter(DispMemberContena* member_);
    void setup(const char* layoutName, QKRArchive* archive);

    DispMemberContena* member;
    CallBack_CounterRV* counters[kCounters] = {};
    // 'a', 'b', 'c', 'd' in that order.
    const std::uint32_t* watched[kCounters] = {};
};

class MapCounter : public Z2DScreen::Mgr_tuning {
public:
    static constexpr int kCounters = 11;
    enum Colour : int { kRed = 0, kYellow = 1, kBlue = 2, kWhite = 3, kPurple = 4 };

    explicit MapCounter(SMenuMapCounts* record_);
    void setup(QKRArchive* archive);
    void setRedVisible(bool visible) { setPairVisible(kRed, visible); }
    void setYellowVisible(bool visible) { setPairVisible(kYellow, visible); }
    void setBlueVisible(bool visible) { setPairVisible(kBlue, visible); }
    void setWhiteVisible(bool visible) { setPairVisible(kWhite, visible); }
    void setPurpleVisible(bool visible) { setPairVisible(kPurple, visible); }
    void setFreeVisible(bool visible);

    SMenuMapCounts* record;
    Q2DPane* containers[kCounters] = {};
    const std::uint32_t* watched[kCounters] = {};

private:
    // A colour's Onion (or ship) count and its field count.
    void setPairVisible(int colour, bool visible);
};

// The 28-pixel digits: 0-9 and the blank, which is the 0 again.
extern const char* const kDigit28TextureNames[kDigitTextures];
// One 28-pixel counter (every place a copy, scale mode off) bound to the
// first tag; its container pane.
Q2DPane* setCallBack_CounterRV28(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                 std::uint64_t lastTag, const std::uint32_t* value, std::uint16_t placeCount,
                                 std::uint16_t minShown, QKRArchive* archive);

} // namespace dr::Screen
