// The captains' model choice: the table of the nine models a captain may
// wear, the choice stored for each captain, the model each one wears once
// loaded, and the colours that follow from it. Two captains in the same
// captain model are told apart by the second one's tints and cursor; a
// captain in a creature model takes that creature's colour.
#include "pc_port/modes/captains.h"

#include <cstdint>
#include <cstdlib>
#include <strings.h>

#include "Game/hooks/modes.h"
#include "QSystem/Q3D/hooks/modes.h"

namespace {

struct ModelRow {
    const char* name;
    const char* path;
    float scale;
    bool creature;
    uint8_t colour[3];
    int palette; // whose effect palette the model's light takes
    // The HUD gauge's face for a creature model: the picture of the Zibbi
    // counter for the creature's colour (its leaf stage), which the play
    // HUD's archive holds; none for the captain models, who keep their own.
    const char* icon;
};

constexpr unsigned kRows = 9;
constexpr unsigned kFirstCaptainModel = 0;
constexpr unsigned kSecondCaptainModel = 1;
constexpr unsigned kPresidentModel = 2;
constexpr unsigned kCreatureSlot = 4;
constexpr ModelRow kModels[kRows] = {
    {"kestor", "kesto_model/kesto1.bmd", 1.3f, false, {255, 255, 255}, 0, nullptr},
    {"wemmet", "kesto_model/kesto3.bmd", 1.5f, false, {255, 255, 255}, 1, nullptr},
    {"president", "kesto_model/syatyou.bmd", 1.5f, false, {255, 255, 255}, 1, nullptr},
    {"red", "zibbi_model/zibbi_z2_red.bmd", 1.3f, true, {255, 60, 40}, 0, "rp_l64.bti"},
    {"yellow", "zibbi_model/zibbi_z2_yellow.bmd", 1.3f, true, {255, 220, 40}, 0, "yp_l64.bti"},
    {"blue", "zibbi_model/zibbi_z2_blue.bmd", 1.3f, true, {60, 110, 255}, 1, "bp_l64.bti"},
    {"purple", "zibbi_model/zibbi_z2_black.bmd", 1.3f, true, {170, 70, 230}, 0, "blp_l64.bti"},
    {"white", "zibbi_model/zibbi_z2_white.bmd", 1.3f, true, {240, 240, 255}, 0, "wp_l64.bti"},
    {"gloamlet", "zibbi_model/zibbi_koderede.bmd", 1.3f, true, {225, 110, 95}, 0, "cha_l.bti"},
};

// The second captain's tints when he shares the first captain's captain
// model: warm over the second captain's own model, cool over the others.
constexpr uint8_t kWarmTint[3] = {255, 120, 110};
constexpr uint8_t kCoolTint[3] = {90, 150, 255};
// The cursors of the captain models: the first captain's own, and the one
// of the second captain's and the president's.
constexpr uint8_t kMagentaCursor[3] = {235, 70, 235};
constexpr uint8_t kBlueCursor[3] = {60, 130, 255};

constexpr const char* kChoiceVariables[2] = {"ZIBBET_Z2_CAPTAIN1", "ZIBBET_Z2_CAPTAIN2"};

enum Captain : unsigned { kFirst = 0, kSecond = 1 };
enum RememberedModel : unsigned { kBody = 0, kSecondModel = 1, kThirdModel = 2, kNotRemembered = 3 };
// How a tint colour reaches the draw: as it stands (the body), or turned into
// the renderer's negative form, which recolours the model's grey (the
// cursor and the marker).
enum class TintForm { Plain, Transformed };

struct CaptainModels {
    int32_t chosen[2] = {-1, -1}; // -1: no choice
    unsigned current[2] = {kFirstCaptainModel, kSecondCaptainModel};
    const Q3DModel* remembered[2][3] = {};
};
CaptainModels g_models;

bool known(unsigned index) { return index < kRows; }
Captain captainOf(int captain) { return captain == 1 ? kSecond : kFirst; }
const ModelRow& row(unsigned index) { return kModels[known(index) ? index : kFirstCaptainModel]; }
unsigned current(Captain captain) { return g_models.current[captain]; }
bool isCreature(unsigned index) { return known(index) && kModels[index].creature; }
bool shareModel() { return current(kFirst) == current(kSecond); }
// Two alike captains: the second takes the opposite palette and the tints.
bool shareCaptainModel() { return shareModel() && !isCreature(current(kSecond)); }

void copyBytes(const uint8_t from[3], unsigned char out[3]) {
    for (int i = 0; i < 3; ++i) out[i] = from[i];
}

// Each channel c (0..1) becomes -(2.2 c + 0.001): the renderer takes a
// negative tint as "recolour the grey of the model with this".
void writeTint(const uint8_t bytes[3], TintForm form, float out[3]) {
    for (int i = 0; i < 3; ++i) {
        const float c = float(bytes[i]) / 255.0f;
        out[i] = form == TintForm::Plain ? c : -(2.2f * c + 0.001f);
    }
}

// The second captain's tint over a shared captain model.
const uint8_t* sharedTint(unsigned index) { return index == kSecondCaptainModel ? kWarmTint : kCoolTint; }

// The row of the environment variable's text, matched whole and in any
// case; -1 for no row or no text. Read at each choice, so that a test run can
// change it between loads.
int environmentChoice(Captain captain) {
    const char* text = std::getenv(kChoiceVariables[captain]);
    if (!text || !*text) return -1;
    for (unsigned i = 0; i < kRows; ++i)
        if (strcasecmp(text, kModels[i].name) == 0) return int(i);
    return -1;
}

// Which captain's which remembered model `model` is.
struct Remembered {
    Captain owner = kFirst;
    RememberedModel which = kNotRemembered;
};
Remembered findRemembered(const Q3DModel* model) {
    for (unsigned captain = kFirst; captain <= kSecond; ++captain)
        for (unsigned m = kBody; m <= kThirdModel; ++m)
            if (g_models.remembered[captain][m] == model) return {Captain(captain), RememberedModel(m)};
    return {};
}

// The first captain's cursor and marker, or the second's when he wears
// another model than the first: coloured only in a creature model.
bool ownCursorTint(Captain captain, float out[3]) {
    const unsigned m = current(captain);
    if (!isCreature(m)) return false;
    writeTint(kModels[m].colour, TintForm::Transformed, out);
    return true;
}

// The second captain's body, and his light, in the first captain's captain
// model.
bool secondBodyTint(float out[3]) {
    if (!shareCaptainModel()) return false;
    writeTint(sharedTint(current(kSecond)), TintForm::Plain, out);
    return true;
}

bool secondCursorTint(float out[3]) {
    const unsigned m = current(kSecond);
    if (!shareModel()) return ownCursorTint(kSecond, out);
    writeTint(isCreature(m) ? kModels[m].colour : sharedTint(m), TintForm::Transformed, out);
    return true;
}

} // namespace

