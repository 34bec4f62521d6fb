// The game's message control over the library's: it takes its resources and
// reference from the message manager, makes the game's sequence and
// rendering processors, measures every message it is given so that
// alignment and pages are known before the first frame, and tells its owner
// when the message started showing and when it ended.
//
// Front door for a pane or window that shows one message:
//   TControl control; control.init();
//   control.setFont(mgr->font); control.setMessageCodeWord(code);
//   each frame: control.updateWithPads(pad1, pad2); control.draw(graphics);
#pragma once

#include <cstdint>

#include "QSystem/QMessage/QMSControl.h"
#include "pc_port/bramlow_stubs/pc_mtx.h"

class Graphics;
class QUTFont;
class QUTGamePad;

namespace Z2QME {

class TSequenceProcessor;
class TRenderingProcessor;

// Texts for inserted words: "テスト" for value 0, else the count of calls.
class TReference : public QMessage::TReference {
public:
    const char* getText(std::uint32_t value, const QMessage::TagData& data, QMessage::TProcessor* processor) override;
    // Back to no calls; for tests.
    static void resetForTest();
};

class TControl : public QMessage::TControl {
public:
    static constexpr std::uint32_t kStarted = 1;
    static constexpr std::uint32_t kFinished = 2;

    TControl() = default;
    ~TControl() override;

    // Takes the manager's reference and container and makes the processors;
    // a control without a manager is a program error.
    bool init();

    virtual void reset();
    virtual bool update();
    virtual bool updateWithPads(QUTGamePad* pad1, QUTGamePad* pad2);
    virtual void draw(Graphics* graphics);
    virtual void drawWith(const pc_mtx34* firstMatrix, const pc_mtx34* secondMatrix);
    bool setMessageID(std::uint32_t mainId, std::uint32_t subId) override;
    virtual bool setMessageTag(const char* tag);
    virtual bool setMessageTagOf(std::uint64_t tag);
    virtual bool setMessageCode(std::uint16_t group, std::uint16_t index);
    virtual bool setMessageCodeWord(std::uint32_t code);
    virtual bool onInit() { return true; }
    virtual TReference* getReference();
    virtual QMessage::TResourceContainer* getContainer();
    virtual TSequenceProcessor* createSequenceProcessor();
    virtual TRenderingProcessor* createRenderingProcessor();

    bool setPads(QUTGamePad* pad1, QUTGamePad* pad2);
    void setFont(QUTFont* font);
    void setRubyFont(QUTFont* font);
    void setTextOrigin(int x, int y);

    TSequenceProcessor* sequence() const { return mSequence; }
    TRenderingProcessor* rendering() const { return mRendering; }
    std::uint32_t getFlags() const { return mFlags; }

protected:
    TReference* mReference = nullptr;
    TSequenceProcessor* mSequence = nullptr;
    TRenderingProcessor* mRendering = nullptr;
    QMessage::TResourceContainer* mContainer = nullptr;
    std::uint32_t mFlags = 0;
    std::uint32_t mFlags2 = 0;
};

} // namespace Z2QME
