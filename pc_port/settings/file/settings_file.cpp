// The settings file: one table of keys, in the order they are written, with
// each key's field, its rule on reading and its form on writing. Numbers are
// read with from_chars and written with to_chars, so neither depends on the
// process's locale; a value must be wholly a finite number of its kind.
#include "pc_port/settings/file/settings_file.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <system_error>
#include <unistd.h>

#include "pc_port/bramlow_stubs/os/host_heap_flag.h"
#include "pc_port/platform/platform.h"

namespace {

// Reads settings text into a SettingsRecord and writes a record back as text, both driven by the
// table kRows. A line goes from settings_read_text through read_line to store_value, which finds
// the field by its byte offset and applies the row's rule; the numbered binding keys go through
// store_binding instead. settings_format walks the same table in the other direction. The language
// lives outside the record, in g_language, and is looked up by a search of its own. settings_load
// fills in defaults before it reads, and settings_save replaces the old file only once the new
// text is written.
enum class Field : std::uint8_t { I32, Bool, F32, F64 };

// The rules up to LowBits work on a single number and run in int_by_rule or number_by_rule. From
// Language on, the first switch of store_value deals with the value's text itself, and put_value
// does the same for those that are written.
enum class Rule : std::uint8_t {
    Any,        // any integer or number
    Flag,       // any non-zero integer is 1
    Clamp,      // clamped to lo..hi
    RangeElse,  // lo..hi kept, else `otherwise`
    Set,        // one of the listed values, else `otherwise`
    Sign,       // negative 0, positive 1
    Mode,       // 1 stays 1, anything else 0
    LowBits,    // the bits of `lo` kept
    Language,   // read by the language lookup, written as two letters
    DayMinutes, // the older name of dayLength
    Host,       // speedrunLsHost
    PackName,   // texturePack
    RoomKey,    // netRoomKey, which no log line shows
    Vector3,    // gyroBias
    Rotation,   // a glove fit quaternion
};

// A field is reached by its offset and accessed as the type that Field names, so the two must
// match the member's real type. The limits are doubles because they serve integer and
// floating-point rows alike; a double holds each 32-bit integer exactly. The set is a pointer to a
// static list, not owned.
struct Row {
    const char* key;
    Field field;
    std::size_t offset;
    Rule rule;
    double lo = 0.0;
    double hi = 0.0;
    double otherwise = 0.0;
    const std::int32_t* set = nullptr;
    int setCount = 0;
    bool normaliseOnWrite = false; // the read rule is applied on the way out too
    // False for a key that is read but not written: dayMinutes fills dayLength, and the next save
    // writes the value under that key.
    bool written = true;
};

// A number outside the list goes to the row's fallback, not to the nearest step: naviHealthPct =
// 60 becomes 100, not 50 or 75.
constexpr std::int32_t kHealthSteps[] = {25, 50, 75, 100, 150, 200, 300, 500, -1};
constexpr std::int32_t kSpeedSteps[] = {100, 150, 200, 250, 300, 400, 500};
constexpr std::int32_t kCamPadSteps[] = {25, 50, 75, 100, 125, 150, 200};
constexpr std::int32_t kSettingsFileAnisotropySteps[] = {2, 4, 8, 16};
constexpr std::int32_t kOneOrTwo[] = {1, 2};
// Together with its fallback of 1 this leaves coopPlayers two values: 2 stays 2 and any other
// integer becomes 1.
constexpr std::int32_t kTwo[] = {2};

#define SR(member) offsetof(SettingsRecord, member)
// The VR settings are a struct inside the record, so two offsets are added: where vr begins, and
// where the member lies within it.
#define VR(member) (offsetof(SettingsRecord, vr) + offsetof(pcvr::VrSettings, member))

constexpr Row any(const char* k, Field f, std::size_t o) { return {k, f, o, Rule::Any}; }
constexpr Row flag(const char* k, std::size_t o) { return {k, Field::I32, o, Rule::Flag}; }
// For bool members, where flag is for 32-bit ones. A bool listed with flag would be accessed as a
// 32-bit integer, reaching into the bytes beside it.
constexpr Row vflag(const char* k, std::size_t o) { return {k, Field::Bool, o, Rule::Flag}; }
constexpr Row clampI(const char* k, std::size_t o, int lo, int hi) {
    return {k, Field::I32, o, Rule::Clamp, double(lo), double(hi)};
}
// With normalise set the clamp also runs on writing, so a value that left its range in memory does
// not reach the file that way.
constexpr Row clampF(const char* k, std::size_t o, double lo, double hi, bool normalise = false) {
    return {k, Field::F32, o, Rule::Clamp, lo, hi, 0.0, nullptr, 0, normalise};
}
constexpr Row rangeI(const char* k, std::size_t o, int lo, int hi, int otherwise) {
    return {k, Field::I32, o, Rule::RangeElse, double(lo), double(hi), double(otherwise)};
}
constexpr Row rangeF(const char* k, std::size_t o, double lo, double hi, double otherwise) {
    return {k, Field::F32, o, Rule::RangeElse, lo, hi, otherwise};
}
template <std::size_t N>
constexpr Row setI(const char* k, std::size_t o, const std::int32_t (&values)[N], int otherwise,
                   bool normalise = false) {
    // N is deduced from the array, so the count cannot drift from the list.
    return {k, Field::I32, o, Rule::Set, 0.0, 0.0, double(otherwise), values, int(N), normalise};
}
constexpr Row sign(const char* k, std::size_t o) { return {k, Field::I32, o, Rule::Sign}; }
// The rule also runs on writing: a field that holds 2 goes out as 0.
constexpr Row mode(const char* k, std::size_t o) { return {k, Field::I32, o, Rule::Mode, 0, 0, 0, nullptr, 0, true}; }
// The mask travels in lo. With the mask 0x3f a file value of 65 keeps only its lowest bit and
// becomes 1.
constexpr Row bits(const char* k, std::size_t o, int mask) { return {k, Field::I32, o, Rule::LowBits, double(mask)}; }
// The field kind is a filler here, since store_value settles these rules before it looks at the
// kind.
constexpr Row special(const char* k, std::size_t o, Rule r, bool written = true) {
    return {k, Field::I32, o, r, 0, 0, 0, nullptr, 0, false, written};
}

// Every named key in the order of the file.
constexpr Row kRows[] = {
    any("windowWidth", Field::I32, SR(windowWidth)),
    any("windowHeight", Field::I32, SR(windowHeight)),
    any("displayMode", Field::I32, SR(displayMode)),
    clampI("aspectRatioMode", SR(aspectRatioMode), 0, 4),
    any("refreshRate", Field::F64, SR(refreshRate)),
    vflag("vsync", SR(vsync)),
    special("language", 0, Rule::Language),
    rangeF("renderScale", SR(renderScale), 0.25, 4.0, double(0.6666667f)),
    clampI("fpsMode", SR(fpsMode), 0, 3),
    flag("chainActions", SR(chainActions)),
    flag("holdToPluck", SR(holdToPluck)),
    flag("betterPathfinding", SR(betterPathfinding)),
    flag("bluesOnlyWater", SR(bluesOnlyWater)),
    flag("idleCounter", SR(idleCounter)),
    flag("eternalNight", SR(eternalNight)),
    flag("fireflies", SR(fireflies)),
    setI("naviHealthPct", SR(naviHealthPct), kHealthSteps, 100),
    setI("tekiHealthPct", SR(tekiHealthPct), kHealthSteps, 100),
    flag("infiniteDay", SR(infiniteDay)),
    flag("freeCamera", SR(freeCamera)),
    clampI("whistleRadiusPct", SR(whistleRadiusPct), 50, 300),
    clampI("throwSpeedPct", SR(throwSpeedPct), 50, 200),
    flag("throwCancelB", SR(throwCancelB)),
    flag("quickGrab", SR(quickGrab)),
    flag("noTrip", SR(noTrip)),
    flag("onionStep10", SR(onionStep10)),
    flag("instantWhistle", SR(instantWhistle)),
    flag("whistlePluck", SR(whistlePluck)),
    flag("hideKestorText", SR(hideKestorText)),
    flag("carryCounterOrder", SR(carryCounterOrder)),
    flag("skipAllCutscenes", SR(skipAllCutscenes)),
    flag("zibbiInvincible", SR(zibbiInvincible)),
    flag("allFlowers", SR(allFlowers)),
    setI("carrySpeedPct", SR(carrySpeedPct), kSpeedSteps, 100),
    setI("naviSpeedPct", SR(naviSpeedPct), kSpeedSteps, 100),
    flag("unlockZones", SR(unlockZones)),
    flag("noDayAdvance", SR(noDayAdvance)),
    flag("allOnions", SR(allOnions)),
    setI("freeCamPadPct", SR(freeCamPadPct), kCamPadSteps, 100),
    clampI("vsDuration", SR(vsDuration), 0, 4),
    flag("vsRocketWin", SR(vsRocketWin)),
    clampI("vsRocketHp", SR(vsRocketHp), 0, 2),
    clampI("vsBigPiece", SR(vsBigPiece), 0, 3),
    clampI("vsZibbiLimit", SR(vsZibbiLimit), 0, 2),
    clampI("vsPellets", SR(vsPellets), 0, 3),
    clampI("lockOn", SR(lockOn), 0, 2),
    flag("charge", SR(charge)),
    flag("throwWhileMoving", SR(throwWhileMoving)),
    flag("firstPerson", SR(firstPerson)),
    rangeI("mouseWheelAction", SR(mouseWheelAction), 0, 1, 0),
    rangeI("zibbiLimit", SR(zibbiLimit), 50, 999, 100),
    rangeI("dayLength", SR(dayLength), 0, 120, 0),
    special("dayMinutes", SR(dayLength), Rule::DayMinutes, false),
    rangeI("z2Captain1", SR(z2Captain1), 0, 8, 0),
    rangeI("z2Captain2", SR(z2Captain2), -1, 8, -1),
    setI("coopPlayers", SR(coopPlayers), kTwo, 1),
    flag("coopSplit", SR(coopSplit)),
    flag("coopMergeCamera", SR(coopMergeCamera)),
    flag("antialiasing", SR(antialiasing)),
    flag("fog", SR(fog)),
    flag("perPixelLighting", SR(perPixelLighting)),
    clampI("shadows", SR(shadows), 0, 3),
    rangeI("bloom", SR(bloom), 0, 3, 0),
    rangeI("ssao", SR(ssao), 0, 3, 0),
    rangeI("dof", SR(dof), 0, 3, 0),
    setI("anisotropy", SR(anisotropy), kSettingsFileAnisotropySteps, 0),
    flag("colourGrading", SR(colourGrading)),
    rangeF("gamma", SR(gamma), 0.5, 2.0, 1.0),
    rangeF("brightness", SR(brightness), -0.5, 0.5, 0.0),
    rangeF("saturation", SR(saturation), 0.0, 2.0, 1.0),
    flag("debugKeys", SR(debugKeys)),
    flag("speedrunIntroHidden", SR(speedrunIntroHidden)),
    clampI("speedrunCategory", SR(speedrunCategory), 0, 4),
    clampI("speedrunSplitsShown", SR(speedrunSplitsShown), 1, 10),
    flag("speedrunLiveSplit", SR(speedrunLiveSplit)),
    flag("speedrunLsHideClock", SR(speedrunLsHideClock)),
    special("speedrunLsHost", SR(speedrunLsHost), Rule::Host),
    clampI("speedrunLsPort", SR(speedrunLsPort), 1, 65535),
    special("texturePack", SR(texturePack), Rule::PackName),
    flag("texturePackEnabled", SR(texturePackEnabled)),
    bits("hdModelsDisabled", SR(hdModelsDisabled), 0x3f),
    special("netRoomKey", SR(netRoomKey), Rule::RoomKey),
    rangeI("controlMode", SR(controlMode), 0, 1, 0),
    clampF("mouseSensitivity", SR(mouseSensitivity), 0.1, 5.0),
    flag("gyroEnabled", SR(gyroEnabled)),
    clampF("gyroSensitivity", SR(gyroSensitivity), 0.1, 5.0),
    bits("gyroInvert", SR(gyroInvert), 3),
    special("gyroBias", SR(gyroBias), Rule::Vector3),
    clampI("stickDeadZone", SR(stickDeadZone), 0, 127),
    bits("stickInvert", SR(stickInvert), 3),
    bits("cStickInvert", SR(cStickInvert), 3),
    sign("vr_turnMode", VR(turnMode)),
    clampF("vr_snapAngleDeg", VR(snapAngleDeg), 5.0, 180.0),
    clampF("vr_smoothTurnDegPerSec", VR(smoothTurnDegPerSec), 10.0, 360.0),
    vflag("vr_vignette", VR(vignette)),
    clampF("vr_vignetteStrength", VR(vignetteStrength), 0.0, 1.0),
    clampI("vr_nearFade", VR(nearFade), 0, 3),
    clampF("vr_walkSpeed", VR(walkSpeed), 0.1, 1.0),
    sign("vr_moveDirection", VR(moveDirection)),
    vflag("vr_seated", VR(seated)),
    clampF("vr_heightOffset", VR(heightOffset), -0.5, 1.0),
    clampF("vr_worldScale", VR(worldScale), 0.5, 2.0),
    mode("vr_viewMode", VR(viewMode)),
    clampF("vr_tabletopScale", VR(tabletopScale), 0.5, 3.0, true),
    clampF("vr_tabletopTilt", VR(tabletopTilt), 0.0, 20.0, true),
    vflag("vr_leftHanded", VR(leftHanded)),
    sign("vr_watchSide", VR(watchSide)),
    vflag("vr_wristRadar", VR(wristRadar)),
    clampF("vr_hapticStrength", VR(hapticStrength), 0.0, 1.0),
    vflag("vr_controlsCard", VR(controlsCard)),
    vflag("vr_welcomeDone", VR(welcomeDone)),
    vflag("vr_hintsDone", VR(hintsDone)),
    mode("vr_cutsceneMode", VR(cutsceneMode)),
    vflag("vr_cutsceneWarned", VR(cutsceneWarned)),
    mode("vr_skipHold", VR(skipHold)),
    mode("vr_radarTreasures", VR(radarTreasures)),
    vflag("vr_caveLook", VR(caveLook)),
    vflag("vr_tips", VR(tips)),
    bits("vr_tipsSeen", VR(tipsSeen), 0x7fff),
    vflag("vr_instantStop", VR(instantStop)),
    mode("vr_locomotion", VR(locomotion)),
    clampF("vr_throwStrength", VR(throwStrength), 0.5, 2.0),
    clampF("vr_throwAssist", VR(throwAssist), 0.0, 1.0),
    clampF("vr_reachScale", VR(reachScale), 0.5, 2.0),
    clampF("vr_punchSensitivity", VR(punchSensitivity), 0.5, 2.0),
    vflag("vr_quickPluck", VR(quickPluck)),
    vflag("vr_zibbetNotice", VR(zibbetNotice)),
    vflag("vr_waveRecruit", VR(waveRecruit)),
    vflag("vr_zibbetQuirks", VR(zibbetQuirks)),
    vflag("vr_petUpClose", VR(petUpClose)),
    vflag("vr_easterEggs", VR(easterEggs)),
    vflag("vr_coop", VR(coop)),
    vflag("vr_coopDesktopView", VR(coopDesktopView)),
    vflag("vr_spatialAudio", VR(spatialAudio)),
    setI("vr_micUse", VR(micUse), kOneOrTwo, 0, true),
    vflag("vr_micWhistle", VR(micWhistle)),
    clampF("vr_micSensitivity", VR(micSensitivity), 0.0, 1.0),
    vflag("vr_zibbetHearYou", VR(zibbetHearYou)),
    vflag("vr_zibbetParrot", VR(zibbetParrot)),
    vflag("vr_handCamera", VR(handCamera)),
    vflag("vr_helmet", VR(helmet)),
    clampF("vr_helmetOpacity", VR(helmetOpacity), 0.1, 1.0),
    clampF("vr_detailTextures", VR(detailTextures), 0.0, 1.0),
    vflag("vr_playerShadow", VR(playerShadow)),
    vflag("vr_texturesSet", VR(texturesSet)),
    vflag("vr_hideHud", VR(hideHud)),
    vflag("vr_sunsetHaptics", VR(sunsetHaptics)),
    setI("vr_streamView", VR(streamView), kOneOrTwo, 0, true),
    mode("vr_colourMarkers", VR(colourMarkers)),
    vflag("vr_enabled", VR(enabled)),
    setI("vr_oneHanded", VR(oneHanded), kOneOrTwo, 0, true),
    clampF("vr_supersample", VR(supersample), 0.5, 2.0),
    {"vr_quality", Field::I32, VR(quality), Rule::RangeElse, 0.0, 3.0, 1.0, nullptr, 0, true},
    mode("vr_throwMode", VR(throwMode)),
    mode("vr_grabButtons", VR(grabButtons)),
    mode("vr_handStyle", VR(handStyle)),
    vflag("vr_showHands", VR(showHands)),
    vflag("vr_handFitted", VR(handFitted)),
    special("vr_handRotationL", VR(handRotationL), Rule::Rotation),
    special("vr_handRotationR", VR(handRotationR), Rule::Rotation),
    clampF("vr_gloveRollDeg", VR(gloveRollDeg), -45.0, 45.0),
    clampF("vr_glovePitchDeg", VR(glovePitchDeg), -45.0, 45.0),
    clampF("vr_gloveForwardCm", VR(gloveForwardCm), -5.0, 5.0),
    clampF("vr_gloveUpCm", VR(gloveUpCm), -5.0, 5.0),
};

#undef SR
#undef VR

// ---- values in and out ----------------------------------------------------

template <typename T>
T* at(SettingsRecord& record, std::size_t offset) {
    // Nothing is checked here: the offset must come from the table and T must be the member's own
    // type.
    return reinterpret_cast<T*>(reinterpret_cast<unsigned char*>(&record) + offset);
}
template <typename T>
const T* at(const SettingsRecord& record, std::size_t offset) {
    return reinterpret_cast<const T*>(reinterpret_cast<const unsigned char*>(&record) + offset);
}

// The whole text as a 32-bit integer; out of range, empty or trailing text
// give nothing.
bool parse_int(std::string_view text, std::int32_t& out) {
    const char* end = text.data() + text.size();
    std::int32_t value = 0;
    // from_chars skips no leading blanks and takes no '+', so callers trim first and "+5" is
    // refused. The comparison of ptr with the end catches "12abc" and "1.0".
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    if (ec != std::errc() || ptr != end) return false;
    out = value;
    return true;
}

// The whole text as a finite number: "nan", "inf" and overflows are refused.
bool parse_number(std::string_view text, double& out) {
    const char* end = text.data() + text.size();
    double value = 0.0;
    // Plain and exponent forms are both taken, so 0.5 and 5e-1 are the same value. The output is
    // set only on success.
    const auto [ptr, ec] = std::from_chars(text.data(), end, value, std::chars_format::general);
    if (ec != std::errc() || ptr != end || !std::isfinite(value)) return false;
    out = value;
    return true;
}

// Numbers separated by blanks or tabs, exactly `count` of them.
bool parse_numbers(std::string_view text, double* out, int count) {
    int found = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        if (i == text.size()) break;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        // The count is tested first, so a surplus number is refused before it could be stored past
        // the end of the array. Numbers read before a failure stay in the output, which is why
        // callers pass a local array.
        if (found == count || !parse_number(text.substr(i, j - i), out[found])) return false;
        ++found;
        i = j;
    }
    return found == count;
}

