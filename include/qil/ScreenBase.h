// The front end's screens (maker logo, backdrop, press start, title menu,
// file select, options, extras, save window) share one life cycle: idle,
// opening, waiting, closing. A flow manager hands a screen its archive once,
// opens it with an argument, calls update and draw every frame, closes it
// (or lets it close itself) and polls whether it is finished. A screen only
// fills in the hooks; the base owns the state and decides when each runs.
#pragma once

#include <cstdint>

class QKRArchive;

namespace qil::Screen {

// Open and close arguments: the caller builds the record on its stack; a
// screen-specific record derives from these and adds its fields.
class ArgOpen {
public:
    virtual ~ArgOpen() = default;
    virtual const char* argName() const { return "ArgOpen"; }
};

class ArgClose {
public:
    virtual ~ArgClose() = default;
    virtual const char* argName() const { return "ArgClose"; }
};

class TScreenBaseInterface {
public:
    virtual ~TScreenBaseInterface() = default;
    virtual void setArchive(QKRArchive* archive) = 0;
    virtual bool open(ArgOpen* arg) = 0;
    virtual bool close(ArgClose* arg) = 0;
    virtual void dismiss() = 0;
    virtual void update() = 0;
    virtual void draw() = 0;
    virtual bool isFinish() = 0;
    virtual void doSetup(QKRArchive* archive) = 0;
    virtual void doOpen(ArgOpen* arg) = 0;
    virtual void doClose(ArgClose* arg) = 0;
    virtual void doDismiss() = 0;
    virtual void doEnterWait() = 0;
    virtual bool doUpdateOpening() = 0;
    virtual bool doUpdateWaiting() = 0;
    virtual bool doUpdateClosing() = 0;
    virtual void doDraw() = 0;
    virtual const char* screenName() const = 0;
};

class TScreenBase : public TScreenBaseInterface {
public:
    enum State : std::uint32_t { kIdle = 0, kOpening = 1, kWaiting = 2, kClosing = 3 };

    // Keeps the first archive only and builds the screen from it.
    void setArchive(QKRArchive* archive_) override;
    // Refused (false) unless idle.
    bool open(ArgOpen* arg) override;
    // Refused (false) unless waiting.
    bool close(ArgClose* arg) override;
    // Back to idle from any state, without a closing phase.
    void dismiss() override;
    // At most one phase ends per call.
    void update() override;
    void draw() override;
    bool isFinish() override { return state == kIdle; }

    void doSetup(QKRArchive*) override {}
    void doOpen(ArgOpen*) override {}
    void doClose(ArgClose*) override {}
    void doDismiss() override {}
    void doEnterWait() override {}
    bool doUpdateOpening() override { return true; }
    bool doUpdateWaiting() override { return true; }
    bool doUpdateClosing() override { return true; }
    void doDraw() override {}
    const char* screenName() const override { return "NoNameScreen"; }

    bool isOpening() const { return state == kOpening; }
    bool isWaiting() const { return state == kWaiting; }
    bool isClosing() const { return state == kClosing; }
    QKRArchive* getArchive() const { return archive; }
    std::uint32_t getState() const { return state; }

protected:
    QKRArchive* archive = nullptr; // the manager's, not owned
    std::uint32_t state = kIdle;
};

// Seconds as a count of game-tick frames of the running frame time
// (truncated), and the animation rate of the running frame time (1 at 60 Hz).
std::uint32_t framesOf(float seconds);
float animRate();

} // namespace qil::Screen
