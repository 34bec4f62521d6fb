// The game's button glyphs named by the VR control that plays each pad
// button now: the screens' rules, the play rules of two-handed and
// One-Handed play and the tabletop's. Decided afresh at each call.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "pc_port/host/hooks/vr_controls.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_mode.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/hand_play.h"
#include "pc_port/vr_controls/play_neighbours.h"

using pcvr::VrMode;

namespace {

// A letter's place here is its slot in firstUse and captures and its bit in logged. Those arrays
// hold 11 entries for these 11 letters, so a new letter needs them made longer.
constexpr const char kLetters[] = "abcxypstlrz";

struct GlyphState {
    uint32_t logged = 0; // one bit per letter of kLetters
    double firstUse[11] = {};
    int captures[11] = {};
    int tableSwitch = -2; // BRIMWATER_TEST_TABLE: -2 unread, -1 unset
    int captureSwitch = -1;
    int labelsSwitch = -1;
    bool labelsPrinted = false;
    int lastCombination = -1;
    bool buildingLabels = false;
};
GlyphState g_glyph;

// strchr also finds the string's closing zero, so without the test of c a zero character would get
// index 11, one past the arrays' end.
int letterIndex(char c) {
    const char* p = std::strchr(kLetters, c);
    return c && p ? int(p - kLetters) : -1;
}

std::string P(int hand) { return hand == 0 ? "L " : "R "; }
bool wand(int hand) { return bw_play_controller_family(hand) == ControllerFamily::ViveWand; }
std::string S(int hand) { return wand(hand) ? "Pad" : "Stick"; }
std::string N(ControlRole role) { return bw_play_control_short_text(bw_play_control_name(int(role), nullptr)); }
std::string shortText(const ControlName& c) { return bw_play_control_short_text(c); }

// Read once and kept. An unset or empty variable gives -1, which leaves the choice to the viewMode
// setting; text that is no number reads as 0 through atoi, which forces the flag off.
int tableSwitch() {
    if (g_glyph.tableSwitch == -2) {
        const char* v = std::getenv("BRIMWATER_TEST_TABLE");
        g_glyph.tableSwitch = v && *v ? std::atoi(v) : -1;
    }
    return g_glyph.tableSwitch;
}

// The variable counts as set by being there at all, so an empty value or "0" also turns the switch
// on.
bool switchSet(int& cache, const char* name) {
    if (cache < 0) cache = std::getenv(name) != nullptr;
    return cache != 0;
}

enum class Rules { Screens, Tabletop, OneHandedPlay, TwoHandedPlay };

struct Situation {
    Rules rules;
    bool play;
    bool oneHanded;
    bool tableFlag; // two-handed play only
    int main, off, hand;
};

// The order of the tests matters: outside play and cutscenes the screens' rules win, then the
// tabletop wins over One-Handed play. oneHanded stays set beside the tabletop rules, so playText
// can still drop the hand prefixes.
Situation situation() {
    Situation s{};
    const int32_t mode = bw_vr_mode();
    s.play = mode == VrMode::Play || mode == VrMode::Cutscene;
    s.oneHanded = bw_play_one_handed() != 0;
    s.main = bw_play_main_hand();
    s.off = 1 - s.main;
    s.hand = s.main;
    const int table = tableSwitch();
    s.tableFlag = table < 0 ? bw_vr_settings()->viewMode == 1 : table == 1;
    if (!s.play) {
        s.rules = Rules::Screens;
    } else if (bw_play_neighbours().tabletopOn()) {
        s.rules = Rules::Tabletop;
    } else {
        s.rules = s.oneHanded ? Rules::OneHandedPlay : Rules::TwoHandedPlay;
    }
    return s;
}

std::string screensText(const Situation& s, char glyph) {
    const int m = s.main, o = s.off, h = s.hand;
    if (s.oneHanded) {
        switch (glyph) {
        case 'a': return N(ControlRole::Open);
        case 'b': return shortText(bw_play_secondary_button(h));
        case 'c': return "Grip+" + S(h);
        case 'x': {
            const ControlName primary = bw_play_primary_button(h);
            return primary.name.empty() ? "Grip+Pad in" : "Grip+" + shortText(primary);
        }
        case 'y': return "Grip+" + shortText(bw_play_secondary_button(h));
        case 'p': return N(ControlRole::Start);
        case 's': return S(h);
        case 't': return "Wheel";
        // The letter on the held hand's own side needs the grip alone and the opposite one adds
        // the trigger: for the left hand 'l' is "Grip" and 'r' is "Grip+Trigger".
        case 'l': return h == 0 ? "Grip" : "Grip+Trigger";
        case 'r': return h == 1 ? "Grip" : "Grip+Trigger";
        case 'z': return wand(h) ? "Grip+Pad edge" : "Grip+Stick in";
        }
        return {};
    }
    switch (glyph) {
    case 'a': return N(ControlRole::Open);
    case 'b': {
        const ControlName primary = bw_play_primary_button(o);
        return primary.name.empty() ? P(o) + "Trigger" : shortText(primary);
    }
    case 'c': return wand(m) ? P(m) + "Pad edge" : P(m) + "Stick in+tilt";
    case 'x': return P(m) + S(m) + " in";
    case 'y': return N(ControlRole::Switch);
    case 'p': return N(ControlRole::Start);
    case 's': return P(o) + S(o);
    case 't': return "Watch";
    case 'l': return P(o) + "Grip";
    case 'r': return P(m) + "Grip";
    case 'z': return P(o) + S(o) + " in";
    }
    return {};
}

// Letters that do not depend on the rules are settled in the first switch, which leaves a, b and c
// for the second.
std::string playText(const Situation& s, char glyph) {
    const int m = s.main, o = s.off, h = s.hand;
    const bool one = s.oneHanded;
    switch (glyph) {
    case 'x': return one ? S(h) + " down" : P(m) + S(m) + " down";
    case 'y': return one ? N(ControlRole::Start) + " twice" : shortText(bw_play_secondary_button(m));
    case 'p': return N(ControlRole::Start);
    case 's': return one ? S(h) : P(o) + S(o);
    case 't': return one ? "Wheel" : "Watch";
    case 'l':
    case 'r':
    case 'z': return " ";
    }
    const bool context = bw_play_neighbours().contextAction() != 0;
    const bool grip = bw_vr_settings()->grabButtons == 1;
    switch (s.rules) {
    case Rules::Tabletop:
        if (glyph == 'a') return context ? N(ControlRole::Open) : "Trigger";
        if (glyph == 'b') return one ? "Trigger" : P(o) + "Trigger";
        return one ? "Grip" : P(m) + "Grip";
    case Rules::OneHandedPlay:
        if (glyph == 'a') return context ? N(ControlRole::Open) : "Trigger";
        if (glyph == 'b') return "Grip";
        return S(h);
    case Rules::TwoHandedPlay:
        // The flag gives the same texts as the two-handed Tabletop case above even while
        // tabletopOn() is false, so a change to one belongs in the other too.
        if (s.tableFlag) {
            if (glyph == 'a') return context ? N(ControlRole::Open) : "Trigger";
            if (glyph == 'b') return P(o) + "Trigger";
            return P(m) + "Grip";
        }
        // The grab setting swaps the buttons. With the right hand as main and no context action,
        // 'a' and 'b' read "Trigger" and "L Grip"; with grabButtons at 1 they read "Grip" and "L
        // Trigger".
        if (glyph == 'a') return context ? N(ControlRole::Open) : grip ? "Grip" : "Trigger";
        if (glyph == 'b') return grip ? P(o) + "Trigger" : P(o) + "Grip";
        return P(m) + S(m);
    case Rules::Screens: break;
    }
    return {};
}

std::string glyphText(char glyph) {
    const Situation s = situation();
    std::string text = s.rules == Rules::Screens ? screensText(s, glyph) : playText(s, glyph);
    return text.empty() ? " " : text;
}

// The test line of every letter's rewrite, once per change of situation.
void labelsLine() {
    // buildingLabels stops a recursion: the loop below calls bw_play_glyph_text, which calls this
    // function again at its end.
    if (!switchSet(g_glyph.labelsSwitch, "BRIMWATER_TEST_LABELS") || g_glyph.buildingLabels) return;
    const Situation s = situation();
    const bool tabletop = s.rules == Rules::Tabletop || (s.rules == Rules::TwoHandedPlay && s.tableFlag);
    const ControllerFamily family = bw_play_main_controller_family();
    // Packs the situation into one number: the family in steps of 8, then 4, 2 and 1 for
    // One-Handed, tabletop and play. Family 2 in One-Handed play off the tabletop gives 16 + 4 + 1
    // = 21.
    const int combination = int(family) * 8 + (s.oneHanded ? 4 : 0) + (tabletop ? 2 : 0) + (s.play ? 1 : 0);
    if (combination == g_glyph.lastCombination) return;
    g_glyph.lastCombination = combination;
    g_glyph.buildingLabels = true;
    // A growable line: one item can be 44 bytes, more than a fixed buffer's margin.
    std::string line = "[VR] test: message buttons (";
    line += bw_play_controller_family_name(family);
    line += s.play ? ", play" : ", the screens";
    if (tabletop) line += ", the tabletop";
    if (s.oneHanded) line += ", One-Handed";
    line += "):";
    // Going through the public function also counts as a use of each letter, so firstUse logs the
    // ones not yet logged and starts their capture times.
    for (const char* p = kLetters; *p; ++p) {
        char text[40];
        if (!bw_play_glyph_text(*p, text, sizeof text)) continue;
        line += " ";
        line += *p;
        line += "=\"";
        line += text;
        line += "\"";
    }
    g_glyph.buildingLabels = false;
    bw_play_log("%s\n", line.c_str());
}

void firstUse(int index, char glyph, const char* text) {
    const double now = bw_vr_frame()->time;
    if (!(g_glyph.logged & (1u << index))) {
        g_glyph.logged |= 1u << index;
        g_glyph.firstUse[index] = now;
        bw_play_log("[VR] message button '%c': \"%s\" (%s)\n", glyph, text,
                    bw_play_controller_family_name(bw_play_main_controller_family()));
    }
    if (!switchSet(g_glyph.captureSwitch, "BRIMWATER_TEST_MESSAGE_CAPTURE")) return;
    int& n = g_glyph.captures[index];
    // Captures fall due 0.7, 1.4 and 2.1 s after the first use, at most one per call. A glyph next
    // asked for after 5 s gets its three on three successive calls.
    if (n < 3 && now - g_glyph.firstUse[index] >= (n + 1) * 0.7) {
        ++n;
        char name[24]; // "msg_" a letter and 1 to 3: at most 6 characters
        std::snprintf(name, sizeof name, "msg_%c%d", glyph, n);
        bw_play_neighbours().requestCapture(name);
    }
}

// The text cut to the buffer as a bounded "%s" print cuts it, without the
// print's parse of its format, which a glyph asked every frame need not pay.
void writeCut(const std::string& text, char* buffer, size_t size) {
    // size must be at least 1, or size - 1 would wrap to a huge bound; bw_play_glyph_text turns 0
    // away first.
    const size_t n = strnlen(text.c_str(), size - 1);
    std::memcpy(buffer, text.c_str(), n);
    buffer[n] = '\0';
}

} // namespace

// On false the buffer is left untouched. The heap scope is declared before the first string, so it
// closes after text is destroyed and the string is allocated and freed under the same heap.
bool bw_play_glyph_text(char glyph, char* buffer, size_t size) {
    if (!buffer || size == 0 || !bw_vr_active()) return false;
    PlayHeapScope heap; // the texts are the VR layer's own
    const int index = letterIndex(glyph);
    if (index < 0) return false;
    const std::string text = glyphText(glyph);
    writeCut(text, buffer, size);
    firstUse(index, glyph, text.c_str());
    labelsLine();
    return true;
}

// Also drops the cached switches, so the environment is read again at the next use.
void bw_play_glyph_reset_for_tests() { g_glyph = GlyphState{}; }