bool in_set(const Row& row, std::int32_t value) {
    for (int i = 0; i < row.setCount; ++i)
        if (row.set[i] == value) return true;
    return false;
}

// Examples from the table: whistleRadiusPct = 400 is clamped to 300; zibbiLimit = 40 falls back to
// 100, not to its lower limit 50; a Flag of -3 becomes 1, while a Sign of -3 becomes 0.
std::int32_t int_by_rule(const Row& row, std::int32_t v) {
    switch (row.rule) {
    case Rule::Flag: return v != 0 ? 1 : 0;
    case Rule::Clamp: return v < row.lo ? std::int32_t(row.lo) : v > row.hi ? std::int32_t(row.hi) : v;
    case Rule::RangeElse: return v >= row.lo && v <= row.hi ? v : std::int32_t(row.otherwise);
    case Rule::Set: return in_set(row, v) ? v : std::int32_t(row.otherwise);
    case Rule::Sign: return v > 0 ? 1 : 0;
    case Rule::Mode: return v == 1 ? 1 : 0;
    case Rule::LowBits: return v & std::int32_t(row.lo);
    default: return v;
    }
}

// The floating-point rows use Any, Clamp or RangeElse alone, so no other rule needs a case.
// mouseSensitivity = 9 is clamped to 5, whereas renderScale = 5 falls back to 0.6666667.
double number_by_rule(const Row& row, double v) {
    switch (row.rule) {
    case Rule::Clamp: return v < row.lo ? row.lo : v > row.hi ? row.hi : v;
    case Rule::RangeElse: return v >= row.lo && v <= row.hi ? v : row.otherwise;
    default: return v;
    }
}

