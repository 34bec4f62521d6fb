// The reveal timing of the game's messages. The timer counts down by the
// frame time times the speed factor and each revealed character adds its
// time back, so a long frame reveals several characters and a short one
// none. Times are floats as the console kept them: in double the reveal
// lands characters on other frames.
#include "Z2QME/messageSequence.h"

#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "System.h"
#include "hooks/sound.h"

namespace Game {
// While this is set, canContinue runs the text at the fast-forward factor and turns pages without
// a button.
bool movieAutoText = false;
}

namespace Z2QME {

namespace {

constexpr const char* kMessageSequenceSource = "src/sysVTU/messageSequence";
constexpr std::uint8_t kMessageSequenceGroupControl = 2;
constexpr std::uint8_t kGroupLibrary = 0xC0; // and above: the library's, but for 0xFF ids 0..3
constexpr std::uint16_t kIdPageEnd = 0, kIdSpeed = 1, kIdVoice = 2;
constexpr std::uint8_t kSpeedDefault = 255;
constexpr float kFactorHeldA = 2.5f;
constexpr float kFactorFastForward = 10.0f;

float frameTime() { return sys ? sys->deltaTime : 0.0f; }

} // namespace

void TSequenceProcessor::onBegin(const std::uint8_t*, const char*) {
    // Fast forward is the one flag cleared here: a hold set before the text begins stays in force.
    flags &= ~kFastForward;
    characterTime = timer = kDefaultCharacterTime;
    charactersRevealed = 0;
    voiceVariant = 0;
}

void TSequenceProcessor::onCharacter(int code) {
    timer += characterTime;
    // A line break costs its character time but is neither counted nor announced, so after a
    // leading one the next character still goes to onFirstCharacter.
    if (code == '\n') return;
    if (charactersRevealed == 0)
        onFirstCharacter();
    else
        onNextCharacter();
    ++charactersRevealed;
}

bool TSequenceProcessor::onTag(std::uint32_t code, const QMessage::TagData& data) {
    // A code of 0x020001 splits into group 2 and id 1, the speed tag.
    const auto group = std::uint8_t(code >> 16);
    const auto id = std::uint16_t(code);
    if (group >= kGroupLibrary) return group == QMessage::kGroupSystem && id <= 3;
    if (group != kMessageSequenceGroupControl) return true;
    std::uint8_t value = 0;
    switch (id) {
    case kIdSpeed:
        if (!data.u8(0, value)) QUTException::panic(kMessageSequenceSource, __LINE__, "Z2Assert");
        // The tag gives hundredths of a second, so 20 means 0.2 s per character. It also replaces
        // the time still running, so the new pace starts at once.
        characterTime = timer = value == kSpeedDefault ? kDefaultCharacterTime : float(value) / 100.0f;
        return true;
    case kIdVoice:
        if (!data.u8(0, value)) QUTException::panic(kMessageSequenceSource, __LINE__, "Z2Assert");
        voiceVariant = value;
        return true;
    case kIdPageEnd:
        if (data.length != 0) QUTException::panic(kMessageSequenceSource, __LINE__, "Z2Assert");
        // canContinue ignores the A button until this wait has run out.
        timer = kPageWait;
        flags = (flags | kWaitingForA) & ~kPageAdvanced;
        onPageEndWait();
        return true;
    default: QUTException::panic(kMessageSequenceSource, __LINE__, "Z2Assert");
    }
}

void TSequenceProcessor::onPageAdvance() { zs_play_system_se(kPageAdvanceSound); }

bool TSequenceProcessor::pressed(std::uint32_t button) const {
    return (pad1 && (pad1->getTrigger() & button)) || (pad2 && (pad2->getTrigger() & button));
}

bool TSequenceProcessor::held(std::uint32_t button) const {
    return (pad1 && (pad1->getButton() & button)) || (pad2 && (pad2->getButton() & button));
}

void TSequenceProcessor::advancePage() {
    onPageAdvance();
    // Back at zero, the next character goes to onFirstCharacter again. Fast forward ends with the
    // page, so without auto text B must be pressed anew.
    charactersRevealed = 0;
    timer = characterTime;
    flags = (flags & ~(kWaitingForA | kFastForward)) | kPageAdvanced;
}

bool TSequenceProcessor::stepTimer(float factor) {
    // a is the time overshot. With 0.01 s left and a 0.03 s step, the timer becomes -0.02 and the
    // call returns true; a next character of 0.05 s then leaves 0.03 s.
    const float a = factor * frameTime() - timer;
    timer = -a;
    return a >= 0.0f;
}

bool TSequenceProcessor::canContinue() {
    // A hold freezes the timer too, so no time builds up behind it.
    if (flags & kHold) return false;
    if (flags & kWaitingForA) {
        timer -= frameTime();
        if (timer <= 0.0f) {
            timer = 0.0f;
            if (Game::movieAutoText) {
                advancePage();
            } else {
                if (!pad1 && !pad2) QUTException::panic(kMessageSequenceSource, __LINE__, "Z2Assert");
                if (pressed(kButtonA)) advancePage();
            }
        }
        // False even when the page has just advanced: the next page starts on a later call.
        return false;
    }
    if (Game::movieAutoText) {
        flags |= kFastForward;
        return stepTimer(kFactorFastForward);
    }
    float factor = 1.0f;
    if (flags & kFastForward) {
        factor = kFactorFastForward;
    } else if (pressed(kButtonB)) {
        onSkip();
        // The factor stays 1 for this step; the faster pace begins with the next call.
        flags |= kFastForward;
    } else if (held(kButtonA)) {
        factor = kFactorHeldA;
    }
    return stepTimer(factor);
}

} // namespace Z2QME
