// The headset page's answers put into the VR layer's tables when the game
// program starts: the hand play's frame filter, menu flag, skip hold, the
// cards' hold on the buttons, the co-op Captains screen and the input a port
// menu took this frame; the headset frame's eye size, the page shown
// over a cutscene and its large picture; the composed eye's HUD claim and
// watch side; the cards' pointer beams. The program keeps this unit whole;
// tests, which link the module alone, keep the tables' stand-ins.
#include "pc_port/host/pc_input.h"
#include "pc_port/settings/overlays/overlay_screens.h"
#include "pc_port/settings/vr_pages/vr_page_cards.h"
#include "pc_port/settings/vr_pages/vr_page_frame.h"
#include "pc_port/settings/vr_pages/vr_page_quality.h"
#include "pc_port/vr_cards/card_neighbours.h"
#include "pc_port/vr_cards/comfort.h"
#include "pc_port/vr_cards/control_chips.h"
#include "pc_port/vr_controls/controller_names.h"
#include "pc_port/vr_controls/pad_fill.h"
#include "pc_port/vr_controls/play_neighbours.h"
#include "pc_port/vr_render/eye_neighbours.h"
#include "pc_port/vr_render/eye_pass.h"
#include "pc_port/vr_render/mirror_pacing.h"
#include "pc_port/vr_render/neighbours.h"
#include "pc_port/vr_render/vr_present.h"
#include "pc_port/vr_view/cutscene.h"
#include "pc_port/vr_view/vr_sound.h"

namespace {

// While the glove fit runs the HUD fades out; while the menu shows on its
// own panel the HUD takes the panel's place.
bool page_hud_override(HudPlacement* placement) {
    int flag = 0;
    pcvr::Mat34 frame = pcvr::kIdentity34;
    float scale = 1.0f;
    if (!vr_page_panel_frame(&frame, &scale, &flag)) return false;
    if (!placement) return true;
    if (flag == 0) {
        placement->fade = 0.0f;
        return true;
    }
    placement->pose = frame;
    placement->width = scale;
    return true;
}

bool page_large_canvas(std::int32_t* width, std::int32_t* height) { return vr_page_picture_size(width, height); }

// The co-op Captains screen: both players' controllers choose there.
bool coop_captains_open() { return overlay_captains_is_open() && overlay_captains_state().twoDevices; }

void install_play() {
    PlayNeighbours t = bw_play_neighbours();
    t.modeFilter = vr_page_frame;
    t.settingsOpen = vr_page_is_open;
    t.skipHold = vr_page_skip_hold;
    t.cardShowing = vr_page_card_showing;
    t.cardUsesHand = vr_page_card_uses_hand;
    t.captainsScreenOpen = coop_captains_open;
    // The pump's last word on the menus and screens: while one holds the
    // keyboard and pads the headset's controllers must not play either.
    t.overlayTookInput = pc_input_is_captured_by_menu;
    bw_play_set_neighbours(&t);
}

void install_render() {
    VrRenderNeighbours n = bw_render_neighbours();
    n.eyeImageSize = vr_page_eye_image_size;
    n.menuShown = vr_page_over_cutscene;
    n.largeCanvas = page_large_canvas;
    bw_render_set_neighbours(&n);
    VrEyeNeighbours eye = bw_render_eye_neighbours();
    eye.hideHud = vr_page_hide_hud;
    eye.hudOverride = page_hud_override;
    eye.watchInside = vr_page_watch_inside;
    bw_render_set_eye_neighbours(&eye);
}

bool cinema_screen(pcvr::Mat34* frame, float* width) {
    const VrPresentView& v = bw_render_present_view();
    if (!v.cinemaPlaced) return false;
    *frame = v.cinemaScreenPose;
    *width = v.cinemaScreenWidth;
    return true;
}

// The control that skips, as the cards name it: the one hand's stick or pad,
// else the button that plays B (or Y, with the test switch).
void show_skip_hint(int counter, bool hold, bool pauseButton) {
    ControlLabel control;
    if (bw_play_one_handed() != 0)
        control.name = bw_play_has_thumbstick(bw_play_main_hand()) ? "Stick" : "Pad";
    else
        control = bw_play_control_name(int(pauseButton && !hold ? ControlRole::Start : ControlRole::Switch), nullptr);
    const float progress = bw_play_skip_hold_progress();
    bw_comfort_set_skip_hint(counter, control, hold ? SkipHold::Hold : SkipHold::Tap, progress, progress > 0.0f);
}

std::uint16_t controls_menu_bits() { return std::uint16_t(bw_play_menu_pad_bits()); }

void install_page() {
    VrPageCalls c{};
    c.immersiveCutscene = bw_view_immersive_cutscene;
    c.cinemaScreen = cinema_screen;
    c.menuSound = bw_view_menu_sound;
    c.cutsceneName = bw_view_cutscene_name;
    c.showSkipHint = show_skip_hint;
    c.controlsMenuBits = controls_menu_bits;
    vr_page_set_calls(&c);
    VrPageQualityCalls q{};
    q.gpuFrameMs = bw_render_gpu_frame_ms;
    q.restartGpuTiming = bw_render_reset_gpu_frame_ms;
    vr_page_set_quality_calls(&q);
}

void install_cards() {
    CardNeighbours n = bw_comfort_neighbours();
    n.pageLaserBeam = vr_page_laser_beam;
    bw_comfort_set_neighbours(&n);
}

const bool g_vr_page_calls_installed = [] {
    install_page();
    install_play();
    install_render();
    install_cards();
    return true;
}();

} // namespace
