// The VR page's value texts and their changes, stepped through its lists.
#include "pc_port/settings/menu/menu_values_local.h"

using namespace menu_values;

namespace {

// The step lists run in ascending order, because a step moves by position: Right must land on the
// larger neighbour. A stored value need not be an entry. A snap angle of 37.5 lies midway between
// 30 and 45, counts as 30, and Right then gives 45. The first and last entries are also the limits
// a row can reach.
constexpr float kSnapAngles[] = {15.0f, 22.5f, 30.0f, 45.0f, 60.0f, 90.0f};
constexpr float kSmoothTurns[] = {45.0f, 60.0f, 90.0f, 120.0f, 150.0f, 180.0f, 240.0f};
constexpr float kVignettes[] = {0.2f, 0.3f, 0.4f, 0.55f, 0.7f, 0.85f, 1.0f};
constexpr float kWalkSpeeds[] = {0.3f, 0.4f, 0.5f, 0.55f, 0.65f, 0.8f, 1.0f};
constexpr float kWorldScales[] = {0.5f, 0.6f, 0.75f, 0.9f, 1.0f, 1.1f, 1.25f, 1.5f, 2.0f};
constexpr float kThrowStrengths[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
constexpr float kThrowAssists[] = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f};
constexpr float kReaches[] = {0.75f, 1.0f, 1.25f, 1.5f, 2.0f};
constexpr float kPunches[] = {0.5f, 0.75f, 1.0f, 1.5f, 2.0f};
constexpr float kRenderResolutions[] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.2f, 1.4f, 1.6f, 1.8f, 2.0f};
constexpr float kTabletopScales[] = {0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 2.0f, 2.5f, 3.0f};
constexpr float kTabletopTilts[] = {0.0f, 5.0f, 10.0f, 15.0f, 20.0f};

// Filled by the same function that Reset uses, so a text marked as default agrees with what Reset
// puts back.
pcvr::VrSettings defaults() {
    pcvr::VrSettings block;
    vr_page_default_settings(block);
    return block;
}

void stepRenderResolution(bool forward, bool up) {
    pcvr::VrSettings& v = copy().vr;
    // The value before the step is kept because the limit call runs after the new one is stored
    // and is handed the old one to go with it.
    const float old = v.supersample;
    v.supersample = nearestStep(kRenderResolutions, v.supersample, forward);
    f1menu_render_resolution_limit(old, up);
}

