// The cards' questions of the controls and hands in the game program: the
// controllers in hand, their summary, families and control names, and the
// glove's fit on each controller. And what others ask of the cards here: the
// glove fit's prompt card (with its save), the HUD canvas's follow angle.
#include "Game/hooks/settings.h"
#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_controls/glove_fit.h"
#include "pc_port/vr_controls/glove_frame.h"
#include "pc_port/vr_render/eye_neighbours.h"

namespace {

ControlName controlOfKind(int kind) { return bw_play_control_name(kind, nullptr); }

pcvr::Mat34 gloveFrame(int hand) {
    pcvr::Mat34 out;
    return bw_play_glove_frame(out, hand);
}

const bool g_cardCallsInstalled = [] {
    CardNeighbours n = bw_comfort_neighbours();
    n.describeControls = bw_play_describe_controls;
    n.controlsSummary = bw_play_controls_layout_hash;
    n.controllerFamily = bw_play_controller_family;
    n.controlName = controlOfKind;
    n.buttonLabel = bw_play_button_label;
    n.gloveFrame = gloveFrame;
    bw_comfort_set_neighbours(&n);
    GloveFitCalls fit{};
    fit.saveVrChanges = settings_save_vr_changes;
    fit.showFitPrompt = bw_comfort_show_fit_prompt;
    bw_play_set_glove_fit_calls(&fit);
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.cardDeadZone = bw_comfort_hud_follow_angle;
    bw_render_set_eye_neighbours(&eye);
    return true;
}();

} // namespace
