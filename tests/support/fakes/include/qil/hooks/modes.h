// Fake of include/qil/hooks/modes.h: slot flags a test sets, and the last
// run request.
#pragma once

namespace zbtest::fake::qil {

struct Modes {
    unsigned slotFlags[3] = {};
    int requests = 0;
    bool permadeath = false;
    bool hard = false;
};
Modes& modes();

} // namespace zbtest::fake::qil
