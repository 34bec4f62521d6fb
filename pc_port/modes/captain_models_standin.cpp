// The captains' model table without the environment: a captain takes the
// choice stored for him (the Captains screen, the settings file); without
// one the first captain takes his own model and the second his own before
// the debt is paid and the president's after.
#include <cstdint>

#include "Game/hooks/modes.h"
#include "pc_port/modes/rules.h"

namespace {

struct ModelRow {
    const char* path;
    float scale;
    bool creature;
    int palette;
};

constexpr int kRows = 9;
constexpr ModelRow kModels[kRows] = {
    {"kesto_model/kesto1.bmd", 1.3f, false, 0},         {"kesto_model/kesto3.bmd", 1.5f, false, 1},
    {"kesto_model/syatyou.bmd", 1.5f, false, 1},        {"zibbi_model/zibbi_z2_red.bmd", 1.3f, true, 0},
    {"zibbi_model/zibbi_z2_yellow.bmd", 1.3f, true, 0}, {"zibbi_model/zibbi_z2_blue.bmd", 1.3f, true, 1},
    {"zibbi_model/zibbi_z2_black.bmd", 1.3f, true, 0},  {"zibbi_model/zibbi_z2_white.bmd", 1.3f, true, 0},
    {"zibbi_model/zibbi_koderede.bmd", 1.3f, true, 0},
};

struct CaptainModels {
    unsigned current[2] = {0, 1};
    const Q3DModel* remembered[2][3] = {};
    int chosen[2] = {-1, -1}; // by captain 1 and 2; -1 none
};
CaptainModels g_models;

bool known(unsigned index) { return index < unsigned(kRows); }
unsigned captainSlot(int captain) { return captain == 1 ? 1u : 0u; }

} // namespace

int captains_model_choice(int captain, int fallback) {
    const int chosen = g_models.chosen[captainSlot(captain)];
    if (known(unsigned(chosen))) return chosen;
    return captain == 1 ? int(uint8_t(fallback)) + 1 : 0;
}

void captains_set_model(int captain, int model) {
    if (captain != 1 && captain != 2) return;
    g_models.chosen[captain - 1] = known(unsigned(model)) ? model : -1;
}

int captains_current_model(int captain) { return int(g_models.current[captainSlot(captain)]); }

void captains_set_current_model(int captain, int index) {
    if (known(unsigned(index))) g_models.current[captainSlot(captain)] = unsigned(index);
}

const char* captains_model_path(int index) { return known(unsigned(index)) ? kModels[index].path : kModels[0].path; }
bool captains_model_is_creature(int index) { return known(unsigned(index)) && kModels[index].creature; }
float captains_model_scale(int index) { return known(unsigned(index)) ? kModels[index].scale : 1.3f; }

// Until the table carries its colours and icon names: every row white, and
// no icon (the HUD then keeps a creature-model captain's face).
void captains_model_color(int, unsigned char rgb[3]) {
    for (int i = 0; i < 3; ++i) rgb[i] = 255;
}
const char* captains_model_icon(int) { return nullptr; }

int captains_light_kind(int captain) {
    const unsigned own = g_models.current[captainSlot(captain)];
    const int palette = known(own) ? kModels[own].palette : 0;
    // Two captains in the same captain model are told apart by their light.
    const bool shared = captain == 1 && own == g_models.current[0] && known(own) && !kModels[own].creature;
    return shared ? 1 - palette : palette;
}

// Until the model table carries a marker colour: a fixed one per captain.
void captains_marker_colour(int captain, unsigned char rgb[3]) {
    static constexpr unsigned char kColours[2][3] = {{255, 90, 40}, {60, 140, 255}};
    const unsigned char* own = kColours[captainSlot(captain)];
    for (int i = 0; i < 3; ++i) rgb[i] = own[i];
}

bool captains_uses_second_family(int captain) {
    const unsigned own = g_models.current[captainSlot(captain)];
    return own == 1 || own == 2;
}

void captains_remember_models(int captain, const Q3DModel* body, const Q3DModel* marker, const Q3DModel* cursor) {
    const unsigned slot = captainSlot(captain);
    g_models.remembered[slot][0] = body;
    g_models.remembered[slot][1] = marker;
    g_models.remembered[slot][2] = cursor;
}

void captains_forget_models() {
    for (auto& row : g_models.remembered)
        for (const Q3DModel*& model : row) model = nullptr;
}
