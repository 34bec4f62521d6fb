// Two pane callbacks of the HUD and menus: a pane that hangs from its anchor
// and swings like a damped pendulum when its screen moves, and a picture
// drawn again after its whole screen, in full-screen coordinates, so that it
// keeps its place and size when the screen is scaled and, on a wide display,
// is not squeezed into the centred 4:3 area.
#pragma once

#include <cstdint>

#include "Z2DScreen/Z2DScreen.h"

class Q2DPicture;

namespace dr::Screen {

class CallBack_Furiko : public Z2DScreen::CallBackNode {
public:
    static constexpr float kLength = 230.0f;
    static constexpr float kGravity = 57.5f;
    static constexpr float kDamping = 0.43f;

    // Stops the program without a pane.
    void init(Q2DPane* pane_);
    void setParam(float length_, float damping_, float gravity_);
    // Back at rest: the next draw hangs the bob straight below the pivot.
    void stop();

    // One spring step, only after a draw found the pivot.
    void update() override;
    // Takes the pivot from the pane's drawn box.
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    Q2DPane* swinging = nullptr;
    bool ready = false;
    bool resetRequest = true;
    float pivotX = 0.0f, pivotY = 0.0f;
    float length = kLength;
    float gravity = kGravity;
    float damping = kDamping;
    float bobX = 0.0f, bobY = 0.0f;
    float velocityX = 0.0f, velocityY = 0.0f;
    float angle = 0.0f; // degrees

private:
    void findPivot();
};

// Swings the pane of the tag (the program stops without it); the callback is
// also kept in the pane's user field.
CallBack_Furiko* setCallBack_Furiko(Z2DScreen::Mgr* screen, std::uint64_t tag);
// Every pane 'furiko00' to 'furiko99' the screen has.
void setCallBack_FurikoAll(Z2DScreen::Mgr* screen);
CallBack_Furiko* getCallBack_Furiko(Z2DScreen::Mgr* screen, std::uint64_t tag);

class CallBack_DrawAfter : public Z2DScreen::CallBackNode {
public:
    void draw(Graphics& graphics, Q2DGrafContext& context) override;

    Q2DPicture* source = nullptr;
    Q2DPicture* copy = nullptr;
    bool enabled = true;
};

// Hides the picture of the tag (the program stops without it) and draws its
// copy ('drDAcopy') after the screen.
CallBack_DrawAfter* setCallBack_DrawAfter(Z2DScreen::Mgr* screen, std::uint64_t tag);
// A parentless copy of the picture at (0, 0) with its size, first texture,
// colours, alpha and texture coordinates, placed by its top left corner.
Q2DPicture* copyPictureAtOrigin(const Q2DPicture* picture, std::uint64_t tag);

} // namespace dr::Screen
