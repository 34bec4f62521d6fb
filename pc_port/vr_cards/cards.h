// What the VR view asks of the information cards: whether one is shown,
// whether it takes a hand's trigger, and Hide HUD. The cards are not built
// yet: cards_standin.cpp answers no card (docs/stand-ins.md). Main thread
// only.
#pragma once

bool vr_page_card_showing();
bool vr_page_card_uses_hand(int hand);
bool vr_page_hide_hud();

// What the stand-in answers, for tests.
struct CardsRecord {
    bool showing = false;
    bool usesHand[2] = {false, false};
    bool hideHud = false;
};
CardsRecord& bw_cards_record();
