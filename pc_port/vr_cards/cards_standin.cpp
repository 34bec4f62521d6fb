// No card is ever shown yet: the answers are the record's, which only tests
// change.
#include "pc_port/vr_cards/cards.h"

CardsRecord& bw_cards_record() {
    static CardsRecord r;
    return r;
}

bool vr_page_card_showing() { return bw_cards_record().showing; }
bool vr_page_card_uses_hand(int hand) { return (hand == 0 || hand == 1) && bw_cards_record().usesHand[hand]; }
bool vr_page_hide_hud() { return bw_cards_record().hideHud; }
