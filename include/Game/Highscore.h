// The score order of the challenge records: whether a new score beats a
// stored one.
#pragma once

#include <cstdint>

namespace Game {

class Highscore {
public:
    virtual ~Highscore() = default;
    // Greater is better.
    virtual bool isBetter(int32_t newScore, int32_t storedScore) const { return newScore > storedScore; }
};

class Lowscore : public Highscore {
public:
    // Smaller is better.
    bool isBetter(int32_t newScore, int32_t storedScore) const override { return newScore < storedScore; }
};

} // namespace Game