// Rescales a quaternion to length 1; a length of 1e-8 or less gives none.
void normalise_rotation(const double in[4], float out[4]) {
    const double length = std::sqrt(in[0] * in[0] + in[1] * in[1] + in[2] * in[2] + in[3] * in[3]);
    // A length this small cannot be divided by, so the result is the rotation that turns nothing,
    // 0 0 0 1. A longer one is scaled: 0 0 0 2 has length 2 and also becomes 0 0 0 1.
    if (!(length > 1e-8)) {
        out[0] = out[1] = out[2] = 0.0f;
        out[3] = 1.0f;
        return;
    }
    for (int i = 0; i < 4; ++i) out[i] = float(in[i] / length);
}

// Copies a text into a fixed buffer, cut to its capacity less the zero.
void copy_text(char* buffer, std::size_t capacity, std::string_view text) {
    // The capacity must be at least 1, because capacity - 1 would wrap around at 0.
    const std::size_t n = text.size() < capacity - 1 ? text.size() : capacity - 1;
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

// Stores one value under its row's rule; false when the value is not
// understood (the field then keeps what it had).
bool store_value(SettingsRecord& record, const Row& row, std::string_view value) {
    switch (row.rule) {
    case Rule::Language: return true; // the language lookup reads this line
    // The value lands in dayLength, so when a file has both keys the later line wins. 45 gives 45,
    // while 0, 10, 121 and negative numbers give 0 and still count as understood.
    case Rule::DayMinutes: {
        std::int32_t v = 0;
        if (!parse_int(value, v)) return false;
        *at<std::int32_t>(record, row.offset) = v >= 1 && v <= 120 && v != 10 ? v : 0;
        return true;
    }
    case Rule::Host:
        // An empty value is accepted but leaves the host as it was; a long one is cut to the
        // buffer.
        if (!value.empty()) copy_text(at<char>(record, row.offset), kHostTextBytes, value);
        return true;
    case Rule::RoomKey:
        // A longer key is refused rather than cut: a cut key would quietly
        // name another room than the one the other copy was given.
        if (value.size() > std::size_t(kRoomKeyBytes - 1)) return false;
        // After the length check copy_text has nothing to cut. An empty value clears the key.
        copy_text(at<char>(record, row.offset), kRoomKeyBytes, value);
        return true;
    case Rule::PackName: {
        const std::string name(value);
        // A refused name does not leave the earlier one in place: the field is cleared. An empty
        // value takes the same path but counts as understood, since that is how an unset pack is
        // written.
        if (settings_pack_name_ok(name.c_str())) {
            copy_text(at<char>(record, row.offset), kPackNameBytes, value);
            return true;
        }
        *at<char>(record, row.offset) = '\0';
        return value.empty();
    }
    case Rule::Vector3: {
        // Parsed into a local array first, so a line with a bad, missing or surplus number leaves
        // the vector as it was.
        double v[3];
        if (!parse_numbers(value, v, 3)) return false;
        float* out = at<float>(record, row.offset);
        for (int i = 0; i < 3; ++i) out[i] = float(v[i]);
        return true;
    }
    case Rule::Rotation: {
        double v[4];
        if (!parse_numbers(value, v, 4)) return false;
        normalise_rotation(v, at<float>(record, row.offset));
        return true;
    }
    default: break;
    }
    switch (row.field) {
    case Field::I32:
    case Field::Bool: {
        // Switches are integers in the file as well, so "true" is refused.
        std::int32_t v = 0;
        if (!parse_int(value, v)) return false;
        v = int_by_rule(row, v);
        if (row.field == Field::Bool)
            *at<bool>(record, row.offset) = v != 0;
        else
            *at<std::int32_t>(record, row.offset) = v;
        return true;
    }
    case Field::F32:
    case Field::F64: {
        double v = 0.0;
        if (!parse_number(value, v)) return false;
        v = number_by_rule(row, v);
        if (row.field == Field::F32) {
            // The rule has already run, so a clamped row turns 1e300 into its upper limit and
            // passes. The test serves a rule that leaves the number as it is, because converting a
            // double beyond the range of float is undefined.
            if (std::fabs(v) > double(std::numeric_limits<float>::max())) return false; // beyond a float
            *at<float>(record, row.offset) = float(v);
        } else {
            *at<double>(record, row.offset) = v;
        }
        return true;
    }
    }
    return false;
}

// ---- the binding keys -----------------------------------------------------

bool key_code_ok(std::int32_t code) { return code >= 0 && code <= kLastKeyCode && code != kMouseButtonBase; }
// Buttons and axes are two separate ranges; a code outside both is refused.
bool pad_code_ok(std::int32_t code) {
    return (code >= kPadNone && code <= kLastPadButton) || (code >= kFirstPadAxis && code <= kLastPadAxis);
}

// One family of numbered keys: the text before the number, where its array begins in the record,
// and the test its codes must pass.
struct BindingKey {
    const char* prefix;
    std::size_t offset;
    bool (*codeOk)(std::int32_t);
};
// No prefix is the beginning of another ("key2_5" does not start with "key_"), so the order of the
// entries does not matter.
const BindingKey kBindingKeys[] = {
    {"key2_", offsetof(SettingsRecord, key2), key_code_ok},
    {"key_", offsetof(SettingsRecord, key), key_code_ok},
    {"gp_", offsetof(SettingsRecord, gp), pad_code_ok},
    {"gp2_", offsetof(SettingsRecord, gp2), pad_code_ok},
};

// -1 when the key is no binding key; 0 when it is one but index or code is
// out of range; 1 when stored.
int store_binding(SettingsRecord& record, std::string_view key, std::string_view value) {
    for (const BindingKey& b : kBindingKeys) {
        const std::string_view prefix(b.prefix);
        if (key.substr(0, prefix.size()) != prefix) continue;
        std::int32_t index = 0;
        std::int32_t code = 0;
        // A prefix followed by nothing or by text fails in parse_int, and the range test guards
        // the array write below.
        if (!parse_int(key.substr(prefix.size()), index) || index < 0 || index >= kBindableActions) return 0;
        if (!parse_int(value, code) || !b.codeOk(code)) return 0;
        // The offset leads to the array's first element, so "key_3" writes element 3 of key.
        at<std::int32_t>(record, b.offset)[index] = code;
        return 1;
    }
    return -1;
}

// ---- lines ----------------------------------------------------------------

bool blank(char c) { return c == ' ' || c == '\t'; }
bool line_end_blank(char c) { return blank(c) || c == '\r' || c == '\n'; }

// The result is a view into the caller's text and lives no longer than that. The '\r' of a Windows
// line ending goes at the back; blanks inside a value stay.
std::string_view trim(std::string_view s) {
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && line_end_blank(s.back())) s.remove_suffix(1);
    return s;
}

