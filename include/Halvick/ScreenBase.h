// What the count-down, warning, game-over, hi-score, selection and
// encyclopedia screens share (unit hvkUtil): the screen object with its
// half-second fades and its own test record, the scene that holds one main
// object, and the pane-tag table that turns a list index into the tag of
// its numbered pane.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"

class Graphics;
class Q2DPane;
class Q2DScreen;
struct GXColor;

namespace Halvick {

// The pane of the tag; a layout without it stops the program naming the
// unit.
Q2DPane* requirePane(Q2DScreen* screen, std::uint64_t tag, const char* source);
// An alpha computed in floats as a byte, clamped to 0-255.
std::uint8_t alphaByte(float alpha);
// A count as a counter shows it: a negative one (an empty record) as 0.
std::uint32_t shownCount(std::int32_t value);
// A box of one colour over the 640 x 480 screen, drawn with alpha writes
// off so the frame's destination alpha stays as the screens left it (the
// select's veil, the screens' fades).
void drawScreenBox(Graphics& gfx, const GXColor& colour);

// A screen object of the family. It fades in over `fadeTime` seconds after
// `start` and out over the same time after its end; its own active step
// runs during both fades, so a screen keeps animating while it fades.
//
// An object whose scene holds a display member of another kind reads a
// default record of its own instead and is in test mode: it shows test
// values and never ends its scene on its own. The mode belongs to the
// object and is decided in `doCreate`, so one screen opened without its
// member leaves the next screen as it should be.
class TTestBase : public ::Screen::ObjBase {
public:
    // The longest name of the family is "challengeEndCount1p".
    static constexpr std::size_t kNameRoom = 24;
    static constexpr float kFadeSeconds = 0.5f;

    explicit TTestBase(const char* objName);

    float fadeTimer = 0.0f;
    float fadeTime = kFadeSeconds;
    float fadeAlpha = 0.0f;
    std::uint8_t fadeAlphaByte = 0;
    bool opened = false;
    bool testMode = false;

protected:
    enum class Fade : std::uint8_t { In, Out };

    bool doStart(const ::Screen::StartSceneArg*) override;
    bool doEnd(const ::Screen::EndSceneArg*) override;
    bool doFadeIn() override { return fadeStep(Fade::In); }
    void doFadeInDone() override { opened = true; }
    void doActiveDone() override { fadeTimer = 0.0f; }
    bool doFadeOut() override { return fadeStep(Fade::Out); }

    // One frame of the fade; true once the fade time is reached.
    bool fadeStep(Fade way);

private:
    char nameRoom[kNameRoom] = {};
};

// A scene of the family: its objects are made on the scene heap once the
// archive is loaded, the first one made is the main one.
class THIOScene : public ::Screen::SceneBase {
public:
    std::uint32_t getOwnerID() override { return ::Screen::ownerTag("HVHV"); }

    ::Screen::ObjBase* mainObj = nullptr;

protected:
    // Registers the object (created from the archive) and keeps the first.
    void addObj(::Screen::ObjBase* obj, QKRArchive* archive);
};

// Turns a list index into the tag of its numbered pane: each place's offset
// is the difference between the tag with '1' in that place and the base
// tag, so the tag of number n is the base plus n's decimal digits times the
// offsets (units in place 0).
class TTagTable {
public:
    static constexpr int kMaxPlaces = 8;

    void init(const std::uint64_t* tags, std::uint64_t baseTag, int count);
    // The same into buffers the caller owns (`count` entries each).
    void initWithBuffers(const std::uint64_t* tags, std::uint64_t baseTag, int count, std::uint64_t* offsetBuffer,
                         int* digitBuffer);
    // The tag of number index + 1 (index -1 gives the base tag). A number
    // with more digits than places stops the program.
    std::uint64_t getTag(int index);

    std::uint64_t* placeOffsets = nullptr;
    int* digits = nullptr;
    std::uint64_t baseTag = 0;
    int placeCount = 0;

private:
    std::uint64_t ownOffsets[kMaxPlaces] = {};
    int ownDigits[kMaxPlaces] = {};
};

} // namespace Halvick
