// What the VR view asks of the information cards: whether one is shown,
// whether it takes a hand's trigger and Hide HUD; and what the lessons and
// tips ask: the card wanted this frame, the tip card's contents and the card
// button's event. The cards are not built yet: cards_standin.cpp answers no
// card and records what it was asked (docs/stand-ins.md). Main thread only.
#pragma once

#include <cstdint>
#include <string>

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

// 0 none, 1..6 a lesson card, 100 the tip card; the hand mask's bit 0 is the
// left hand, bit 1 the right.
void bw_comfort_request_card(int card, int handMask);
void bw_comfort_set_tip_card(int picture, int hand, int highlight, const char* title, const char* body,
                             const char* const names[3]);
// The card button's event of this frame, cleared by the take: 0 none, 1
// tapped, 2 held 1 s.
int bw_comfort_take_card_button();

struct CardRecord {
    int card = 0;
    int handMask = 0;
    uint64_t requests = 0;
    int picture = 0, hand = 0, highlight = 0;
    std::string title, body, names[3];
    int button = 0; // the next take's answer (a test sets it)
};
CardRecord& bw_comfort_card_record();