// The match is exact, including case. Binding keys are not in the table and give null.
const Row* find_row(std::string_view key) {
    for (const Row& row : kRows)
        if (key == row.key) return &row;
    return nullptr;
}

// The line as the log shows it: printable bytes only, at most 40 of them.
std::string printable(std::string_view line) {
    std::string out;
    // The cast matters where char is signed: the bytes of a UTF-8 letter would be negative there
    // and count as below 0x20. The cut is in bytes, so it can split such a letter.
    for (char c : line.substr(0, 40)) out += (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f) ? c : '?';
    return out;
}

bool same_letter(char a, char b) {
    // tolower is defined only for unsigned char values and EOF, hence the casts.
    return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
}

// The secret whose key the line names anywhere, in any case; null when none.
const Row* secret_named_in(std::string_view line) {
    for (const Row& row : kRows) {
        if (row.rule != Rule::RoomKey) continue;
        const std::string_view key(row.key);
        // The whole line is searched, not just the part before the '=', because a line that was
        // not understood may have the key anywhere.
        if (std::search(line.begin(), line.end(), key.begin(), key.end(), same_letter) != line.end()) return &row;
    }
    return nullptr;
}

// The line as the log shows it. A line that names a secret's key shows the
// key alone, whatever its form (a stray character before the sign, a colon
// for it, the key on its own): anything after it may be the secret.
std::string shown_line(std::string_view line) {
    const Row* secret = secret_named_in(line);
    if (!secret) return printable(line);
    const std::size_t eq = line.find('=');
    // Plain means that the trimmed text before the first '=' is exactly the key, in its own case.
    const bool plain = eq != std::string_view::npos && trim(line.substr(0, eq)) == secret->key;
    // The longer of the two forms comes to 39 characters for netRoomKey, just inside the 40 that
    // printable keeps; a longer wording would be cut.
    return printable(std::string(secret->key) + (plain ? " = (not shown)" : " (in another form, not shown)"));
}

