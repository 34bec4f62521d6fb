/*
 * Derives every button label from two inputs: the render-model name of each hand's controller and
 * the handedness settings. The name gives a controller family, the family and hand give the
 * primary and secondary button, and a role table for one-handed or two-handed play picks among
 * those. The text functions then word the picked control, and the describe call gathers names and
 * texts into one record that the layout hash reduces to a number. No state is kept here between
 * calls.
 */
#include "pc_port/vr_controls/controller_names.h"

#include <cstring>

#include "pc_port/vr/pcvr.h"
#include "pc_port/vr/vr_input.h"

namespace {

// Case matters, and both pointers must be non-null, so callers test the name first.
bool contains(const char* text, const char* part) { return std::strstr(text, part) != nullptr; }

ControlName control(const char* name, char hand) { return ControlName{name, hand}; }

char handLetter(int hand) { return hand == 0 ? 'L' : 'R'; }

bool isFrame(int hand) { return bw_play_controller_family(hand) == ControllerFamily::SteamFrame; }

// The role table of two-handed play.
ControlName twoHandedControl(ControlRole role, ControlName* second) {
    const int main = bw_play_main_hand();
    const int off = 1 - main;
    switch (role) {
    // A Steam Frame off hand answers Y whichever side it is on, not its secondary button, which
    // would be View or B.
    case ControlRole::Start: return isFrame(off) ? control("Y", 0) : bw_play_secondary_button(off);
    case ControlRole::Switch: return bw_play_secondary_button(main);
    case ControlRole::Open: {
        // Only a wand has no primary button; its main hand then opens with the grip or the
        // trigger, as the grab setting says.
        ControlName primary = bw_play_primary_button(main);
        if (!primary.name.empty()) return primary;
        return control(bw_vr_settings()->grabButtons == 1 ? "Grip" : "Trigger", 0);
    }
    case ControlRole::Cards: {
        // The main hand's primary comes first, and the second control is filled only when both
        // hands have one. A right main wand with a left Touch gives X alone; two wands fall back
        // to the main hand's Menu.
        ControlName mainPrimary = bw_play_primary_button(main);
        ControlName offPrimary = bw_play_primary_button(off);
        if (!mainPrimary.name.empty()) {
            if (second && !offPrimary.name.empty()) *second = offPrimary;
            return mainPrimary;
        }
        if (!offPrimary.name.empty()) return offPrimary;
        return bw_play_secondary_button(main);
    }
    }
    return {};
}

// With one hand, Start and Switch share the secondary button, and Open is the trigger whatever the
// grab setting says.
ControlName oneHandedControl(ControlRole role) {
    const int hand = bw_play_main_hand();
    switch (role) {
    case ControlRole::Start:
    case ControlRole::Switch: return bw_play_secondary_button(hand);
    case ControlRole::Open: return control("Trigger", 0);
    case ControlRole::Cards: {
        ControlName primary = bw_play_primary_button(hand);
        return primary.name.empty() ? bw_play_secondary_button(hand) : primary;
    }
    }
    return {};
}

// 32-bit FNV-1a over the layout string.
uint32_t fnv1a(const std::string& bytes) {
    uint32_t h = 2166136261u;
    // Unsigned bytes keep a character above 127 from sign-extending into the high bits; the
    // multiply wraps at 32 bits by design.
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 16777619u;
    }
    return h;
}

void appendWithLetter(std::string& out, const ControlName& c) {
    out += c.name;
    // The dash marks a control without a hand letter, so a plain A and a left A add different
    // bytes.
    out += c.hand ? c.hand : '-';
}

} // namespace

// The tests run in order and the first match wins. A non-empty name that matches none counts as
// Touch Plus.
ControllerFamily bw_play_controller_family_of(const char* name) {
    if (!name || !*name || contains(name, "vive")) return ControllerFamily::ViveWand;
    if (contains(name, "knu") || contains(name, "index")) return ControllerFamily::Index;
    if (contains(name, "frame_controller")) return ControllerFamily::SteamFrame;
    if (contains(name, "quest2") || contains(name, "quest_2")) return ControllerFamily::Touch;
    if (contains(name, "rift") || contains(name, "cv1")) return ControllerFamily::Touch;
    return ControllerFamily::TouchPlus;
}

ControllerFamily bw_play_controller_family(int hand) {
    return bw_play_controller_family_of(bw_vr_controller_model_name(hand == 0 ? 0 : 1));
}

const char* bw_play_controller_family_name(ControllerFamily family) {
    switch (family) {
    case ControllerFamily::Touch: return "Touch";
    case ControllerFamily::TouchPlus: return "Touch Plus";
    case ControllerFamily::Index: return "Index";
    case ControllerFamily::ViveWand: return "Vive wand";
    case ControllerFamily::SteamFrame: return "Steam Frame";
    }
    return "?";
}

int bw_play_one_handed() {
    // Any setting other than 1 or 2 reads as two-handed play.
    const int32_t v = bw_vr_settings()->oneHanded;
    return v == 1 || v == 2 ? v : 0;
}

int bw_play_main_hand() {
    const int one = bw_play_one_handed();
    // One-handed play overrides the left-handed setting: 1 gives hand 0 (left), 2 gives hand 1
    // (right).
    if (one) return one - 1;
    return bw_vr_settings()->leftHanded ? 0 : 1;
}

int bw_play_off_hand() { return 1 - bw_play_main_hand(); }

ControllerFamily bw_play_main_controller_family() { return bw_play_controller_family(bw_play_main_hand()); }

