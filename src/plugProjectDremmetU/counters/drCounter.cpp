// The general digit counter and the day counter.
#include <cmath>

#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "dr/Counter.h"
#include "dr/ScreenSound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"

namespace dr::Screen {

namespace {

constexpr const char* kDrCounterSource = "drCounter";
// Passed as the resource type whenever digit textures are looked up in an archive.
constexpr std::uint32_t kTypeTIMG = 0x54494D47; // 'TIMG'
// These three shape the pop of a falling value in popDigit; a rising value takes the kRise
// constants instead, as does startPopAll.
constexpr float kFallAmplitude = 0.25f;
constexpr float kFallSpeed = 35.0f;
constexpr float kFallDuration = 0.8f;

// Holds for places 0 to 9: 10^9 still fits in 32 bits, while 10^10 would wrap. digitAt keeps
// larger places away from it.
std::uint32_t powerOfTen(int place) {
    std::uint32_t p = 1;
    for (int i = 0; i < place; ++i) p *= 10;
    return p;
}

// The cast is not checked, so the tag has to name a picture and not some other kind of pane.
Q2DPicture* pictureOf(Z2DScreen::Mgr* screen, std::uint64_t tag) {
    return static_cast<Q2DPicture*>(searchPane(screen, tag));
}

// Where a pane's box sits in its parent's coordinates.
void boxPosition(const Q2DPane* pane, float* x, float* y) {
    *x = pane->getTranslateX() + pane->getBox().x0;
    *y = pane->getTranslateY() + pane->getBox().y0;
}

// The examples found by a tag pattern: places 1 and 2 must exist; the row
// ends before the first missing place from 3 on.
struct PatternExamples {
    // The tags double as handles for setup: first gives the ones place, second the step between
    // digits, last the far end of the row. minShown is the number of places shown even for small
    // values.
    std::uint64_t first, second, last;
    std::uint16_t minShown;
};

// Walks the places upwards and hides each pane it meets from place 3 on. With places 1 to 4
// present and 5 missing, last becomes the tag of place 4 and minShown becomes 4; with 3 already
// missing, last stays at place 2 and minShown is 2.
PatternExamples findPatternExamples(Z2DScreen::Mgr* screen, std::uint64_t pattern) {
    PatternExamples found{setTagDigit(pattern, 1, 1), setTagDigit(pattern, 1, 2), 0, 1};
    found.last = found.second;
    for (int place = 3; place <= CallBack_CounterRV::kMaxPlaces; ++place) {
        const std::uint64_t tag = setTagDigit(pattern, 1, place);
        Q2DPane* pane = screen->search(tag);
        if (!pane) {
            found.minShown = static_cast<std::uint16_t>(place - 1);
            return found;
        }
        pane->hide();
        found.last = tag;
    }
    return found;
}

// Shared by the plain and the slot counter. minShown and scaleMode must be set before setup,
// because setup already picks the pictures by minShown and lays out the first value.
template <class Counter>
Counter* makeFromPattern(Z2DScreen::Mgr* screen, std::uint64_t pattern, const std::uint32_t* watched,
                         std::uint16_t placeCount, bool scaleMode, CallBack_CounterRV::Copies copies,
                         QKRArchive* archive) {
    const PatternExamples found = findPatternExamples(screen, pattern);
    auto* counter = new Counter(kDigitTextureNames, placeCount, archive);
    counter->minShown = found.minShown;
    counter->scaleMode = scaleMode;
    counter->setup(screen, found.first, found.second, found.last, watched, copies);
    screen->addCallBack(found.first, counter);
    return counter;
}

} // namespace

// The order is part of the contract: digitAt returns an index into this table, so entries 0 to 9
// must match their digit.
const char* const kDigitTextureNames[kDigitTextures] = {"0_32.bti", "1_32.bti", "2_32.bti", "3_32.bti",
                                                        "4_32.bti", "5_32.bti", "6_32.bti", "7_32.bti",
                                                        "8_32.bti", "9_32.bti", "h_32.bti"};

// Fills kDigitTextures entries of out, so the caller's array must be at least that long. Without
// an archive the names go through Q2DScreen::findResource; a name that isn't found ends in a
// panic, so no null reaches the counters.
void loadDigitTextures(const char* const* names, QKRArchive* archive, const QUTImageHeader** out) {
    for (int i = 0; i < kDigitTextures; ++i) {
        void* resource = archive ? archive->getResource(kTypeTIMG, names[i]) : Q2DScreen::findResource(names[i]);
        if (!resource) QUTException::panic(kDrCounterSource, __LINE__, "SujiFont is not found !!!\n");
        out[i] = static_cast<const QUTImageHeader*>(resource);
    }
}

// Builds the box round the copy's own origin first, then places it round the example's
// translation: a width of 32 at x = 100 spans 84 to 116. Only texture 0 is carried over, and scale
// and rotation are not; the counters set those when they lay out the row.
Q2DPicture* copyPicture(const Q2DPicture* example, std::uint64_t tag, Q2DPane* parent) {
    const float w = example->getWidth();
    const float h = example->getHeight();
    const float x = example->getTranslateX();
    const float y = example->getTranslateY();
    auto* copy = new Q2DPicture(tag, Q2DBox{-w * 0.5f, -h * 0.5f, w * 0.5f, h * 0.5f});
    if (QUTTexture* texture = example->getTexture(0)) copy->appendTexture(texture->getHeader(), 1.0f);
    copy->setBlackWhite(example->getBlack(), example->getWhite());
    copy->setAlpha(example->getAlpha());
    const GXColor* corners = example->getCornerColors();
    copy->setCornerColor(corners[0], corners[1], corners[2], corners[3]);
    copy->place(Q2DBox{x - w * 0.5f, y - h * 0.5f, x + w * 0.5f, y + h * 0.5f});
    parent->appendChild(copy);
    return copy;
}

// ---- one place ----

void CounterPlace::setDigit(const QUTImageHeader* const* textures, std::uint32_t index) {
    digit = index;
    picture->replaceTexture(textures[index], 0);
}

// Multiplies the pop by the base scale, so a squeezed row stays squeezed while it pops: a pop of
// 1.2 on a base of 0.75 gives 0.9. Base position 4 is the centre, so the digit grows evenly to all
// sides.
void CounterPlace::update() {
    const float scale = pop.calc();
    picture->setBasePosition(4);
    picture->setScale(scale * baseScaleX, scale * baseScaleY);
    picture->calcMtx();
}

// ---- the general counter ----

CallBack_CounterRV::CallBack_CounterRV(const char* const* names, std::uint16_t placeCount_, QKRArchive* archive)
    : textureNames(names),
      placeCount(placeCount_ < kMinPlaces ? kMinPlaces : (placeCount_ > kMaxPlaces ? kMaxPlaces : placeCount_)),
      places(new CounterPlace*[placeCount]()) {
    // Runs after placeCount has been clamped to kMinPlaces..kMaxPlaces and the place array made
    // that long. Its entries are null until setup calls makePlaces.
    loadDigitTextures(names, archive, textures);
}

// Frees the places and their array but not the pictures, which hang in the screen's pane tree, the
// copies under container.
CallBack_CounterRV::~CallBack_CounterRV() {
    for (int i = 0; i < placeCount; ++i) delete places[i];
    delete[] places;
}

// Measures the row from its examples. With the first at x = 100, the second at 80, the last at 60
// and a digit width of 20, spacing is 20 and availableWidth is 40 + 20 = 60. A lastTag of 0 makes
// the second example the end of the row.
void CallBack_CounterRV::takeExamples(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                      std::uint64_t lastTag) {
    firstExample = pictureOf(screen, firstTag);
    firstExample->setBasePosition(4);
    secondExample = pictureOf(screen, secondTag);
    secondExample->setBasePosition(4);
    lastExample = lastTag ? pictureOf(screen, lastTag) : secondExample;
    exampleScaleX = firstExample->getScaleX();
    exampleScaleY = firstExample->getScaleY();
    exampleX = firstExample->getTranslateX();
    exampleY = firstExample->getTranslateY();
    digitWidth = firstExample->getWidth();
    digitHeight = firstExample->getHeight();
    anchor = 4;
    alpha = firstExample->getAlpha();
    spacing = std::fabs(exampleX - secondExample->getTranslateX());
    availableWidth = std::fabs(exampleX - lastExample->getTranslateX()) + digitWidth;
    widthScale = 1.0f;
}

void CallBack_CounterRV::makePlaces(Z2DScreen::Mgr* screen, std::uint64_t firstTag) {
    for (int i = 0; i < placeCount; ++i) {
        auto* place = new CounterPlace;
        // Place 0 is a copy in either mode, because firstExample stays hidden as the reference for
        // position, rotation and colours. Layout pictures are reached as firstTag + i, so their
        // tags must be consecutive.
        const bool fromLayout = !copyAll && i > 0 && i < minShown;
        if (fromLayout) {
            place->picture = pictureOf(screen, firstTag + static_cast<std::uint64_t>(i));
        } else {
            place->picture =
                copyPicture(firstExample, ::Screen::tag("drPic_0") + static_cast<std::uint64_t>(i), container);
            place->picture->setAlphaInherited(firstExample->isAlphaInherited(), false);
        }
        place->picture->setBasePosition(4);
        places[i] = place;
    }
}

// The watched pointer is read here and again on every update, so it must be valid now and outlive
// the counter.
void CallBack_CounterRV::setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                               std::uint64_t lastTag, const std::uint32_t* watched_, Copies copies) {
    copyAll = copies;
    takeExamples(screen, firstTag, secondTag, lastTag);
    watched = watched_;
    shown = last = *watched;
    firstExample->hide();
    secondExample->hide();
    lastExample->hide();
    container = new Q2DPane(::Screen::tag("drCntBox"), Q2DBox{});
    // The container shares the example's parent, so the origin read by boxPosition can be used
    // directly to place the copies inside it.
    firstExample->getParentPane()->appendChild(container);
    firstExample->calcMtx();
    boxPosition(firstExample, &originX, &originY);
    makePlaces(screen, firstTag);
    // Makes the first update take the value over without a pop, even if it has changed since
    // setup.
    firstUpdate = true;
    if (!hidden) setValue(false, false);
}

