// One message of the game's message table drawn outside the screen framework
// (the boot screens and the 2D library use it), and the two numbers of a
// message tag.
#pragma once

#include <cstdint>

class Graphics;

namespace Z2QME {
class TRenderingProcessor;
}

class SimpleMessage {
public:
    void init();
    // Makes the rendering processor when the message manager has its
    // messages; otherwise prints "[PC Port] Boot: SimpleMessage skipped
    // (Z2QME not ready)" and stays without one.
    void create();
    // Draws message (group, index); nothing without a processor.
    void draw(Graphics& gfx, uint16_t group, uint16_t index);

    Z2QME::TRenderingProcessor* processor = nullptr;
};

// A message tag is digits, a separator and digits ("0123_45": group 123,
// index 45); non-digits among them are skipped.
// The 64-bit form: eight characters, the first in the most significant byte;
// characters 1 to 4 give the group and 6 and 7 the index.
void splitMessageTag(uint64_t tag, uint16_t& group, uint16_t& index);
// The string form: characters 0 to 3 give the group and 5 and 6 the index;
// the reading stops at the string's end, so a short tag gives what it holds.
void splitMessageTagString(const char* tag, uint16_t& group, uint16_t& index);
