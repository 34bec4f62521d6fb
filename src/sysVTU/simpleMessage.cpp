/*
 * Draws a message by group and index through a processor that create makes only when the message
 * manager and its reference exist; without one, draw does nothing. Two free functions read such a
 * pair from a tag, packed or as text.
 */
#include "SimpleMessage.h"

#include <cstdio>

#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "Z2QME/messageObj.h"

namespace {

// Appends the character to the number when it is a digit.
void appendDigit(uint16_t& value, char c) {
    if (c >= '0' && c <= '9') value = uint16_t(value * 10 + (c - '0'));
}

// Position 0 is the top byte, shifted down by 56; position 7 is the lowest.
char tagChar(uint64_t tag, int position) { return char(tag >> (56 - 8 * position)); }

} // namespace

void SimpleMessage::init() {}

void SimpleMessage::create() {
    Z2QME::Mgr* manager = Z2QME::mgr;
    if (!manager || !manager->reference) {
        std::printf("[PC Port] Boot: SimpleMessage skipped (Z2QME not ready)\n");
        std::fflush(stdout);
        return;
    }
    processor = new Z2QME::TRenderingProcessor(manager->reference);
    processor->setFont(manager->font);
    processor->drawFont = manager->font;
}

void SimpleMessage::draw(Graphics&, uint16_t group, uint16_t index) {
    if (!processor) return;
    processor->drawMessage(group, index);
}

// Bytes 0 and 5 are not read.
void splitMessageTag(uint64_t tag, uint16_t& group, uint16_t& index) {
    group = 0;
    index = 0;
    for (int i = 1; i <= 4; ++i) appendDigit(group, tagChar(tag, i));
    for (int i = 6; i <= 7; ++i) appendDigit(index, tagChar(tag, i));
}

// Text starts one place earlier than the packed tag: "0012_34" gives group 12 and index 34.
void splitMessageTagString(const char* tag, uint16_t& group, uint16_t& index) {
    group = 0;
    index = 0;
    if (!tag) return;
    for (int i = 0; i < 7 && tag[i] != 0; ++i) {
        if (i < 4) appendDigit(group, tag[i]);
        if (i >= 5) appendDigit(index, tag[i]);
    }
}
