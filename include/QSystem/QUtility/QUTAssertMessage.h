// A two-line message drawn straight into the frame buffer for a number of
// frames: how a check that must not stop the game makes itself seen on
// screen. The display runs its frame step once the frame buffer printer
// points at the picture being drawn.
#pragma once

#include <cstdint>

class QUTAssertMessage {
public:
    static constexpr int kLineChars = 96;

    // Shows the two lines (null is an empty line; longer text is cut) for
    // `frames` frame steps.
    static void set(const char* first, const char* second, int frames);
    static void clear();
    // While the message shows: counts its life down by one and prints both
    // lines with the frame buffer printer.
    static void frameStep();
    static int getLife();
    static const char* getLine(int index);
};
