// The extra resources the PC edition loads on top of the game data (the icons
// of the chosen captain models) live in a heap of their own, and 2D screens
// show them in place of the captains' standard icons.
#pragma once

class QKRHeap;
class Q2DPane;
struct QUTImageHeader;

// Makes the 8 MiB extra heap inside the main heap on the first call, and
// leaves the main heap current; later calls do nothing. A main heap without
// room for the whole heap gets none (a later call tries again).
void createExtraResourceHeap();
// The extra heap, or null before the first call.
QKRHeap* getExtraResourceHeap();

// Whether two texture images show the same picture: same format and size and
// the same image bytes, whichever byte order each header is in.
bool isSameTextureImage(const QUTImageHeader* a, const QUTImageHeader* b);

// The standard icons of the first and second captain, as the icon code
// keeps them (either may be null).
void setKnownCaptainIcons(const QUTImageHeader* first, const QUTImageHeader* second);

// Every picture below `pane` (depth first) whose first texture shows a
// standard icon gets the replacement for it; a null replacement changes
// nothing.
void swapPictureTextures(Q2DPane* pane, const QUTImageHeader* replacement1, const QUTImageHeader* replacement2);

// Back to the state before the first call (tests only): no extra heap, no
// known icons. The heap itself is left to its parent.
void resetPictureTextureSwap();
