// Read most in src/plugProjectTervaneU/playdata.
// The challenge records' tables: the scores best first (-1 marks an empty
// place), the score order that says whether a new score beats a stored one,
// and the table's form in the common save data (its places in order).
// Construction and the ranked read (`getScore`) are the challenge screens'.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class Highscore {
public:
    Highscore() = default;
    Highscore(int32_t* scores_, int32_t count_) : scores(scores_), count(count_) {}
    virtual ~Highscore() = default;
    // Greater is better.
    virtual bool isBetter(int32_t newScore, int32_t storedScore) const { return newScore > storedScore; }

    // Enters the score at the first empty place or before the first stored
    // score it beats, the entries from there moving one place down (the last
    // falls off); its place, or -1 when it beats none of a full table (which
    // then stays as it was). An equal score ranks after the stored one. A
    // score of -1 (nothing) takes the first empty place and changes nothing.
    int entryScore(int32_t score);
    // Whether a ranks above b, an empty place (-1) ranking last.
    bool compare(int32_t a, int32_t b) const;
    // The table's places in order, in the stream's integer form. A read
    // stops (false) where the stream runs out, the places read so far kept;
    // a table without places stops the program.
    bool read(Stream& stream);
    void write(Stream& stream) const;
    // Every place empty.
    void clear();
    // The score at a rank (-1 empty); a rank outside the table stops the
    // program.
    int32_t getScore(int rank) const;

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
