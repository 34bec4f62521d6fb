// Each captain's HUD life gauge: a pie that empties clockwise, two warning
// rings that pulse outwards below half life, and the captain's face. With
// two captains the current one's gauge swings to the front, larger, and the
// other's to the back.
#pragma once

#include <cstdint>

#include "LifeGauge.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/HudSupport.h"
#include "dr/ScreenUtil.h"
#include "pc_port/gx/gx.h"

class Q2DPicture;
struct QUTImageHeader;

namespace dr::Screen {

class CallBack_DrawAfter;

// The captain a gauge watches: his status and his current-captain byte,
// both in the HUD's display member.
struct GaugeCaptain {
    const HudCaptain* status = nullptr;
    const std::uint8_t* current = nullptr;
};

class CallBack_LifeGauge : public Z2DScreen::CallBackNode {
public:
    enum Kind : std::int32_t { kFirstCaptain = 0, kSecondCaptain = 1, kPresident = 2 };
    static constexpr std::uint8_t kPieSegments = 128;
    static constexpr float kPieRadius = 17.0f;
    // Below this life the rings pulse.
    static constexpr float kWarningLife = 0.5f;

    // Finds the rings and the icon and ring groups (a layout without one
    // stops the program naming it) and the faces (which may be missing).
    void init(Q2DPane* screen_, const GaugeCaptain& captain_, std::int32_t kind_);
    void setKind(std::int32_t kind_);
    // The icon of the character model (a row of the captains' model table)
    // the gauge's player uses: a captain's face, or a creature's icon on a
    // disc of the model's colour. Nothing when the model is the one shown or
    // the layout gave no face to go back to.
    void setModelIcon(std::int32_t model, int player);
    void setCenter(float offsetX, float offsetY);
    void update() override;
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    GaugeCaptain captain;
    float lifeShown = 0.0f;
    float pieRadius = kPieRadius;
    float pieX = 0.0f, pieY = 0.0f;
    float currentAngle = 0.0f;
    float offsetX = 0.0f, offsetY = 0.0f;
    float iconHomeX = 0.0f, iconHomeY = 0.0f;
    float ringHomeX = 0.0f, ringHomeY = 0.0f;
    LifeGauge pie{kPieSegments};
    bool current = true;
    bool wasCurrent = true;
    float pulseTime = 0.0f;
    float pulseRate = 1.0f;
    Q2DPane* screen = nullptr;
    Q2DPane* ring1 = nullptr;
    Q2DPane* ring2 = nullptr;
    Q2DPane* iconGroup = nullptr;
    Q2DPane* ringGroup = nullptr;
    Q2DPicture* face = nullptr;
    Q2DPicture* face2 = nullptr;
    Q2DPicture* face3 = nullptr;
    Q2DPicture* back = nullptr;
    Q2DPicture* back2 = nullptr;
    Q2DPicture* back3 = nullptr;
    BounceAngle swing;
    ScaleMgr pop;
    std::int32_t kind = kFirstCaptain;
    float popDelay = 0.0f;
    bool popPending = false;
    // The face this gauge was laid out with, kept by the gauge itself: its
    // pictures belong to this screen's archive and go with it.
    struct SavedIcon {
        const QUTImageHeader* face = nullptr;
        const QUTImageHeader* back = nullptr;
        GXColor white{}, black{};
        GXColor faceWhite{}, faceBlack{};
        GXColor corners[4]{};
        bool saved = false;
    } savedIcon;
    std::int32_t modelShown = -1;

private:
    void findFaces();
    void saveIcon();
    void restoreSavedIcon();
    bool showCreatureIcon(std::int32_t model);
    void updateCurrent(float dt);
    void placeGroups();
    void pulseRings(float dt);
};

// The creature icons' background: a 32 x 32 disc (intensity-alpha, 2 bytes
// a pixel in 4 x 4 blocks), opaque within 14.5 of its centre and fading out
// by 16; made the first time it is asked for.
const QUTImageHeader* creatureDiscTexture();
// Pixel (x, y) of that texture: (alpha, intensity).
struct DiscPixel {
    std::uint8_t alpha, intensity;
};
DiscPixel readCreatureDisc(int x, int y);

class NaviLifeGauge : public Z2DScreen::Mgr_tuning {
public:
    // Only the first call acts.
    void setCallBack(const GaugeCaptain& captain_, std::int32_t kind);
    void update() override;
    void setKind(std::int32_t kind);
    void setModelIcon(std::int32_t model, int player);

    CallBack_DrawAfter* drawAfter = nullptr;
    GaugeCaptain captain;
    CallBack_LifeGauge* life = nullptr;
};

} // namespace dr::Screen