// Steps a VR setting row; false for an id without a setting.
bool changeVrSetting(int id, bool forward) {
    // Works on the menu copy only; pushing the change on is left to changeVr. The switch rows
    // ignore `forward`, so Left, Right and A all flip them. flipInt turns 1 into 0 and anything
    // else into 1, so a stray stored number lands on a valid choice after one press.
    pcvr::VrSettings& v = copy().vr;
    switch (id) {
    case 0: flipInt(v.turnMode); break;
    case 1: v.snapAngleDeg = nearestStep(kSnapAngles, v.snapAngleDeg, forward); break;
    case 2: v.smoothTurnDegPerSec = nearestStep(kSmoothTurns, v.smoothTurnDegPerSec, forward); break;
    case 3: flipBool(v.vignette); break;
    case 4: v.vignetteStrength = nearestStep(kVignettes, v.vignetteStrength, forward); break;
    // Stops at both ends instead of wrapping, so A on 3 leaves it at 3. The clamp comes after the
    // step and also pulls a stored value from outside 0..3 back into range.
    case 5: v.nearFade = std::clamp(v.nearFade + (forward ? 1 : -1), 0, 3); break;
    case 6: v.walkSpeed = nearestStep(kWalkSpeeds, v.walkSpeed, forward); break;
    case 7: flipInt(v.moveDirection); break;
    case 8: flipBool(v.seated); break;
    case 9: v.heightOffset = heightStep(v.heightOffset, forward); break;
    case 10: v.worldScale = nearestStep(kWorldScales, v.worldScale, forward); break;
    case 12: flipBool(v.leftHanded); break;
    case 13: flipInt(v.watchSide); break;
    case 14: v.hapticStrength = tenthsStep(v.hapticStrength, forward, 0.0f); break;
    case 15: flipBool(v.controlsCard); break;
    case 17: flipBool(v.instantStop); break;
    case 18: flipInt(v.locomotion); break;
    case 19: v.throwStrength = nearestStep(kThrowStrengths, v.throwStrength, forward); break;
    case 20: v.throwAssist = nearestStep(kThrowAssists, v.throwAssist, forward); break;
    case 21: v.reachScale = nearestStep(kReaches, v.reachScale, forward); break;
    case 22: v.punchSensitivity = nearestStep(kPunches, v.punchSensitivity, forward); break;
    case 23: flipBool(v.quickPluck); break;
    case 24: flipBool(v.zibbetNotice); break;
    case 25: flipBool(v.waveRecruit); break;
    case 26: flipBool(v.zibbetQuirks); break;
    case 28: flipBool(v.hideHud); break;
    case 29: flipBool(v.sunsetHaptics); break;
    // This row wraps. Adding 2 modulo 3 is one step back without going negative: from 0, Left
    // gives 2. The clamp comes first because a negative stored number would leave a negative
    // remainder.
    case 30: v.streamView = ((std::clamp(v.streamView, 0, 2) + (forward ? 1 : 2)) % 3); break;
    // One row drives six switches at once, and by direction, not by flipping: Right or A turns
    // them all on, Left turns them all off. A mixed state therefore becomes uniform after one
    // step. experienceText reads the same six, so a switch added here belongs there too.
    case 31:
        for (bool* extra :
             {&v.zibbetNotice, &v.waveRecruit, &v.petUpClose, &v.zibbetQuirks, &v.sunsetHaptics, &v.easterEggs})
            *extra = forward;
        break;
    case 33: flipBool(v.enabled); break;
    case 36: v.oneHanded = std::clamp(v.oneHanded + (forward ? 1 : -1), 0, 2); break;
    case 41: flipInt(v.throwMode); break;
    case 42: flipInt(v.grabButtons); break;
    case 43: flipInt(v.handStyle); break;
    case 44: flipBool(v.showHands); break;
    case 47: v.gloveRollDeg = roundedStep(v.gloveRollDeg, 1.0f, forward, -45.0f, 45.0f); break;
    case 48: v.glovePitchDeg = roundedStep(v.glovePitchDeg, 1.0f, forward, -45.0f, 45.0f); break;
    // Snaps to the half-centimetre grid before stepping: 1.3 goes to 1.5, and Right then gives
    // 2.0. The angle rows above do the same on whole degrees.
    case 49: v.gloveForwardCm = roundedStep(v.gloveForwardCm, 0.5f, forward, -5.0f, 5.0f); break;
    case 50: v.gloveUpCm = roundedStep(v.gloveUpCm, 0.5f, forward, -5.0f, 5.0f); break;
    // A stored value above 3 counts as 1, the entry vrText shows for it, so the step starts from
    // what the player reads: 7 with Right gives 2. The result then stops at 0 and 3.
    case 51: v.quality = std::clamp((v.quality > 3 ? 1 : v.quality) + (forward ? 1 : -1), 0, 3); break;
    case 52: flipBool(v.wristRadar); break;
    case 53: flipInt(v.cutsceneMode); break;
    case 54: flipBool(v.petUpClose); break;
    case 55: flipBool(v.easterEggs); break;
    case 56: flipBool(v.helmet); break;
    // The lowest entry is 0.1, so Left cannot make the helmet fully transparent. The value is
    // clamped first, as vrText does, so the step starts from the percentage on show.
    case 57: v.helmetOpacity = tenthsStep(std::clamp(v.helmetOpacity, 0.1f, 1.0f), forward, 0.1f); break;
    case 58: flipBool(v.tips); break;
    case 59: flipBool(v.coop); break;
    case 60: flipBool(v.coopDesktopView); break;
    case 61: flipBool(v.spatialAudio); break;
    case 65: flipBool(v.micWhistle); break;
    case 66: v.micSensitivity = tenthsStep(v.micSensitivity, forward, 0.0f); break;
    case 67: flipBool(v.zibbetHearYou); break;
    case 68: flipBool(v.zibbetParrot); break;
    case 69: flipBool(v.handCamera); break;
    case 70: v.detailTextures = tenthsStep(std::clamp(v.detailTextures, 0.0f, 1.0f), forward, 0.0f); break;
    case 71: flipBool(v.playerShadow); break;
    case 72: flipInt(v.viewMode); break;
    case 73: v.tabletopScale = nearestStep(kTabletopScales, std::clamp(v.tabletopScale, 0.5f, 3.0f), forward); break;
    case 74: v.tabletopTilt = nearestStep(kTabletopTilts, std::clamp(v.tabletopTilt, 0.0f, 20.0f), forward); break;
    case 75: flipInt(v.skipHold); break;
    case 76: flipInt(v.radarTreasures); break;
    case 77: flipBool(v.caveLook); break;
    // An id without a case changes nothing, and false tells changeVr not to apply anything.
    default: return false;
    }
    // True means the row has a setting, not that its value moved: a step against the end of a list
    // also returns true.
    return true;
}

