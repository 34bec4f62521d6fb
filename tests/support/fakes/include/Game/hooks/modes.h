// Fake of include/Game/hooks/modes.h: the record keys a test holds down and
// what the captain's frame handed the modes.
#pragma once

namespace zbtest::fake::game {

struct RecordKeys {
    bool ctrlDigit[10] = {}; // went down this frame, per digit
    bool f6 = false;         // held
    int hudToggles = 0;
    int actingPlayer = -1;
};
RecordKeys& recordKeys();

} // namespace zbtest::fake::game