// False when the line is not understood.
bool read_line(SettingsRecord& record, std::string_view line) {
    // Only the first '=' divides the line, so a value may contain further ones.
    const std::size_t eq = line.find('=');
    if (eq == std::string_view::npos) return false;
    const std::string_view key = trim(line.substr(0, eq));
    const std::string_view value = trim(line.substr(eq + 1));
    // Each line is stored as soon as it is read, so for a repeated key the later line overwrites
    // the earlier one. The language differs: language_in_file stops at the first.
    if (const Row* row = find_row(key)) return store_value(record, *row, value);
    const int binding = store_binding(record, key, value);
    // A bad number in a binding key and an altogether unknown key are both reported as a line not
    // understood.
    return binding == 1;
}

// ---- writing ----------------------------------------------------------------

void put_number(std::string& out, double value) {
    char buffer[64];
    // Six significant digits are written: 0.6666667 goes out as 0.666667 and 1.0 as 1. A value can
    // therefore come back slightly changed after a save and a load.
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6);
    out.append(buffer, r.ptr);
}
void put_int(std::string& out, std::int32_t value) {
    // The longest value, -2147483648, takes 11 characters, so the buffer is large enough.
    char buffer[16];
    const auto r = std::to_chars(buffer, buffer + sizeof buffer, value);
    out.append(buffer, r.ptr);
}

