// What the VR view and the settings page ask of the information cards:
// whether one is shown (a card owns the A / X button), whether it takes a
// hand's trigger, and Hide HUD. Main thread only.
#pragma once

bool vr_page_card_showing();
bool vr_page_card_uses_hand(int hand);
bool vr_page_hide_hud();
