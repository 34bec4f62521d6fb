// What one area's encyclopedia world looks like and where every entry stands:
// the sky and glow colours of the four periods of the day, ten named
// appearance positions, and per creature kind and per treasure entry its
// position, placement and camera. The tree reads itself from the area's
// "setting.ini" (text mode); the viewer reads it while it places specimens,
// drives its camera and draws.
#pragma once

#include <cstdint>

#include "CNode.h"
#include "Color4.h"
#include "Game/IllustratedBook/ZukanView.h"
#include "Parameters.h"

class QKRArchive;
class Stream;

namespace Game {

struct PelletConfig;

namespace IllustratedBook {

// The named appearance positions of an area.
constexpr int kPositionCount = 10;
constexpr int kPositionNameLength = 32;

// The sky and glow colours of the four periods (0 night, 1 morning, 2 day,
// 3 evening) and the current colours blended from them each frame.
class ColorSetting : public CNode {
public:
    struct Sky {
        Color4 top;
        Color4 bottom;
    };

    ColorSetting();
    // Twelve colours of four byte tokens; false when the file ends first
    // (the colours read so far are kept).
    virtual bool read(Stream& stream);
    // From the game system's day clock; the defaults of period 0 without one.
    void update();
    // A period above 3 stops the game ("Illegal slot.\n").
    void update(int period, float fraction);

    Sky sky[4];
    Color4 spare[2];
    Color4 glow[4];
    Color4 spareGlow;
    Color4 skyTop, skyBottom, glowNow; // written by update
};

// One named appearance position.
class PositionParms : public CNode {
public:
    PositionParms();
    // The name token (cut at 32 characters), then the block.
    virtual bool read(Stream& stream);

    struct Set : Parameters {
        Set();
        Parm<float> x, y, z; // f000 f001 f002
    };
    char nameText[kPositionNameLength + 1];
    Set parms;
};

class PositionParmsList : public CNode {
public:
    PositionParmsList();
    virtual bool read(Stream& stream);
    PositionParms positions[kPositionCount];
};

// The camera of one entry (no node: read is its only virtual operation).
class CameraParms : public Parameters {
public:
    CameraParms();
    virtual ~CameraParms() = default;
    virtual bool read(Stream& stream) { return readChecked(stream); }

    Parm<float> radius;     // f000
    Parm<float> height;     // f001
    Parm<float> heightMin;  // f002
    Parm<float> heightMax;  // f003
    Parm<float> offsetX;    // f004
    Parm<float> offsetY;    // f005
    Parm<float> offsetZ;    // f006
    Parm<float> fovInitial; // f009
    Parm<float> fovMin;     // f007
    Parm<float> fovMax;     // f008
    Parm<float> angle;      // f010, degrees
};

// What creature and treasure entries share: the position index and the
// camera. The position index reads as a byte; above 9 it means position 0.
class EntryBase : public CNode {
public:
    // The position index in use; an index above 9 is rewritten to 0 first.
    int usePositionIndex() {
        if (positionIndex >= kPositionCount) positionIndex = 0;
        return positionIndex;
    }
    const PositionParms& position();

    uint8_t positionIndex = 0;
    CameraParms camera;
    PositionParmsList* positions = nullptr;
};

inline const PositionParms& EntryBase::position() { return positions->positions[usePositionIndex()]; }

class EnemyParms : public EntryBase {
public:
    EnemyParms();
    // Position index, placement block, camera block.
    virtual bool read(Stream& stream);
    // The distance kept between creatures: the size, or 35 when it is 0.
    float spacing() const { return parms.size.value == 0.0f ? 35.0f : parms.size.value; }
    // The count as the placement takes it (8 bits).
    int count() const { return uint8_t(parms.count.value); }

    struct Set : Parameters {
        Set();
        Parm<float> size;  // f001
        Parm<float> range; // f000
        Parm<int> count;   // i000
    };
    Set parms;
};

class ItemParms : public EntryBase {
public:
    ItemParms();
    virtual bool read(Stream& stream);

    struct Set : Parameters {
        Set();
        Parm<float> x, y, z; // f000 f001 f002: offsets
    };
    Set parms;
    int entryIndex = 0;
};

class EnemyModeParms : public CNode {
public:
    EnemyModeParms();
    // N, then N entries for kinds 0..N-1. Entries past the 102nd are read
    // into a scratch entry and dropped, so the treasure entries after them
    // stay where the file has them.
    virtual bool read(Stream& stream);
    EnemyParms entries[kCreatureKindCount];
};

class ItemModeParms : public CNode {
public:
    ItemModeParms();
    ~ItemModeParms() override;
    ItemModeParms(const ItemModeParms&) = delete;
    ItemModeParms& operator=(const ItemModeParms&) = delete;
    // One entry per treasure entry; the file gives no count.
    virtual bool read(Stream& stream);
    ItemParms* entries = nullptr;
    int count = 0;
};

class Parms : public CNode {
public:
    Parms();
    ~Parms() override;
    Parms(const Parms&) = delete;
    Parms& operator=(const Parms&) = delete;

    // The archive's "setting.ini"; a null archive or a missing file stops
    // the game.
    void readSettingFile(QKRArchive* archive);
    // The whole file; false (one log line) when it ended before the last
    // entry: what it gave is kept, the rest stay at their defaults.
    virtual bool read(Stream& stream);

    ColorSetting colours;
    PositionParmsList positions;
    EnemyModeParms creatures;
    ItemModeParms treasures;
};

} // namespace IllustratedBook
} // namespace Game