void percentWithDefault(ValueText& out, float value, float byDefault) {
    // Compared with a tolerance because the values are floats. Both formats take the same single
    // integer, so either can be picked at run time; `%%` prints the percent sign.
    out.put(std::fabs(value - byDefault) < 0.001f ? "%d%%  (default)" : "%d%%", percentOf(value));
}

void micFeatureText(ValueText& out, bool on, MicFeature feature) {
    if (!on) {
        out.put("Off");
        return;
    }
    // The service is asked only for a feature that is switched on, and not at all in tool mode. A
    // status text that is not empty means the feature cannot work at present, though its setting
    // stays on.
    const bool offNow = !settings_tool_mode && !services().micFeatureStatus(feature).empty();
    out.put("%s", offNow ? "On (off now)" : "On");
}

void gloveAngleText(ValueText& out, float v) {
    // Zero gets its own text because the signed format below would print it as "+0 deg".
    if (std::fabs(v) < 0.001f)
        out.put("0 deg  (built-in)");
    else
        out.put("%+.0f deg", double(v));
}
// One decimal is enough here, since the row steps by 0.5 cm.
void gloveCmText(ValueText& out, float v) {
    if (std::fabs(v) < 0.001f)
        out.put("0.0 cm  (built-in)");
    else
        out.put("%+.1f cm", double(v));
}

void experienceText(ValueText& out, const pcvr::VrSettings& v) {
    // Five of the six switches row 31 sets; the sixth, `easterEggs`, picks which extreme is
    // possible below. With it on, all five on reads Expanded; with it off, all five off reads
    // Classic. Anything between is Custom, for example `easterEggs` on with the other five off.
    const bool others[] = {v.zibbetNotice, v.waveRecruit, v.petUpClose, v.zibbetQuirks, v.sunsetHaptics};
    const bool allOn = std::all_of(std::begin(others), std::end(others), [](bool b) { return b; });
    const bool allOff = std::none_of(std::begin(others), std::end(others), [](bool b) { return b; });
    if (v.easterEggs)
        out.put("%s", allOn ? "Expanded" : "Custom");
    else
        out.put("%s", allOff ? "Classic" : "Custom");
}

} // namespace