void CallBack_CounterRV::update() {
    bool rose = false;
    bool fell = false;
    if (firstUpdate) {
        firstUpdate = false;
        shown = last = *watched;
    } else if (blank) {
        // Holding both at 0 keeps a blank counter still. When blank ends, a watched 25 is compared
        // with 0 and so counts as a rise.
        shown = last = 0;
    } else {
        last = shown;
        shown = *watched;
        rose = last < shown;
        fell = shown < last;
    }
    setValue(rose, fell);
}

// With minShown 3, the value 7 takes three places and 12345 takes five. The result can exceed
// placeCount, so users have to bound it.
std::uint16_t CallBack_CounterRV::shownPlaces() const { return digits > minShown ? digits : minShown; }

std::uint32_t CallBack_CounterRV::digitAt(int place) const {
    if (blank) return kBlankDigit;
    if (random) return static_cast<std::uint32_t>(pc_rand()) * 9 / 32768;
    // A 32-bit value has at most ten digits, so places from 10 up are zero; computing them would
    // overflow powerOfTen.
    if (place >= 10) return 0;
    // For 305, place 1 gives 30 % 10 = 0 and place 2 gives 3 % 10 = 3.
    return (shown / powerOfTen(place)) % 10;
}

// A rise is delayed by kPlaceDelay per place, so the pop runs from the ones upwards; a fall starts
// on all places at once. A sound id of 0 means silence.
void CallBack_CounterRV::popDigit(int place, bool rose, bool fell) {
    ScaleMgr& pop = places[place]->pop;
    if (rose) {
        pop.setParam(kRiseAmplitude, kRiseSpeed, kRiseDuration, static_cast<float>(place) * kPlaceDelay);
        if (riseSound != 0) playSE(riseSound);
    } else if (fell) {
        pop.setParamDown(kFallAmplitude, kFallSpeed, kFallDuration);
        if (fallSound != 0) playSE(fallSound);
    }
}