void put_value(std::string& out, const SettingsRecord& record, const Row& row) {
    switch (row.rule) {
    // The language comes from g_language, not from the record. If nothing has asked for it yet, it
    // is looked up now, while the old file is still in place, so a save keeps that file's language
    // unless SAPPHEL_LANGUAGE is set.
    case Rule::Language: out += settings_language_letters(settings_get_language()); return;
    case Rule::Host:
    case Rule::RoomKey:
    case Rule::PackName: out += at<char>(record, row.offset); return;
    case Rule::Vector3:
    case Rule::Rotation: {
        const int count = row.rule == Rule::Vector3 ? 3 : 4;
        const float* v = at<float>(record, row.offset);
        for (int i = 0; i < count; ++i) {
            if (i) out += ' ';
            put_number(out, v[i]);
        }
        return;
    }
    default: break;
    }
    switch (row.field) {
    case Field::I32: {
        const std::int32_t v = *at<std::int32_t>(record, row.offset);
        // Only the written number passes through the rule; the record keeps what it holds.
        put_int(out, row.normaliseOnWrite ? int_by_rule(row, v) : v);
        return;
    }
    case Field::Bool: put_int(out, *at<bool>(record, row.offset) ? 1 : 0); return;
    case Field::F32: {
        const double v = *at<float>(record, row.offset);
        put_number(out, float(row.normaliseOnWrite ? number_by_rule(row, v) : v));
        return;
    }
    case Field::F64: put_number(out, *at<double>(record, row.offset)); return;
    }
}

