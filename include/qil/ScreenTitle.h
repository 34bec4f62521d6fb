// The three small screens of the title: the press-start prompt (four
// animated variants, one picked at random each time the last one ended),
// the backdrop that darkens the 3D scene behind the menu (up to half
// transparency), and the maker's logo shown for as long as the title runs.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"
#include "qil/2DCallBack.h"
#include "qil/ScreenBase.h"

class QUTGamePad;

namespace qil::Screen {

// The layout flags of every front-end layout.
inline constexpr std::uint32_t kFrontEndLayoutFlags = 0x1100000;

// Draws a layout screen through the system's 2D perspective context.
void drawInPerspective(Z2DScreen::Mgr& screen);
// A new layout screen from the archive's layout file; a file the archive
// lacks stops the program naming it.
Z2DScreen::Mgr_tuning* loadLayout(QKRArchive* archive, const char* name);

class ArgOpenTMBack : public ArgOpen {
public:
    explicit ArgOpenTMBack(float seconds_) : seconds(seconds_) {}
    float seconds;
};

class ArgCloseTMBack : public ArgClose {
public:
    explicit ArgCloseTMBack(bool flag_) : flag(flag_) {}
    bool flag;
};

class TPressStart : public TScreenBase {
public:
    static constexpr int kVariants = 4;

    ~TPressStart() override;
    void setController(QUTGamePad* pad_) { pad = pad_; }
    void setKeysAccepted(bool on) { keysAccepted = on; }
    int getVariant() const { return variant; }

    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    bool doUpdateWaiting() override;
    void doClose(ArgClose* arg) override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TPressStart"; }

    QUTGamePad* pad = nullptr;
    bool keysAccepted = false;
    int variant = 0;
    Z2DScreen::Mgr_tuning* screens[kVariants] = {};
    std::uint32_t fadeCount = 0;
    std::uint32_t fadeTotal = 0;
    E2DCallBack_AnmBase moves[kVariants];   // ".bck"
    E2DCallBack_AnmBase colours[kVariants]; // ".bpk"
    E2DCallBack_CalcAnimation steps[kVariants];

private:
    void selectVariant();
};

class TTMBack : public TScreenBase {
public:
    static constexpr float kHalfAlpha = 128.0f;

    ~TTMBack() override;
    void doSetup(QKRArchive* archive) override;
    void doOpen(ArgOpen* arg) override;
    bool doUpdateOpening() override;
    bool doUpdateWaiting() override;
    void doClose(ArgClose* arg) override;
    bool doUpdateClosing() override;
    void doDraw() override;
    const char* screenName() const override { return "TTMBack"; }

    Z2DScreen::Mgr_tuning* screen = nullptr;
    std::uint32_t fadeCount = 0;
    std::uint32_t fadeTotal = 0;
};

class TVelmoraLogo : public TScreenBase {
public:
    ~TVelmoraLogo() override;
    void doSetup(QKRArchive* archive) override;
    bool doUpdateWaiting() override;
    void doDraw() override;
    const char* screenName() const override { return "TVelmoraLogo"; }

    Z2DScreen::Mgr_tuning* screen = nullptr;
};

} // namespace qil::Screen
