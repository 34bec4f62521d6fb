// Back to the Ship as the F1 menu asks for it: why it cannot be done now,
// and the request, carried out after the next quirk frame.
#pragma once

// Why the captain cannot be taken back now, or null when he can.
const char* bw_quirks_back_to_ship_refusal();
// Asks for it; true when it is taken.
bool bw_quirks_request_back_to_ship();
