// Defined in src/plugProjectTervaneU/pellets.
// The description of one kind of carried object (its files, size, carrying
// numbers, dynamics, burial and texts), and the list of them that one config
// text of the pellet list holds.
//
// A config text is a count followed by that many tagged blocks ("name
// number1 radius 12.0 ... end"). The values are kept as plain members, so a
// list can be copied and filled by hand; `TParms` is the tagged set the
// reader fills and hands over. The values a pellet reads itself are its
// `PelletParms` part, which every pellet of the config shares.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Game/Pellets/PelletParms.h"
#include "TagParameters.h"
#include "Vector3.h"

class Stream;

namespace Game {

struct PelletConfig : PelletParms {
    PelletConfig() {
        depthCurve[0] = 10.0f;
        depthCurve[1] = 20.0f;
        depthCurve[2] = 30.0f;
        depthCurve[3] = 40.0f;
    }

    // Indirect modes ("indirect"): how the model's indirect textures are made.
    enum IndirectMode : uint8_t { kIndirectNone = 0, kIndirectUse = 1, kIndirectYes = 2 };
    // "code" bits.
    static constexpr uint16_t kCodeShadowWhileLifted = 0x1;
    static constexpr uint16_t kCodeModelMaterialMode = 0x2;

    // The tagged set of one block, in key order; the defaults are the
    // record's. Keys a block leaves out that have no default read as 0 or
    // "" (see PelletConfig::read).
    struct TParms : TagParameters {
        TParms();
        // The strings read are copied out; the set frees its own.
        ~TParms();
        TParms(const TParms&) = delete;
        TParms& operator=(const TParms&) = delete;

        StringTagParm name, archive, txtArchive, bmd, animMgr, collTree;
        PrimTagParm<float> radius, pRadius, height, inertiaScaling;
        StringTagParm particleType;
        PrimTagParm<int> numParticles;
        PrimTagParm<float> particleSize, friction;
        PrimTagParm<int> min, max, zibbiCountMax, zibbiCountMin;
        StringTagParm dynamics;
        PrimTagParm<int> money;
        StringTagParm unique, indirect;
        PrimTagParm<int> numPMotions;
        PrimTagParm<float> depth, depthMax, depthA, depthB, depthC, depthD;
        PrimTagParm<Vector3f> offset;
        PrimTagParm<unsigned long long> message;
        PrimTagParm<unsigned short> code, dictionary;
    };

    // One tagged block up to "end"; the index is the caller's.
    void read(Stream& stream);

    bool isUnique() const { return unique == "yes"; }
    bool isNull(const std::string& file) const { return file == "null"; }

    std::string name;
    std::string archive;
    std::string txtArchive;
    std::string bmd;
    std::string animMgr;
    std::string collTree;
    // radius .. depth_d: the PelletParms part ("depth_a" to "depth_d" are
    // its depth curve).
    float particleSize = 0.0f;
    int money = 0;
    std::string unique = "no";
    std::string indirect = "no";
    Vector3f offset{0.0f, 0.0f, 0.0f};
    uint64_t message = 0;
    uint16_t dictionary = 0; // encyclopedia number, 1-based; 0 none

    int16_t index = -1; // place in its list; -1 until read
    uint8_t indirectMode = kIndirectNone;
};

struct PelletConfigList {
    // The count, then that many blocks. A negative count gives an empty
    // list with a log line.
    void read(Stream& stream);

    // The config at `index`; stops the program unless 0 <= index < count.
    PelletConfig* getPelletConfig(int index);
    // The config of exactly this name; null when none.
    PelletConfig* getPelletConfig(const char* name);
    // The first config whose name begins with `name`, so list order
    // decides between "number1" and "number10"; null when none.
    PelletConfig* getPelletConfigByName(const char* name);
    // The config whose dictionary number is n + 1; null when none.
    PelletConfig* getPelletConfigByDictionary(int n);

    int count = 0;
    std::vector<PelletConfig> configs;
};

} // namespace Game
