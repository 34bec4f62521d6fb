// What the VR view asks of the comfort layer (vignettes, fades, cards). The
// comfort layer is not built yet: comfort_standin.cpp records what it was
// asked (docs/stand-ins.md). Main thread only.
#pragma once

bool bw_comfort_card_busy();
int bw_comfort_card_up();
void bw_comfort_set_camera_vignette(float amount);
void bw_comfort_set_turn_vignette(float amount);
void bw_comfort_set_walk_vignette(float amount);
void bw_comfort_set_fade(float amount);
void bw_comfort_start_fade(float seconds);

// What the stand-in was last asked, for tests and the comfort log.
struct ComfortRecord {
    int cardUp = 0;
    float cameraVignette = 0.0f;
    float turnVignette = 0.0f;
    float walkVignette = 0.0f;
    float fade = 0.0f;
    int fadesStarted = 0;
    float lastFadeSeconds = 0.0f;
};
ComfortRecord& bw_comfort_record();
