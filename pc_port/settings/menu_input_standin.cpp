// What the menu's input step asks of parts not built yet: the two-player
// headset play never runs, and the headset page gives no menu buttons and
// has no close button used.
#include <cstdint>

bool bw_coop_two_players() { return false; }
uint16_t vr_page_menu_buttons() { return 0; }
bool vr_page_take_close_button() { return false; }
