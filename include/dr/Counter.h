// Digit counters: pane callbacks that watch a 32-bit value of the game and
// keep a row of digit pictures showing it. The layout gives example digit
// panes (position, spacing, size, colours); the counter hides them, shows
// the value with pictures of its own and pops a digit when the value rises
// or falls. The day counter moves days below 10 onto a centred single pane;
// the slot counter reveals its digits one after the other from the ones.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"

class Q2DPicture;
class QKRArchive;
struct QUTImageHeader;

namespace dr::Screen {

// Digits 0-9 and the blank (index 10).
constexpr int kDigitTextures = 11;
constexpr std::uint32_t kBlankDigit = 10;
extern const char* const kDigitTextureNames[kDigitTextures];

// From the archive by type 'TIMG', or from the screen resources without one;
// a missing texture stops the program.
void loadDigitTextures(const char* const* names, QKRArchive* archive, const QUTImageHeader** out);
// A copy of the example picture (texture, colours, alpha, size) centred at
// its translation, under `parent`.
Q2DPicture* copyPicture(const Q2DPicture* example, std::uint64_t tag, Q2DPane* parent);

struct CounterPlace {
    void setDigit(const QUTImageHeader* const* textures, std::uint32_t index);
    // The pop's step and the picture's scale about its centre.
    void update();

    Q2DPicture* picture = nullptr;
    std::uint32_t digit = 0;
    ScaleMgr pop;
    float baseScaleX = 1.0f;
    float baseScaleY = 1.0f;
};

class CallBack_CounterRV : public Z2DScreen::CallBackNode {
public:
    enum CentringMode : std::int32_t { kAsLaidOut = 0, kCentred = 1, kShiftedLeft = 2 };
    enum Copies : bool { kLayoutPanes = false, kCopyAll = true };
    static constexpr std::uint16_t kMinPlaces = 2;
    static constexpr std::uint16_t kMaxPlaces = 10;
    // The pop of a risen digit, and the stagger between places.
    static constexpr float kRiseAmplitude = 0.5f;
    static constexpr float kRiseSpeed = 30.0f;
    static constexpr float kRiseDuration = 0.8f;
    static constexpr float kPlaceDelay = 0.025f;

    CallBack_CounterRV(const char* const* names, std::uint16_t placeCount_, QKRArchive* archive);
    ~CallBack_CounterRV() override;

    void update() override;
    virtual void setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag, std::uint64_t lastTag,
                       const std::uint32_t* watched_, Copies copies);
    virtual void show();
    virtual void hide();
    virtual void setValue(bool rose, bool fell);
    virtual void refresh();

    // The tag pattern's last character names the place ('1' the ones).
    static CallBack_CounterRV* init(Z2DScreen::Mgr* screen, std::uint64_t pattern, const std::uint32_t* watched_,
                                    std::uint16_t placeCount_, bool scaleMode_, Copies copies, QKRArchive* archive);

    void setBounceAnim(bool on) { scaleMode = on; }
    void setBounceLeading(bool on) { popLeading = on; }
    void setBlank(bool on) { blank = on; }
    void setRandom(bool on) { random = on; }
    void setZeroAlpha(std::uint8_t value) { zeroAlpha = value; }
    void setCenteringMode(std::int32_t mode) { centringMode = mode; }
    // The container when every place is a copy, else null.
    Q2DPane* getPicture() const { return copyAll ? container : nullptr; }
    void startPopAll(float rate);

