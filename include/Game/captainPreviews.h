// What the players see of their captain model choice outside play: a small
// turning 3D preview of a model-table entry drawn into a rectangle of the
// settings overlay, and the selection screens' stock captain icons replaced
// by the icons of the chosen entries. Both load from the game's own archives
// into the extra resource heap (Game/pictureTextureSwap.h), so nothing they
// keep goes with a section's heap.
//
// Units: rectangles in pixels of the caller's screen (the settings layout,
// 640 x 480 unless its layout says otherwise); the model table's entries
// 0-8 (Game/hooks/modes.h).
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRHeap.h"

class Q2DPane;
struct QUTImageHeader;

enum class PreviewTurn { Still, Turning };

// Makes the mod heap when there is none; one line when there is no room.
void createModHeap();
// What a user of the mod heap forgets when a mod heap made in a section's
// heap goes with it (each function once; four at most).
void forgetWithModHeap(void (*forget)());
// The mod heap (made on first need) current while the scope lives, and the
// thread's heap choice as it was after.
class ModHeapScope {
public:
    ModHeapScope();
    // False when no mod heap could be made: nothing is to be loaded.
    bool ready() const;

private:
    QKRThreadHeapScope mScope;
};

// On the first call loads the preview resources (one attempt); false while
// they are missing, else clears the depth buffer for the pass and true.
bool prepareModelPreviews();
// One preview after `prepareModelPreviews` answered true. An entry below 0
// shows entry 1; one above 8 draws nothing, as does an empty rectangle or
// screen. `tint` is null or three colour factors.
void drawModelPreview(int entry, int x, int y, int width, int height, int screenWidth, int screenHeight,
                      PreviewTurn turning, const float* tint);
// Back to the whole 640 x 480 logical screen.
void endModelPreviews();

// Loads the icons on the first call; with a screen, every picture showing
// the first or second captain's stock icon takes the icon of the entry that
// player chose (`captains_model_choice`). Nothing when the stock icons are
// missing.
void applyCaptainIcons(Q2DPane* screen);

// The preview's geometry and choices, apart from the drawing.
namespace captain_preview {

inline constexpr int kEntries = 9;
inline constexpr int kNoEntry = -1;

// The table entry a request draws, or kNoEntry.
int drawnEntry(int entry);

struct Box {
    float x, y, width, height;
};
// The 4:3 box the model is drawn into: it covers the rectangle and shares
// its centre, so the picture keeps its proportions and the scissor cuts it
// to the rectangle.
Box classicBox(float x, float y, float width, float height);

struct ScreenPart {
    float x0, y0, x1, y1; // normalised to the screen, y from its bottom
};
// The box as a part of the screen; on a display wider than 4:3 the screen's
// 4:3 picture sits in the middle, so the horizontal edges move in with it.
ScreenPart screenPart(const Box& box, float screenWidth, float screenHeight, float displayAspect);

struct Scissor {
    std::uint32_t x, y, width, height; // in the 640 x 480 logical viewport
};
Scissor scissorInBox(const Box& box, float x, float y, float width, float height);

// The camera's distance from the model for a rectangle of that aspect
// (width / height) and height in pixels: a wider rectangle stands further
// back, a low one (under 121 pixels) closer.
float cameraDistance(float aspect, int height);

// The turn about the upright axis at the running time.
float turnAngle(PreviewTurn turning, double seconds);

// The icon replacement itself, over icons already read: `icons` holds the
// nine entries' images (any may be null); entries 0 and 1 are the stock
// icons. Nothing without both stock icons.
void replaceCaptainIcons(Q2DPane* screen, const QUTImageHeader* const icons[kEntries], int firstChoice,
                         int secondChoice);

// Back to the state before the first call (tests only): the previews', the
// icons'.
void reset();
void resetIcons();

} // namespace captain_preview
