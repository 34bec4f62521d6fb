// The headset page's answers about the information cards, which the game
// program hands to the hand play and the composed eye: whether a card is shown
// (it owns the A / X button), whether one takes a hand's trigger, and Hide
// HUD. Main thread only.
#pragma once

bool vr_page_card_showing();
bool vr_page_card_uses_hand(int hand);
bool vr_page_hide_hud();