    const char* const* textureNames;
    const std::uint32_t* watched = nullptr;
    std::uint32_t shown = 0;
    std::uint32_t last = 0;
    std::uint16_t digits = 1;
    std::uint16_t placeCount;
    std::uint16_t minShown = 1;
    float spacing = 0.0f;
    float availableWidth = 0.0f;
    float widthScale = 1.0f;
    float exampleScaleX = 1.0f, exampleScaleY = 1.0f;
    float digitWidth = 0.0f, digitHeight = 0.0f;
    float exampleX = 0.0f, exampleY = 0.0f;
    float originX = 0.0f, originY = 0.0f;
    std::int32_t anchor = 4;
    std::uint8_t alpha = 255;
    Q2DPicture* firstExample = nullptr;
    Q2DPicture* secondExample = nullptr;
    Q2DPicture* lastExample = nullptr;
    Q2DPane* container = nullptr;
    CounterPlace** places;
    const QUTImageHeader* textures[kDigitTextures] = {};
    bool scaleMode = false;
    bool popLeading = false;
    bool blank = false;
    bool hidden = false;
    bool copyAll = false;
    bool random = false;
    std::int32_t centringMode = kAsLaidOut;
    std::uint8_t zeroAlpha = 0;
    std::uint32_t riseSound = 0;
    std::uint32_t fallSound = 0;
    bool firstUpdate = true;
    float centringOffset = 0.0f;
    float fitOffset = 0.0f;

protected:
    void takeExamples(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag, std::uint64_t lastTag);
    void makePlaces(Z2DScreen::Mgr* screen, std::uint64_t firstTag);
    // Every place's texture index for the shown value (blank, random or its digit).
    std::uint32_t digitAt(int place) const;
    void updateDigits(bool rose, bool fell);
    void fit();
    void centre();
    void placePictures();
    void popDigit(int place, bool rose, bool fell);
    std::uint16_t shownPlaces() const;
};

class CallBack_CounterDay : public CallBack_CounterRV {
public:
    CallBack_CounterDay(const char* const* names, std::uint16_t placeCount_, QKRArchive* archive)
        : CallBack_CounterRV(names, placeCount_, archive) {
        minShown = 2;
    }
    void update() override;
    void setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag, std::uint64_t singleTag,
               const std::uint32_t* watched_, Copies copies) override;
    void show() override;
    void hide() override;
    void refresh() override;

    Q2DPicture* single = nullptr;
};

class CallBack_CounterSlot : public CallBack_CounterRV {
public:
    CallBack_CounterSlot(const char* const* names, std::uint16_t placeCount_, QKRArchive* archive)
        : CallBack_CounterRV(names, placeCount_, archive) {}
    void update() override;
    void setValue(bool rose, bool fell) override;
    void refresh() override;

    void setPopParam(float amplitude, float speed, float duration);
    void startSlot(float interval);
    // The reveal pop and sound of one place; a place past the row is only
    // counted as revealed.
    void slotUp(int place);

    bool revealing = false;
    bool digitsVisible = false;
    bool allRevealed = false;
    bool done = false;
    bool revealOff = false;
    std::int32_t revealed = 0;
    float revealTimer = 0.0f;
    float revealInterval = 0.1f;
    float revealAmplitude = 2.0f;
    float revealSpeed = 35.0f;
    float revealDuration = 0.3f;
    std::uint32_t revealSound = 0;

private:
    void stepReveal(int count);
    void layoutSlot(bool rose, bool fell);
};

CallBack_CounterRV* setCallBack_CounterRV(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                          std::uint64_t lastTag, const std::uint32_t* watched, std::uint16_t placeCount,
                                          std::uint16_t minShown, bool scaleMode, QKRArchive* archive);
// A counter on a cell of its own holding `value`.
CallBack_CounterRV* setCallBack_CounterRVValue(Z2DScreen::Mgr* screen, std::uint64_t pattern, std::uint32_t value,
                                               std::uint16_t placeCount, bool scaleMode,
                                               CallBack_CounterRV::Copies copies, QKRArchive* archive);
CallBack_CounterDay* setCallBack_CounterDay(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                            std::uint64_t singleTag, const std::uint32_t* watched,
                                            std::uint16_t placeCount, QKRArchive* archive);
CallBack_CounterSlot* setCallBack_CounterSlot(Z2DScreen::Mgr* screen, std::uint64_t pattern,
                                              const std::uint32_t* watched, std::uint16_t placeCount, bool scaleMode,
                                              CallBack_CounterRV::Copies copies, QKRArchive* archive);

} // namespace dr::Screen
