// Fake of include/qil/hooks/settings.h: the New Game screen's answer is what
// a test sets; opens are counted.
#pragma once

namespace zbtest::fake::qil {

struct NewGame {
    int opens = 0;
    int result = 1;
    bool hard = false;
};
NewGame& newGame();

} // namespace zbtest::fake::qil