// The loop ends at placeCount, so a value with too many digits shows its lowest ones: 12345 in
// four places reads 2345. Hidden places get their digit too.
void CallBack_CounterRV::updateDigits(bool rose, bool fell) {
    const int visiblePlaces = shownPlaces();
    for (int i = 0; i < placeCount; ++i) {
        CounterPlace& place = *places[i];
        place.setDigit(textures, digitAt(i));
        if (i >= visiblePlaces) {
            place.picture->hide();
            continue;
        }
        place.picture->show();
        // Places above the value's own digits are leading zeros and take zeroAlpha, except on a
        // blank counter, where every visible place uses the normal alpha.
        place.picture->setAlpha(i >= digits && !blank ? zeroAlpha : alpha);
        // All digits of the value pop, not just those that changed: 99 to 100 pops three. Leading
        // zeros join in only with popLeading.
        if (i < digits || (popLeading && !blank)) popDigit(i, rose, fell);
        place.update();
    }
}

void CallBack_CounterRV::fit() {
    widthScale = 1.0f;
    fitOffset = 0.0f;
    const int n = shownPlaces() < placeCount ? shownPlaces() : placeCount;
    if (n <= 1) return;
    const float need = static_cast<float>(n - 1) * spacing + digitWidth;
    if (need > availableWidth) {
        widthScale = availableWidth / need;
        fitOffset = digitWidth * 0.5f * (1.0f - widthScale);
    }
}

