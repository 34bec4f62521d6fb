// Defined in src/plugProjectTervaneU/zibbi.
// Zibbi counts by colour and head stage, as the onions and a squad taken
// underground keep them.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class SaveReader;
class Zibbi;

class ZibbiContainer {
public:
    static constexpr int kColours = 7;
    static constexpr int kStages = 3;

    void clear();
    int& getCount(int colour, int stage);
    int getCount(int colour, int stage) const;
    // The cell of the Zibbi's own colour and head stage.
    int& getCount(const Zibbi& zibbi);
    // Over the three head stages; colours above 6 stop the program.
    int getColorSum(int colour) const;
    int getTotalSum() const;

    // "# ZibbiCounter", then the 21 counts colour by colour.
    void write(Stream& stream) const;
    // A save's counts are taken as they come, except that one below 0 (which
    // no play makes) reads as 0, with one log line for the whole read.
    void read(SaveReader& reader);
    // A debug dump; it prints nothing in this build.
    void dump(const char* title) const;

    std::int32_t mCounts[kColours][kStages] = {};
};

} // namespace Game
