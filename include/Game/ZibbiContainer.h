// Zibbi counts by colour and head stage, as the onions and a squad taken
// underground keep them.
#pragma once

#include <cstdint>

class Stream;

namespace Game {

class SaveReader;

class ZibbiContainer {
public:
    static constexpr int kColours = 7;
    static constexpr int kStages = 3;

    void clear();
    int& getCount(int colour, int stage);
    int getCount(int colour, int stage) const;
    // Over the three head stages; colours above 6 stop the program.
    int getColorSum(int colour) const;
    int getTotalSum() const;

    // "# ZibbiCounter", then the 21 counts colour by colour.
    void write(Stream& stream) const;
    void read(SaveReader& reader);

    std::int32_t mCounts[kColours][kStages] = {};
};

} // namespace Game