bool bw_play_has_thumbstick(int hand) {
    const char* name = bw_vr_controller_model_name(hand == 0 ? 0 : 1);
    // False for exactly the names the family test calls a wand, so the two must change together.
    return name && *name && !contains(name, "vive");
}

// The empty name for a wand is a signal the role tables test for. Index carries A on both hands
// and so needs the letter; Touch has X and A, which tell the hands apart.
ControlName bw_play_primary_button(int hand) {
    const bool left = hand == 0;
    switch (bw_play_controller_family(hand)) {
    case ControllerFamily::Touch:
    case ControllerFamily::TouchPlus: return control(left ? "X" : "A", 0);
    case ControllerFamily::Index: return control("A", handLetter(hand));
    case ControllerFamily::ViveWand: return {};
    case ControllerFamily::SteamFrame: return control(left ? "LB" : "A", 0);
    }
    return {};
}

// Every family has a secondary button, which lets the role tables use it as their last resort.
ControlName bw_play_secondary_button(int hand) {
    const bool left = hand == 0;
    switch (bw_play_controller_family(hand)) {
    case ControllerFamily::Touch:
    case ControllerFamily::TouchPlus: return control(left ? "Y" : "B", 0);
    case ControllerFamily::Index: return control("B", handLetter(hand));
    case ControllerFamily::ViveWand: return control("Menu", handLetter(hand));
    case ControllerFamily::SteamFrame: return control(left ? "View" : "B", 0);
    }
    return {};
}

std::string bw_play_control_short_text(const ControlName& c) {
    if (c.name.empty()) return {};
    if (c.hand) return std::string(1, c.hand) + " " + c.name;
    return c.name;
}

// A lettered control is spoken with its side, so Menu with L becomes "the left menu button". LB
// has no letter and gets its own wording.
std::string bw_play_control_spoken_text(const ControlName& c) {
    if (c.name.empty()) return {};
    const std::string name = c.name == "Menu" ? "menu button" : c.name;
    if (c.hand) return (c.hand == 'L' ? "the left " : "the right ") + name;
    if (c.name == "LB") return "the left bumper";
    return name;
}

ControlName bw_play_control_name(int role, ControlName* second) {
    if (second) *second = ControlName{};
    if (role < 0 || role > 3) return {};
    const ControlRole r = static_cast<ControlRole>(role);
    return bw_play_one_handed() ? oneHandedControl(r) : twoHandedControl(r, second);
}

std::string bw_play_button_label(int role) {
    ControlName second;
    const ControlName first = bw_play_control_name(role, &second);
    if (role == int(ControlRole::Cards) && !second.name.empty()) {
        // Equal names are said once without a side: two Index controllers give "A", while two
        // Touch controllers with a right main hand give "A or X".
        if (first.name == second.name) return first.name;
        return bw_play_control_spoken_text(first) + " or " + bw_play_control_spoken_text(second);
    }
    return bw_play_control_spoken_text(first);
}

std::string bw_play_menu_pair_text() {
    // One-handed play has no pair to name, since Switch and Start are the same button there.
    if (bw_play_one_handed()) return {};
    const ControlName switchControl = bw_play_secondary_button(bw_play_main_hand());
    const ControlName start = bw_play_control_name(int(ControlRole::Start), nullptr);
    // Two wands give "both menu buttons", two Index controllers "both B buttons", and two Touch
    // controllers with a right main hand "B and Y".
    if (switchControl.name == start.name) {
        if (start.name == "Menu") return "both menu buttons";
        return "both " + start.name + " buttons";
    }
    return bw_play_control_spoken_text(switchControl) + " and " + bw_play_control_spoken_text(start);
}

ButtonControlNames bw_play_describe_controls() {
    ButtonControlNames out;
    for (int hand = 0; hand < 2; ++hand) {
        const int family = int(bw_play_controller_family(hand));
        // Relies on the order of the family enum: 0 and 1 share art 0, then 2, 3 and 4 become 1, 2
        // and 3.
        out.artKind[hand] = family >= 2 ? family - 1 : 0;
        out.secondary[hand] = bw_play_secondary_button(hand);
        out.primary[hand] = bw_play_primary_button(hand);
    }
    out.startControl = bw_play_control_name(int(ControlRole::Start), nullptr);
    out.startLabel = bw_play_button_label(int(ControlRole::Start));
    out.cardsControl = bw_play_control_name(int(ControlRole::Cards), &out.cardsOther);
    // Two controls of one name (two Index controllers) show a plain name once.
    if (!out.cardsOther.name.empty() && out.cardsOther.name == out.cardsControl.name) {
        out.cardsOther = ControlName{};
        out.cardsControl.hand = 0;
    }
    out.menuPair = bw_play_menu_pair_text();
    return out;
}

// Two Touch controllers with a right main hand hash the string "0Y-X-0B-A-|YY|A-X|B and Y". A
// field added to the record must be appended here too, or a change in it leaves the hash as it
// was.
uint32_t bw_play_controls_layout_hash(const ButtonControlNames& names) {
    std::string bytes;
    for (int hand = 0; hand < 2; ++hand) {
        bytes += char('0' + names.artKind[hand]);
        appendWithLetter(bytes, names.secondary[hand]);
        appendWithLetter(bytes, names.primary[hand]);
    }
    bytes += "|" + names.startControl.name + names.startLabel;
    bytes += "|";
    appendWithLetter(bytes, names.cardsControl);
    bytes += names.cardsOther.name;
    bytes += "|" + names.menuPair;
    return fnv1a(bytes);
}
