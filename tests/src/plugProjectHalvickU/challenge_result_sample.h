// A cleared stage's result record for the challenge result's tests: money
// 120, creatures 30, time bonus 45, total 195, over a three-rank table the
// test gives (the total enters between its first and second scores when
// they lie either side of it).
#pragma once

#include <cstdint>

#include "Game/Sections/VsGameStates.h"

namespace zbtest {

struct SampleChallengeResult {
    SampleChallengeResult(std::int32_t first, std::int32_t second, std::int32_t third) : scores{first, second, third} {
        using Record = Game::VsGame::ChallengeResult;
        record.flags = Record::kOnePlayer | Record::kCleared;
        record.pointsScore = 120;
        record.zibbiScore = 30;
        record.timeLeft = 45;
        record.total = 195;
        record.scoreTable = Game::Highscore(scores, 3);
    }
    std::int32_t scores[3];
    Game::VsGame::ChallengeResult record;
};

} // namespace zbtest
