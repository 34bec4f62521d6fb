// The enemy kinds by name, as the cave definitions name them. Only the
// look-ups of the enemy-info table are here so far.
#pragma once

#include <cstdint>

namespace Game {

// One record of the enemy-info table.
struct EnemyInfo {
    const char* mName;
    uint8_t mId;
    uint16_t mFlags; // bit value 4: nameable in cave definitions
};

class GeneralEnemyMgr {
public:
    static constexpr int kFlagCaveName = 4;
    static constexpr int kMaxSpecies = 128;

    // Case-insensitive, among the records with a bit of the mask; -1 when no
    // record has that name.
    static int getEnemyID(const char* name, int mask);
    // The kind's name among the records with a bit of the mask; null when none.
    static const char* getEnemyName(int id, int mask);
    // Case-sensitive, over every record.
    static bool isEnemyInfoName(const char* name);

    // The table the look-ups read; null puts the built-in one back.
    static void setEnemyInfoTable(const EnemyInfo* table, int count);

    // The species managers, as far as membership is asked of them: each
    // names its objects by index.
    struct SpeciesMgr {
        virtual ~SpeciesMgr() = default;
        virtual int objectCount() = 0;
        virtual const void* objectAt(int index) = 0;
    };
    SpeciesMgr* species[kMaxSpecies] = {};
    int speciesCount = 0;
};

// The section's enemy manager; none until the enemy framework makes one.
extern GeneralEnemyMgr* generalEnemyMgr;

} // namespace Game
