// The game's sequence processor: reveals a message character by character
// at a time per character that tags can change, waits for A at page ends,
// runs 2.5 times as fast while A is held, fast-forwards the rest of a page
// after a B press, and in auto-text mode (cutscenes) turns pages by itself.
// Jumps and branches hold the message where they stand.
#pragma once

#include <cstdint>

#include "QSystem/QMessage/QMSControl.h"

class QUTGamePad;

namespace Game {
// Texts of the current cutscene advance by themselves; set by the movie
// player.
extern bool movieAutoText;
} // namespace Game

namespace Z2QME {

class TSequenceProcessor : public QMessage::TSequenceProcessor {
public:
    static constexpr float kDefaultCharacterTime = 0.11f;
    static constexpr float kPageWait = 0.5f;
    static constexpr std::uint32_t kPageAdvanceSound = 6144;
    static constexpr std::uint32_t kButtonA = 0x100;
    static constexpr std::uint32_t kButtonB = 0x200;

    // Flag bits.
    static constexpr std::uint32_t kHold = 0x1;
    static constexpr std::uint32_t kWaitingForA = 0x2;
    static constexpr std::uint32_t kPageAdvanced = 0x4;
    static constexpr std::uint32_t kFastForward = 0x8;

    TSequenceProcessor(const QMessage::TReference* reference, QMessage::TControl* control)
        : QMessage::TSequenceProcessor(reference, control) {}

    void onCharacter(int code) override;
    bool onTag(std::uint32_t code, const QMessage::TagData& data) override;
    bool onSystemTag(std::uint16_t, const QMessage::TagData&) override { return false; }
    void onBegin(const std::uint8_t* entry, const char* text) override;
    bool canContinue() override;
    bool canJump() override { return false; }
    void onJump(const std::uint8_t*, const char*) override { timer = characterTime; }
    std::uint32_t queryBranch() override { return kBranchWait; }
    void onBranch(const std::uint8_t*, const char*) override { timer = characterTime; }

    virtual void onPageAdvance();
    virtual void onFirstCharacter() {}
    virtual void onNextCharacter() {}
    virtual void onPageEndWait() {}
    virtual void onSkip() {}
    virtual void onControlReset() { flags = 0; }

    void setPads(QUTGamePad* pad1_, QUTGamePad* pad2_) {
        pad1 = pad1_;
        pad2 = pad2_;
    }

    float characterTime = kDefaultCharacterTime;
    float timer = 0.0f;
    QUTGamePad* pad1 = nullptr;
    QUTGamePad* pad2 = nullptr;
    int charactersRevealed = 0;
    std::uint32_t flags = 0;
    std::uint8_t voiceVariant = 0;

protected:
    // The frame's step: true when the next item may be revealed.
    bool stepTimer(float factor);
    void advancePage();
    bool pressed(std::uint32_t button) const;
    bool held(std::uint32_t button) const;
};

// Shows the whole message at once.
class TSeqProcNoSeq : public TSequenceProcessor {
public:
    using TSequenceProcessor::TSequenceProcessor;
    bool canContinue() override { return true; }
};

} // namespace Z2QME
