// The HUD's creature counter block: the day, the squad, the counts on the
// field and in total, and an icon of the creature kind the current captain
// holds. The cave and challenge variants count the floor instead of the day
// and slide their day icon aside when another panel needs the room.
#pragma once

#include <cstdint>

#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"

class Q2DPicture;
class QKRArchive;
struct QUTImageHeader;

namespace dr::Screen {

// The creature kinds an icon shows: none, then leaf, bud and flower of each
// colour in turn.
constexpr int kCatchKinds = 19;
extern const char* const kCatchKindTextures[kCatchKinds];

// The captain's record as the HUD screens copy it: his status and the byte
// after it (the current-captain mark).
struct HudCaptainRecord {
    HudCaptain status;
    std::uint8_t flag = 1;
};

class CallBack_CatchZibbi : public Z2DScreen::CallBackNode {
public:
    void init(Q2DPane* screen, std::uint64_t tag, const std::int32_t* kind_, QKRArchive* archive);
    // Kinds 0-18 show their picture; others change nothing.
    void setTexture(std::int32_t kind_);
    void update() override;

    const std::int32_t* kind = nullptr;
    Q2DPicture* picture = nullptr;
    std::int32_t lastKind = 0;
    ScaleMgr pop;
};

// The pictures of the kinds, shared by every icon (each icon's init loads
// them again from its archive).
const QUTImageHeader* catchKindTexture(int kind);
void resetCatchKindTextures();

class ZibbetCounter : public Z2DScreen::Mgr_tuning {
public:
    enum MakeRoom : std::int32_t { kInPlace = 0, kAside = 1 };
    static constexpr float kAsideX = 700.0f;
    static constexpr float kSlideStep = 20.0f;

    ZibbetCounter();
    // Called once the owner has loaded the layout.
    virtual void setup(QKRArchive* archive);
    void setData(const HudCounts& counts_, const HudCaptainRecord& captain_);
    void update() override;

    HudCounts counts;
    HudCaptainRecord captain;
    CallBack_CatchZibbi* catchIcon = nullptr;
    std::int32_t makeRoom = kInPlace;
    Q2DPane* dayIcon = nullptr;
    ScaleMgr dayIconPop;
    float homeX = 0.0f, homeY = 0.0f;
    float currentX = 0.0f, currentY = 0.0f;

protected:
    void setupCommon(QKRArchive* archive, std::int32_t makeRoom_);
    void findDayIcon();
    void countLeft(QKRArchive* archive, bool sounds);
    const std::uint32_t* watch(const std::int32_t& value) const {
        return reinterpret_cast<const std::uint32_t*>(&value);
    }

private:
    void slideDayIcon();
};

class ZibbetCounterCave : public ZibbetCounter {
public:
    void setup(QKRArchive* archive) override;
};

class ZibbetCounterChallenge1P : public ZibbetCounter {
public:
    void setup(QKRArchive* archive) override;
};

} // namespace dr::Screen
