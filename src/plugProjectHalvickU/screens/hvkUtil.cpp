#include "Halvick/ScreenBase.h"

#include <algorithm>
#include <cstring>

#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenUtil.h"

namespace Halvick {

namespace {
const char* const kHvkUtilSource = "hvkUtil";
constexpr std::uint8_t kOpaqueByte = 255;
} // namespace

Q2DPane* requirePane(Q2DScreen* screen, std::uint64_t tag, const char* source) {
    Q2DPane* pane = screen->search(tag);
    if (!pane) QUTException::panic(source, __LINE__, "Z2Assert");
    return pane;
}

std::uint8_t alphaByte(float alpha) { return static_cast<std::uint8_t>(std::clamp(alpha, 0.0f, 255.0f)); }

TTestBase::TTestBase(const char* objName) : ObjBase(objName) {
    std::strncpy(nameRoom, objName, kNameRoom - 1);
    name = nameRoom;
}

bool TTestBase::doStart(const ::Screen::StartSceneArg*) {
    fadeTimer = 0.0f;
    fadeAlpha = 0.0f;
    fadeAlphaByte = 0;
    opened = false;
    return true;
}

bool TTestBase::doEnd(const ::Screen::EndSceneArg*) {
    fadeTimer = 0.0f;
    return true;
}

bool TTestBase::fadeStep(Fade way) {
    fadeTimer = std::min(fadeTimer + ::dr::Screen::frameTime(), fadeTime);
    const float share = fadeTime > 0.0f ? fadeTimer / fadeTime : 1.0f;
    fadeAlpha = way == Fade::In ? share : 1.0f - share;
    fadeAlphaByte = static_cast<std::uint8_t>(fadeAlpha * kOpaqueByte);
    // The screen goes on moving while it fades; only the fade decides when
    // the step is over.
    doUpdate();
    return fadeTimer >= fadeTime;
}

void THIOScene::addObj(::Screen::ObjBase* obj, QKRArchive* archive) {
    registObj(obj, archive);
    if (!mainObj) mainObj = obj;
}

void TTagTable::init(const std::uint64_t* tags, std::uint64_t base, int count) {
    if (count < 1 || count > kMaxPlaces) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    initWithBuffers(tags, base, count, ownOffsets, ownDigits);
}

void TTagTable::initWithBuffers(const std::uint64_t* tags, std::uint64_t base, int count, std::uint64_t* offsetBuffer,
                                int* digitBuffer) {
    baseTag = base;
    placeCount = count;
    placeOffsets = offsetBuffer;
    digits = digitBuffer;
    for (int i = 0; i < count; ++i) placeOffsets[i] = tags[i] - base;
}

std::uint64_t TTagTable::getTag(int index) {
    int number = index + 1;
    if (placeCount < 1) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
    std::fill(digits, digits + placeCount, 0);
    for (int place = 0; number > 0; ++place, number /= 10) {
        if (place >= placeCount) QUTException::panic(kHvkUtilSource, __LINE__, "Z2Assert");
        digits[place] = number % 10;
    }
    std::uint64_t result = baseTag;
    for (int place = 0; place < placeCount; ++place)
        result += static_cast<std::uint64_t>(digits[place]) * placeOffsets[place];
    return result;
}

} // namespace Halvick
