// The section draw passes' debug logs (see sectionDrawLogs.cpp).
#pragma once

#include <cstdint>

class Viewport;

namespace Game {

// The three onions' animation state, for the frame counted `frame`.
void logOnyonsForFrame(uint32_t frame);
// One line per captain while a cutscene plays, up to the run's limit.
void logNaviMatrices(const Viewport& viewport);
// Both switches unread, the traces and the line count cleared.
void resetDrawLogsForTest();

} // namespace Game