void captains_set_model(int captain, int index) {
    if (captain != 0 && captain != 1) return;
    g_models.chosen[captainOf(captain)] = known(unsigned(index)) ? index : -1;
}

int captains_model_choice(int captain, int fallback) {
    const Captain who = captainOf(captain);
    if (const int named = environmentChoice(who); named >= 0) return named;
    if (g_models.chosen[who] >= 0) return g_models.chosen[who];
    // The second captain's default follows the debt: his own model before
    // it is paid, the president's after.
    return who == kFirst ? int(kFirstCaptainModel) : int(uint8_t(fallback)) + 1;
}

void captains_set_current_model(int captain, int index) {
    if (known(unsigned(index))) g_models.current[captainOf(captain)] = unsigned(index);
}

int captains_current_model(int captain) { return int(current(captainOf(captain))); }

const char* captains_model_path(int index) { return row(unsigned(index)).path; }
float captains_model_scale(int index) { return row(unsigned(index)).scale; }
bool captains_model_is_creature(int index) { return isCreature(unsigned(index)); }

const char* captains_model_icon(int index) { return known(unsigned(index)) ? kModels[index].icon : nullptr; }

void captains_model_colour(int index, unsigned char rgb[3]) {
    static constexpr uint8_t kWhite[3] = {255, 255, 255};
    copyBytes(known(unsigned(index)) ? kModels[index].colour : kWhite, rgb);
}

int captains_effect_palette(int captain) {
    const Captain who = captainOf(captain);
    const int palette = row(current(who)).palette;
    return who == kSecond && shareCaptainModel() ? 1 - palette : palette;
}

int captains_animation_set(int captain) {
    const unsigned m = current(captainOf(captain));
    return m == kSecondCaptainModel || m == kPresidentModel ? 1 : 0;
}

void captains_cursor_colour(int captain, unsigned char rgb[3]) {
    const Captain who = captainOf(captain);
    const unsigned m = current(who);
    if (isCreature(m)) return copyBytes(kModels[m].colour, rgb);
    if (who == kSecond && shareModel()) return copyBytes(sharedTint(m), rgb);
    copyBytes(m == kFirstCaptainModel ? kMagentaCursor : kBlueCursor, rgb);
}

bool captains_light_tint(int captain, float rgb[3]) { return captainOf(captain) == kSecond && secondBodyTint(rgb); }

int captains_model_slot(int captain) {
    const unsigned m = current(captainOf(captain));
    return int(m < kCreatureSlot ? m + 1 : kCreatureSlot);
}

void captains_remember_models(int captain, const Q3DModel* body, const Q3DModel* second, const Q3DModel* third) {
    const Q3DModel** own = g_models.remembered[captainOf(captain)];
    own[kBody] = body;
    own[kSecondModel] = second;
    own[kThirdModel] = third;
}

void captains_forget_models() {
    for (auto& own : g_models.remembered)
        for (const Q3DModel*& model : own) model = nullptr;
}

bool captains_model_tint(const Q3DModel* model, float rgb[3]) {
    if (!model) return false;
    const Remembered found = findRemembered(model);
    if (found.which == kBody) return found.owner == kSecond && secondBodyTint(rgb);
    if (found.which == kNotRemembered) return false;
    return found.owner == kFirst ? ownCursorTint(kFirst, rgb) : secondCursorTint(rgb);
}

void captains_reset_for_tests() { g_models = CaptainModels{}; }