// The centring modes take the place of the zero alpha setting.
void CallBack_CounterRV::centre() {
    // Needs widthScale from fit. With one digit, minShown 3, spacing 20 and no squeeze, kCentred
    // gives -20, the middle of three places, and kShiftedLeft gives -40, the leftmost. A zeroAlpha
    // of 0 keeps the unused places invisible.
    centringOffset = 0.0f;
    if (centringMode == kCentred) {
        if (digits < minShown) centringOffset = static_cast<float>(minShown - digits) * spacing * widthScale * -0.5f;
        zeroAlpha = 0;
    } else if (centringMode == kShiftedLeft) {
        if (digits < minShown) centringOffset = static_cast<float>(digits - minShown) * spacing * widthScale;
        zeroAlpha = 0;
    }
}

void CallBack_CounterRV::placePictures() {
    for (int i = 0; i < placeCount; ++i) {
        CounterPlace& place = *places[i];
        Q2DPicture* picture = place.picture;
        const float x = -spacing * widthScale * static_cast<float>(i) + centringOffset + fitOffset;
        picture->place(Q2DBox{originX + x, originY, originX + x + digitWidth, originY + digitHeight});
        // In scale mode the scale belongs to the pop, so only the base is stored.
        // CounterPlace::update has already run in this pass and uses it on the next one.
        if (scaleMode) {
            picture->setBasePosition(4);
            place.baseScaleX = widthScale;
            place.baseScaleY = exampleScaleY;
        } else {
            picture->setBasePosition(anchor);
            picture->setScale(widthScale, exampleScaleY);
        }
        picture->setRotation(firstExample->getRotateX(), firstExample->getRotateY(), firstExample->getRotateZ());
        picture->setBlackWhite(firstExample->getBlack(), firstExample->getWhite());
        picture->calcMtx();
    }
}

// The order matters: updateDigits and fit need the digit count, centre needs the scale from fit,
// and placePictures needs both offsets. The origin is read anew each time, so the row follows the
// example when it moves.
void CallBack_CounterRV::setValue(bool rose, bool fell) {
    if (hidden) return;
    // Repeated here because refresh gets here without passing through update.
    if (blank) shown = last = 0;
    digits = static_cast<std::uint16_t>(getDigitCount(shown));
    updateDigits(rose, fell);
    fit();
    boxPosition(firstExample, &originX, &originY);
    centre();
    placePictures();
}

// Redraws without a pop. While hidden, update still follows the watched value, so a change made in
// that time is not replayed.
void CallBack_CounterRV::show() {
    if (!hidden) return;
    hidden = false;
    refresh();
}

// Needs setup to have run, as it reaches into every place.
void CallBack_CounterRV::hide() {
    hidden = true;
    for (int i = 0; i < placeCount; ++i) places[i]->picture->hide();
}

void CallBack_CounterRV::refresh() { setValue(false, false); }

// Turns scaleMode on for good, since otherwise placePictures would overwrite the pop's scale. The
// rate stretches only the delay between places: 0 pops all digits together. No sound is played.
void CallBack_CounterRV::startPopAll(float rate) {
    scaleMode = true;
    const int n = digits < placeCount ? digits : placeCount;
    for (int i = 0; i < n; ++i) {
        places[i]->pop.setParam(kRiseAmplitude, kRiseSpeed, kRiseDuration, static_cast<float>(i) * kPlaceDelay * rate);
    }
}

CallBack_CounterRV* CallBack_CounterRV::init(Z2DScreen::Mgr* screen, std::uint64_t pattern,
                                             const std::uint32_t* watched_, std::uint16_t placeCount_, bool scaleMode_,
                                             Copies copies, QKRArchive* archive) {
    return makeFromPattern<CallBack_CounterRV>(screen, pattern, watched_, placeCount_, scaleMode_, copies, archive);
}

