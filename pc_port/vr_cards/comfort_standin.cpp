// No comfort layer draws yet: each wish is only kept, so the view's tests and
// logs can read what it asked this frame.
#include "pc_port/vr_cards/comfort.h"

#include <algorithm>

ComfortRecord& bw_comfort_record() {
    static ComfortRecord r;
    return r;
}

bool bw_comfort_card_busy() { return false; }
int bw_comfort_card_up() { return bw_comfort_record().cardUp; }
void bw_comfort_set_camera_vignette(float amount) { bw_comfort_record().cameraVignette = amount; }
void bw_comfort_set_turn_vignette(float amount) { bw_comfort_record().turnVignette = amount; }
void bw_comfort_set_walk_vignette(float amount) { bw_comfort_record().walkVignette = amount; }
void bw_comfort_set_fade(float amount) { bw_comfort_record().fade = std::clamp(amount, 0.0f, 1.0f); }
void bw_comfort_start_fade(float seconds) {
    ComfortRecord& r = bw_comfort_record();
    ++r.fadesStarted;
    r.lastFadeSeconds = std::clamp(seconds, 0.05f, 2.0f);
}