namespace menu_values {

// Only reads the menu copy. Numbers used as an index are range-checked and get a fallback text,
// because a stored value may lie outside the list until the row is stepped.
void vrText(int id, ValueText& out) {
    const pcvr::VrSettings& v = copy().vr;
    const pcvr::VrSettings d = defaults();
    switch (id) {
    case 0: out.put("%s", v.turnMode == 1 ? "Smooth" : "Snap"); break;
    // `%g` drops trailing zeros, so 22.5 reads "22.5 deg" and 45 reads "45 deg".
    case 1: out.put(v.snapAngleDeg == d.snapAngleDeg ? "%g deg  (default)" : "%g deg", double(v.snapAngleDeg)); break;
    case 2:
        out.put(v.smoothTurnDegPerSec == d.smoothTurnDegPerSec ? "%g deg/s  (default)" : "%g deg/s",
                double(v.smoothTurnDegPerSec));
        break;
    case 3: out.put("%s", onOff(v.vignette)); break;
    case 4: out.put("%d%%", percentOf(v.vignetteStrength)); break;
    case 5: {
        static constexpr const char* kFades[] = {"Off", "Light", "Normal", "Strong"};
        // The range test must come before the array is read; a number outside 0..3 shows as
        // Normal.
        out.put("%s", v.nearFade >= 0 && v.nearFade <= 3 ? kFades[v.nearFade] : "Normal");
        break;
    }
    case 6: percentWithDefault(out, v.walkSpeed, d.walkSpeed); break;
    case 7: out.put("%s", v.moveDirection == 1 ? "Where the hand points" : "Where you look"); break;
    case 8: out.put("%s", v.seated ? "On" : "Off (standing)"); break;
    case 9: out.put("%+.2f m", double(v.heightOffset)); break;
    case 10: out.put(v.worldScale == 1.0f ? "%.2fx  (the captain)" : "%.2fx", double(v.worldScale)); break;
    case 12: out.put("%s", onOff(v.leftHanded)); break;
    case 13: out.put("%s", v.watchSide == 1 ? "Inside of the wrist" : "Back of the wrist"); break;
    case 14: out.put("%d%%", percentOf(v.hapticStrength)); break;
    case 15: out.put("%s", onOff(v.controlsCard)); break;
    case 17: out.put("%s", v.instantStop ? "Instant" : "Gliding (the game's)"); break;
    case 18: out.put("%s", v.locomotion == 1 ? "Teleport" : "Walk"); break;
    case 19: percentWithDefault(out, v.throwStrength, 1.0f); break;
    case 20:
        // Zero assist is a list entry and reads as Off, not as 0%.
        if (v.throwAssist < 0.001f)
            out.put("Off");
        else
            percentWithDefault(out, v.throwAssist, 0.5f);
        break;
    case 21: percentWithDefault(out, v.reachScale, 1.0f); break;
    case 22: percentWithDefault(out, v.punchSensitivity, 1.0f); break;
    case 23: out.put("%s", v.quickPluck ? "On" : "Off (reach down)"); break;
    case 24: out.put("%s", onOff(v.zibbetNotice)); break;
    case 25: out.put("%s", onOff(v.waveRecruit)); break;
    case 26: out.put("%s", onOff(v.zibbetQuirks)); break;
    case 29: out.put("%s", onOff(v.sunsetHaptics)); break;
    case 54: out.put("%s", onOff(v.petUpClose)); break;
    case 55: out.put("%s", onOff(v.easterEggs)); break;
    case 28: out.put("%s", v.hideHud ? "On (for footage)" : "Off"); break;
    case 30: {
        static constexpr const char* kViews[] = {"Headset Mirror", "Steady View", "Over the Shoulder"};
        out.put("%s", v.streamView >= 0 && v.streamView <= 2 ? kViews[v.streamView] : "Headset Mirror");
        break;
    }
    case 31: experienceText(out, v); break;
    case 33: out.put("%s", v.enabled ? "On" : "Off (from the next start)"); break;
    case 36:
        out.put("%s", v.oneHanded == 1 ? "Left controller" : v.oneHanded == 2 ? "Right controller" : "Off (both)");
        break;
    case 37:
        // changeVrSetting has no case for `supersample`; changeVr sends that row through
        // stepRenderResolution, which also applies the limit.
        out.put(std::fabs(v.supersample - 1.0f) < 0.001f ? "%d%%  (recommended)" : "%d%%", percentOf(v.supersample));
        break;
    case 41: out.put("%s", v.throwMode == 1 ? "Quick Throw" : "Swing"); break;
    case 42: out.put("%s", v.grabButtons == 1 ? "Grips" : "Triggers"); break;
    case 43: out.put("%s", v.handStyle == 1 ? "Controllers" : "Kestor's Gloves"); break;
    case 44: out.put("%s", onOff(v.showHands)); break;
    case 47: gloveAngleText(out, v.gloveRollDeg); break;
    case 48: gloveAngleText(out, v.glovePitchDeg); break;
    case 49: gloveCmText(out, v.gloveForwardCm); break;
    case 50: gloveCmText(out, v.gloveUpCm); break;
    case 51: {
        static constexpr const char* kQualities[] = {"Auto", "High  (default)", "Medium", "Low"};
        // An index outside 0..3 falls back to entry 1.
        out.put("%s", kQualities[v.quality >= 0 && v.quality <= 3 ? v.quality : 1]);
        break;
    }
    case 52: out.put("%s", onOff(v.wristRadar)); break;
    case 56: out.put("%s", onOff(v.helmet)); break;
    case 58: out.put("%s", onOff(v.tips)); break;
    case 59: out.put("%s", onOff(v.coop)); break;
    case 61: out.put("%s", onOff(v.spatialAudio)); break;
    case 69: out.put("%s", onOff(v.handCamera)); break;
    case 53: out.put("%s", v.cutsceneMode == 1 ? "Immersive" : "Theater Screen"); break;
    // Clamped as in the step, so a stored 0 shows as 10%, and Right then gives 20%.
    case 57: out.put("%d%%", percentOf(std::clamp(v.helmetOpacity, 0.1f, 1.0f))); break;
    case 60: out.put("%s", v.coopDesktopView ? "Your Friend's View" : "Mirror the Headset"); break;
    case 65: micFeatureText(out, v.micWhistle, MicFeature::Whistle); break;
    case 67: micFeatureText(out, v.zibbetHearYou, MicFeature::HearYou); break;
    case 68: micFeatureText(out, v.zibbetParrot, MicFeature::Parrot); break;
    case 66: out.put(v.micSensitivity == 0.5f ? "%d%%  (default)" : "%d%%", percentOf(v.micSensitivity)); break;
    case 70:
        if (v.detailTextures <= 0.0f)
            out.put("Off (original)");
        else
            percentWithDefault(out, v.detailTextures, 1.0f);
        break;
    case 71: out.put("%s", v.playerShadow ? "On" : "Off (the round shadow)"); break;
    case 72: out.put("%s", v.viewMode == 1 ? "Tabletop" : "First Person"); break;
    case 73: out.put("%.2gx", double(std::clamp(v.tabletopScale, 0.5f, 3.0f))); break;
    case 74: {
        const float tilt = std::clamp(v.tabletopTilt, 0.0f, 20.0f);
        // A tilt this small would round to "0 degrees", so it gets the word instead.
        if (tilt < 0.5f)
            out.put("Flat");
        else
            out.put("%.0f degrees", double(tilt));
        break;
    }
    case 75: {
        // The button's name comes from a service that is not asked in tool mode; without a name
        // the text leaves the button out. The string is held in a local so that `c_str()` stays
        // valid during the formatting.
        const std::string button = settings_tool_mode ? "" : services().skipButtonName();
        if (!button.empty())
            out.put(v.skipHold == 1 ? "Hold %s for 1 s" : "Tap %s", button.c_str());
        else
            out.put("%s", v.skipHold == 1 ? "Hold for 1 s" : "Tap");
        break;
    }
    case 76: out.put("%s", v.radarTreasures == 1 ? "With the Detector" : "Always"); break;
    case 77: out.put("%s", v.caveLook ? "On" : "Off (press A)"); break;
    // Rows that are actions, not settings, get their text here. A new setting without a case above
    // would end up here as well.
    default: out.text(f1menu_vr_action_text(id)); break;
    }
}

void changeVr(int id, int step, bool press) {
    // A counts as a step forward, so it moves a list row on by one entry and turns the six
    // switches of row 31 on.
    const bool forward = step > 0 || press;
    // Actions get the first look at the input; one that takes it ends the change here, before any
    // setting is touched or applied.
    if (f1menu_vr_action(id, step, press)) return;
    if (id == kVrRenderResolution) {
        // Both arguments are the same direction: the first picks the next list entry, the second
        // tells the limit which way the value was moving.
        stepRenderResolution(forward, forward);
    } else if (!changeVrSetting(id, forward)) {
        return;
    }
    // While a costly step is under way the new value stays in the menu copy and is not applied
    // from here. Every other settings row applies at once, even when the step left the value where
    // it was.
    if (!values().costlyStep) f1menu_apply_pending_vr();
}

} // namespace menu_values
