// The day-end result's title page, scene 20010 with the member ("WN",
// "DER_TITL"): the animated title fades in, stays 90 ticks (A cuts it
// short), fades out and hands on to the item page, 20003, entered forward.
// It draws over a frame whose alpha it first makes whole, because the
// title's own pictures blend with the destination's alpha.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneArg.h"
#include "Screen/SceneBase.h"

class Q2DAnmBase;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace wn::Screen {

// Which way a day-end page is entered: from the page before it or back
// from the page after it.
enum class DayEndDirection : std::uint8_t { Backward = 0, Forward = 1 };

// A page's start argument: the way it is entered.
class SArgDayEndResultBase : public ::Screen::StartSceneArg {
public:
    explicit SArgDayEndResultBase(DayEndDirection direction_) : direction(direction_) {}
    DayEndDirection direction;
};

class SArgDayEndResultItem final : public ::Screen::SceneArgOf<SArgDayEndResultItem, SArgDayEndResultBase> {
public:
    static constexpr int kSceneType = 20003;
    using SceneArgOf::SceneArgOf;
    int getSceneType() const override { return kSceneType; }
};

class SceneDayEndResultTitl final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20010;
    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    const char* getArchiveName() override { return "result_title_new.szs"; }
    void doCreateObjects(QKRArchive* archive) override;
};

class ObjDayEndResultTitl final : public ::Screen::ObjBase {
public:
    static constexpr std::int32_t kShownTicks = 90;
    static constexpr int kAlphaStep = 16;

    ObjDayEndResultTitl() : ObjBase("ObjDayEndResultTitl") {}

    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DAnmBase* transform = nullptr;
    Q2DAnmBase* texture = nullptr;
    float transformFrame = 0.0f;
    float textureFrame = 0.0f;
    std::int32_t ticks = 0;
    std::uint8_t alpha = 0;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    bool doFadeOut() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;

private:
    void animate();
};

} // namespace wn::Screen
