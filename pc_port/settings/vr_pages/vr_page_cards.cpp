#include "pc_port/settings/vr_pages/vr_page_cards.h"
#include "pc_port/vr/pcvr.h"
#include "pc_port/vr_cards/comfort.h"

// The cards keep their own state; the page only asks it.
bool vr_page_card_showing() { return bw_comfort_button_card_active(); }
bool vr_page_card_uses_hand(int hand) { return bw_comfort_card_takes_trigger(hand); }
// Hide HUD is the VR tab's own row, whatever the cards show; a flat run keeps
// its HUD.
bool vr_page_hide_hud() { return bw_vr_active() && bw_vr_settings()->hideHud; }