// ---- the day counter ----

void CallBack_CounterDay::setup(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                std::uint64_t singleTag, const std::uint32_t* watched_, Copies) {
    // The single picture stands in for the row while the value is below 10. The day counter has no
    // last example, so it passes 0 and its width is measured over two places.
    single = pictureOf(screen, singleTag);
    single->hide();
    single->setBasePosition(4);
    CallBack_CounterRV::setup(screen, firstTag, secondTag, 0, watched_, kCopyAll);
    centringMode = kCentred;
    // The base setup laid the row out before the centring mode was set, so it is laid out again.
    refresh();
    firstExample->hide();
    secondExample->hide();
    lastExample->hide();
}

void CallBack_CounterDay::update() {
    // Setup has already stored the watched value in shown, so the first update sees a change only
    // if the value really moved.
    last = shown;
    shown = *watched;
    refresh();
}

void CallBack_CounterDay::refresh() {
    // Worked out before setValue, which zeroes both values on a blank counter.
    const bool rose = scaleMode && last < shown;
    const bool fell = scaleMode && shown < last;
    CallBack_CounterRV::setValue(rose, fell);
    Q2DPicture* ones = places[0]->picture;
    // Uses the digit chosen for the ones place, so a blank counter gives the single picture the
    // blank texture too.
    single->replaceTexture(textures[places[0]->digit], 0);
    if (hidden) {
        single->hide();
        ones->hide();
    } else if (shown >= 10) {
        single->hide();
        ones->show();
    } else {
        // Copying the scale of the ones place lets the single picture show the same pop while that
        // place is hidden. 9 uses the single picture, 10 the row.
        single->show();
        single->setBasePosition(4);
        single->setScale(ones->getScaleX(), ones->getScaleY());
        single->calcMtx();
        ones->hide();
    }
}

void CallBack_CounterDay::show() {
    if (!hidden) return;
    hidden = false;
    refresh();
}

void CallBack_CounterDay::hide() {
    hidden = true;
    for (int i = 0; i < placeCount; ++i) places[i]->picture->hide();
    single->hide();
}

// ---- creation ----

CallBack_CounterRV* setCallBack_CounterRV(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                          std::uint64_t lastTag, const std::uint32_t* watched, std::uint16_t placeCount,
                                          std::uint16_t minShown, bool scaleMode, QKRArchive* archive) {
    // Every place is a copy here, so the three tags need not be consecutive.
    auto* counter = new CallBack_CounterRV(kDigitTextureNames, placeCount, archive);
    counter->minShown = minShown;
    counter->scaleMode = scaleMode;
    counter->setup(screen, firstTag, secondTag, lastTag, watched, CallBack_CounterRV::kCopyAll);
    screen->addCallBack(firstTag, counter);
    return counter;
}

CallBack_CounterRV* setCallBack_CounterRVValue(Z2DScreen::Mgr* screen, std::uint64_t pattern, std::uint32_t value,
                                               std::uint16_t placeCount, bool scaleMode,
                                               CallBack_CounterRV::Copies copies, QKRArchive* archive) {
    // The counter keeps reading through its pointer after this function returns, so the fixed
    // value gets a heap cell; the address of the parameter would dangle.
    auto* cell = new std::uint32_t(value);
    return CallBack_CounterRV::init(screen, pattern, cell, placeCount, scaleMode, copies, archive);
}

CallBack_CounterDay* setCallBack_CounterDay(Z2DScreen::Mgr* screen, std::uint64_t firstTag, std::uint64_t secondTag,
                                            std::uint64_t singleTag, const std::uint32_t* watched,
                                            std::uint16_t placeCount, QKRArchive* archive) {
    auto* counter = new CallBack_CounterDay(kDigitTextureNames, placeCount, archive);
    counter->setup(screen, firstTag, secondTag, singleTag, watched, CallBack_CounterRV::kCopyAll);
    screen->addCallBack(firstTag, counter);
    return counter;
}

CallBack_CounterSlot* setCallBack_CounterSlot(Z2DScreen::Mgr* screen, std::uint64_t pattern,
                                              const std::uint32_t* watched, std::uint16_t placeCount, bool scaleMode,
                                              CallBack_CounterRV::Copies copies, QKRArchive* archive) {
    return makeFromPattern<CallBack_CounterSlot>(screen, pattern, watched, placeCount, scaleMode, copies, archive);
}

} // namespace dr::Screen