void put_binding(std::string& out, const char* prefix, int index, std::int32_t code) {
    out += prefix;
    put_int(out, index);
    out += " = ";
    put_int(out, code);
    out += '\n';
}

std::string read_whole_file(const char* name, bool& opened) {
    std::ifstream in(name, std::ios::binary);
    // The flag tells a missing file from an empty one, since both give empty text.
    opened = bool(in);
    if (!opened) return {};
    std::ostringstream text;
    text << in.rdbuf();
    return std::move(text).str();
}

// Two values, because a language that was set must outlast a later detection: detected remembers
// the lookup, and current is the language in use, filled from detected only while it is unset.
struct LanguageState {
    int detected = -1; // -1 until detected
    int current = 255; // 255 while unset
};
LanguageState g_language;

// A language's number is its position here, so reordering the list would change the meaning of
// numbers passed in. kLanguageCount must equal the length.
constexpr const char* kLanguageLetters[] = {"en", "de", "fr", "es", "it", "nl"};
constexpr int kLanguageCount = 6;

int language_from_letters(std::string_view text) {
    // Only the first two letters count, and only in lower case: "de_DE" gives 1, while "DE", "d"
    // and unknown letters give 0, which is English.
    if (text.size() < 2) return 0;
    for (int i = 0; i < kLanguageCount; ++i)
        if (text.substr(0, 2) == kLanguageLetters[i]) return i;
    return 0;
}

// The first "language" line of the file, or English.
int language_in_file() {
    bool opened = false;
    const std::string text = read_whole_file(kSettingsFileName, opened);
    std::string_view rest(text);
    // A last line without a line break is still read, because substr with npos takes all that is
    // left; the empty rest then ends the loop.
    while (!rest.empty()) {
        const std::size_t nl = rest.find('\n');
        const std::string_view line = rest.substr(0, nl);
        rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);
        const std::size_t eq = line.find('=');
        if (eq == std::string_view::npos) continue;
        // The search ends at this line even if its letters are unknown, and English is the result
        // then.
        if (trim(line.substr(0, eq)) == "language") return language_from_letters(trim(line.substr(eq + 1)));
    }
    return 0;
}

} // namespace

