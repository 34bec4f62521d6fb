// The game's message control and its reference. Every message set on a
// control is measured at once by its rendering processor, so that a window
// knows its lines and pages before its first frame.
#include "Z2QME/messageObj.h"

#include <cstdio>

#include "QSystem/QUtility/QUTException.h"
#include "SimpleMessage.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/messageSequence.h"

namespace Z2QME {

namespace {

constexpr const char* kHeader = "include/Z2QME/messageObj";
constexpr const char* kMessageObjSource = "src/sysVTU/messageObj";

// The reference's inserted words share one buffer and one call counter.
std::uint8_t sWordCalls = 0;
char sWordBuffer[8] = {};

} // namespace

// The counter goes up for each call, value 0 included, and is a byte, so it wraps from 255 to 0
// and its decimal text fits the eight-byte buffer. The returned pointer is to that shared buffer:
// the next call with a non-zero value overwrites the earlier word, so a caller that needs both
// must copy.
const char* TReference::getText(std::uint32_t value, const QMessage::TagData&, QMessage::TProcessor*) {
    ++sWordCalls;
    if (value == 0) return "\x83\x65\x83\x58\x83\x67"; // "test" in katakana, Shift-JIS
    std::snprintf(sWordBuffer, sizeof sWordBuffer, "%d", int(sWordCalls));
    return sWordBuffer;
}

void TReference::resetForTest() {
    sWordCalls = 0;
    sWordBuffer[0] = 0;
}

TControl::~TControl() {
    delete mSequence;
    delete mRendering;
}

TReference* TControl::getReference() { return mgr ? mgr->reference : nullptr; }
QMessage::TResourceContainer* TControl::getContainer() { return mgr ? mgr->container : nullptr; }
TSequenceProcessor* TControl::createSequenceProcessor() { return new TSequenceProcessor(mReference, this); }
TRenderingProcessor* TControl::createRenderingProcessor() { return new TRenderingProcessor(mReference); }

// The reference is fetched first because both processors are built on it; without a manager there
// is none and the program stops here. The container is written into the reference before onInit,
// so an override can already look up messages.
bool TControl::init() {
    mReference = getReference();
    mContainer = getContainer();
    if (!mReference) QUTException::panic(kHeader, __LINE__, "Z2Assert");
    mSequence = createSequenceProcessor();
    mRendering = createRenderingProcessor();
    mReference->mContainer = mContainer;
    setProcessors(mSequence, mRendering);
    return onInit();
}

// Both processors are null until init has run, so a reset before it touches just the base and the
// flags.
void TControl::reset() {
    QMessage::TControl::reset();
    mFlags = mFlags2 = 0;
    if (mSequence) mSequence->onControlReset();
    if (mRendering) mRendering->onControlReset();
}

bool TControl::update() {
    const bool result = QMessage::TControl::update();
    if (mRendering) mRendering->onUpdate(result);
    // A false result counts as finished after an earlier update has returned true; false results
    // before that leave both flags clear. With results false, true, true, false, kStarted is set
    // by the second and kFinished by the fourth.
    if ((mFlags & kStarted) && !result) mFlags |= kFinished;
    if (!(mFlags & kStarted) && result) mFlags |= kStarted;
    return result;
}

bool TControl::updateWithPads(QUTGamePad*, QUTGamePad*) { return update(); }

void TControl::draw(Graphics*) { render(); }

void TControl::drawWith(const pc_mtx34* firstMatrix, const pc_mtx34* secondMatrix) {
    if (!mRendering) QUTException::panic(kMessageObjSource, __LINE__, "Z2Assert");
    mRendering->setMatrices(firstMatrix, secondMatrix);
    render();
}

// The reset comes first so that the flags of the former message don't carry over. Measuring uses
// the font set at that moment, so setFont has to come before this call: without a font, characters
// add no width.
bool TControl::setMessageID(std::uint32_t mainId, std::uint32_t subId) {
    reset();
    const bool found = QMessage::TControl::setMessageID(mainId, subId);
    if (found && mRendering) mRendering->measureMessageByID(mainId, subId);
    return found;
}

bool TControl::setMessageTag(const char* tag) {
    std::uint16_t first = 0, second = 0;
    splitMessageTagString(tag, first, second);
    return setMessageID(first, second);
}

bool TControl::setMessageTagOf(std::uint64_t tag) {
    // The first character sits in the top byte; the ninth element stays zero and ends the string.
    char text[9] = {};
    for (int i = 0; i < 8; ++i) text[i] = char(tag >> (56 - 8 * i));
    return setMessageTag(text);
}

bool TControl::setMessageCode(std::uint16_t group, std::uint16_t index) {
    reset();
    const bool found = QMessage::TControl::setMessageCode(group, index);
    if (found && mRendering) mRendering->measureMessage(getGroup(), getIndex());
    return found;
}

// The high half is the group and the low half the index: 0x00010005 gives group 1, index 5.
bool TControl::setMessageCodeWord(std::uint32_t code) {
    return setMessageCode(std::uint16_t(code >> 16), std::uint16_t(code));
}

bool TControl::setPads(QUTGamePad* pad1, QUTGamePad* pad2) {
    if (!mSequence) return false;
    mSequence->setPads(pad1, pad2);
    return true;
}

void TControl::setFont(QUTFont* font) {
    if (!mRendering) QUTException::panic(kMessageObjSource, __LINE__, "Z2Assert");
    mRendering->setFont(font);
}

// Null selects the manager's ruby font, which may itself be null; the rendering processor then
// draws ruby with the main font.
void TControl::setRubyFont(QUTFont* font) {
    if (!mRendering) QUTException::panic(kMessageObjSource, __LINE__, "Z2Assert");
    mRendering->setRubyFont(font ? font : (mgr ? mgr->rubyFont : nullptr));
}

void TControl::setTextOrigin(int x, int y) {
    if (mRendering) mRendering->setTextOrigin(float(x), float(y));
}

} // namespace Z2QME
