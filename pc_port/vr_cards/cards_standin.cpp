// Until the VR cards exist no card is ever shown (the answers are the
// record's, which only tests change), the card requests and the tip card's
// contents are only recorded, and the card button is whatever a test set.
#include <string>

#include "pc_port/vr_cards/cards.h"

CardsRecord& bw_cards_record() {
    static CardsRecord r;
    return r;
}

bool vr_page_card_showing() { return bw_cards_record().showing; }
bool vr_page_card_uses_hand(int hand) { return (hand == 0 || hand == 1) && bw_cards_record().usesHand[hand]; }
bool vr_page_hide_hud() { return bw_cards_record().hideHud; }

namespace {
CardRecord& record() {
    static CardRecord r;
    return r;
}

// The cards keep the title to 64 characters, the body to 320 and each
// control name to 16.
std::string cut(const char* text, size_t most) { return std::string(text ? text : "").substr(0, most); }
} // namespace

CardRecord& bw_comfort_card_record() { return record(); }

void bw_comfort_request_card(int card, int handMask) {
    CardRecord& r = record();
    r.card = card;
    r.handMask = handMask;
    ++r.requests;
}

void bw_comfort_set_tip_card(int picture, int hand, int highlight, const char* title, const char* body,
                             const char* const names[3]) {
    CardRecord& r = record();
    r.picture = picture;
    r.hand = hand;
    r.highlight = highlight;
    r.title = cut(title, 64);
    r.body = cut(body, 320);
    for (int i = 0; i < 3; ++i) r.names[i] = cut(names ? names[i] : nullptr, 16);
}

int bw_comfort_take_card_button() {
    const int b = record().button;
    record().button = 0;
    return b;
}