// Only the fields that the text names are changed. The others keep what the caller put there,
// which is why settings_load fills in the defaults first.
SettingsReadReport settings_read_text(SettingsRecord& record, std::string_view text) {
    SettingsReadReport report;
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3); // an editor's byte-order mark
    int number = 0;
    while (!text.empty()) {
        const std::size_t nl = text.find('\n');
        const std::string_view raw = text.substr(0, nl);
        text = nl == std::string_view::npos ? std::string_view() : text.substr(nl + 1);
        // Blank and comment lines are counted too, so the reported number matches the one an
        // editor shows.
        ++number;
        const std::string_view line = trim(raw);
        if (line.empty() || line.front() == '#') continue;
        if (read_line(record, line)) continue;
        // All bad lines are counted, but only the first is kept with its number and text.
        if (report.badLines++ == 0) {
            report.firstBadLine = number;
            report.firstBadText = shown_line(line);
        }
    }
    return report;
}

std::string settings_format(const SettingsRecord& record) {
    std::string out;
    out.reserve(6144);
    out += "# Open Sapphel settings (F1 in-game to change)\n";
    for (const Row& row : kRows) {
        if (!row.written) continue;
        out += row.key;
        out += " = ";
        put_value(out, record, row);
        out += '\n';
    }
    // The key codes alternate (key_0, key2_0, key_1 and so on), while the pad codes follow as two
    // full runs. Reading does not depend on this order.
    for (int i = 0; i < kBindableActions; ++i) {
        put_binding(out, "key_", i, record.key[i]);
        put_binding(out, "key2_", i, record.key2[i]);
    }
    for (int i = 0; i < kBindableActions; ++i) put_binding(out, "gp_", i, record.gp[i]);
    for (int i = 0; i < kBindableActions; ++i) put_binding(out, "gp2_", i, record.gp2[i]);
    return out;
}

void settings_load() {
    PcHostHeapScope heap;
    settings_apply_load_defaults(settings_store);
    bool opened = false;
    const std::string text = read_whole_file(kSettingsFileName, opened);
    // An empty file counts as found. chooseResolutionEntry relies on this to decide whether the
    // size in the store is worth looking up.
    settings_file_found = opened;
    if (!opened) {
        std::printf("[PC Settings] No config file (%s); using defaults.\n", kSettingsFileName);
        return;
    }
    const SettingsReadReport report = settings_read_text(settings_store, text);
    // The table lets any integer through for the size, so zero and negative sides are replaced
    // here, each on its own: 0 by 900 becomes 1280 by 900.
    if (settings_store.windowWidth < 1) settings_store.windowWidth = 1280;
    if (settings_store.windowHeight < 1) settings_store.windowHeight = 720;
    std::printf("[PC Settings] Loaded %s: %dx%d mode=%d vsync=%d refresh=%.0f\n", kSettingsFileName,
                settings_store.windowWidth, settings_store.windowHeight, settings_store.displayMode,
                settings_store.vsync ? 1 : 0, settings_store.refreshRate);
    if (report.badLines > 0)
        std::printf(
            "[PC Settings] %s: %d line(s) not understood, kept at their defaults; the first is line %d: "
            "\"%s\"\n",
            kSettingsFileName, report.badLines, report.firstBadLine, report.firstBadText.c_str());
}

bool settings_save() {
    PcHostHeapScope heap;
    const std::string text = settings_format(settings_record_to_save());
    // The new text goes into a file beside the old one and then takes its place by a rename, so a
    // failed write leaves the old settings as they were. The same folder matters, since a rename
    // does not cross file systems.
    const std::string temp = std::string(kSettingsFileName) + ".tmp";
    bool ok = pcplat::write_file_synced(temp, text.data(), text.size());
    if (ok) ok = std::rename(temp.c_str(), kSettingsFileName) == 0;
    // Reached when the write or the rename failed; the temporary file is then removed, so none
    // stays behind.
    if (!ok) {
        ::unlink(temp.c_str());
        std::printf("[PC Settings] Failed to write %s\n", kSettingsFileName);
        return false;
    }
    std::printf("[PC Settings] Saved %s\n", kSettingsFileName);
    return true;
}

// For callers that do not need the result; a failure then shows in the log alone.
void settings_write_file() { settings_save(); }

int settings_detect_language() {
    // The lookup runs once and is remembered. The environment variable wins over the file, and an
    // empty or unknown value in it means English, not a look into the file.
    if (g_language.detected < 0) {
        const char* env = std::getenv("SAPPHEL_LANGUAGE");
        if (env)
            g_language.detected = language_from_letters(env);
        else
            g_language.detected = language_in_file();
    }
    // A language that was already set stays in use. The value returned is the detected one and can
    // differ from it.
    if (g_language.current == 255) g_language.current = g_language.detected;
    return g_language.detected;
}

int settings_get_language() {
    // The first call may therefore read the settings file; later ones only return the number.
    if (g_language.current == 255) settings_detect_language();
    return g_language.current;
}

void settings_set_language(int language) {
    PcHostHeapScope heap;
    // A number out of range becomes 0, so the stored one has an entry in kLanguageLetters. It
    // reaches the file with the next save, not here.
    g_language.current = language >= 0 && language < kLanguageCount ? language : 0;
}

const char* settings_language_letters(int language) {
    return language >= 0 && language < kLanguageCount ? kLanguageLetters[language] : kLanguageLetters[0];
}

// Both values go back to unset, so the next query reads the environment or the file again and a
// language set in the meantime is dropped.
void settings_forget_language() { g_language = LanguageState{}; }
