// The challenge records' tables: the scores best first (-1 marks an empty
// entry), and the score order that says whether a new score beats a stored
// one.
#pragma once

#include <cstdint>

namespace Game {

class Highscore {
public:
    Highscore() = default;
    Highscore(int32_t* scores_, int32_t count_) : scores(scores_), count(count_) {}
    virtual ~Highscore() = default;
    // Greater is better.
    virtual bool isBetter(int32_t newScore, int32_t storedScore) const { return newScore > storedScore; }

    // Enters the score at the first empty entry or before the first stored
    // score it beats, the entries from there moving one place down (the last
    // falls off); its rank, or -1 when it beats none of a full table (which
    // then stays as it was). An equal score ranks after the stored one.
    int insertScore(int32_t score) {
        for (int32_t i = 0; i < count; ++i) {
            if (scores[i] != -1 && !isBetter(score, scores[i])) continue;
            for (int32_t j = count - 1; j > i; --j) scores[j] = scores[j - 1];
            scores[i] = score;
            return i;
        }
        return -1;
    }

    int32_t* scores = nullptr;
    int32_t count = 0;
};

class Lowscore : public Highscore {
public:
    using Highscore::Highscore;
    // Smaller is better.
    bool isBetter(int32_t newScore, int32_t storedScore) const override { return newScore < storedScore; }
};

} // namespace Game
