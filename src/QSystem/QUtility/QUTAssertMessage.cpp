/*
 * Holds a single two-line message in file-wide state and draws it over a set number of frameStep
 * calls; a new set replaces it.
 */
#include "QSystem/QUtility/QUTAssertMessage.h"

#include <cstdio>

#include "QSystem/QUtility/QUTFrameBufferPrinter.h"

namespace {

struct AssertMessageState {
    int life = 0;
    char lines[2][QUTAssertMessage::kLineChars] = {};
};
AssertMessageState g_message;

// Top left, clear of the consoles' usual place.
constexpr int kLeft = 16;
constexpr int kTop = 16;
constexpr int kLineGap = 10;

} // namespace

void QUTAssertMessage::set(const char* first, const char* second, int frames) {
    // The text is copied, cut to kLineChars - 1 characters, so the caller's string may go away.
    std::snprintf(g_message.lines[0], kLineChars, "%s", first ? first : "");
    std::snprintf(g_message.lines[1], kLineChars, "%s", second ? second : "");
    g_message.life = frames > 0 ? frames : 0;
}

void QUTAssertMessage::clear() { g_message = AssertMessageState{}; }

void QUTAssertMessage::frameStep() {
    if (g_message.life <= 0) return;
    // Counted before the printer check, so the message runs out even while it cannot be drawn.
    --g_message.life;
    QUTFrameBufferPrinter* printer = QUTFrameBufferPrinter::getManager();
    if (!printer || !printer->getFrameBuffer()) return;
    printer->drawString(kLeft, kTop, g_message.lines[0], true);
    printer->drawString(kLeft, kTop + kLineGap, g_message.lines[1], true);
}

int QUTAssertMessage::getLife() { return g_message.life; }
// The mask keeps the index to 0 or 1.
const char* QUTAssertMessage::getLine(int index) { return g_message.lines[index & 1]; }
