// The tips card: one tip of the play view's tips logic as a card, with its
// picture in the left well, a gold title, the tip's text and the confirm row
// ("got it", held: no more tips). A pure function of the copied request and
// the card font; re-entrant.
#pragma once

#include <cstdint>
#include <string>

#include "pc_port/vr_cards/card_frame.h"

// The picture in the well; any other value draws none.
enum TipPicture : int32_t {
    kTipNoPicture = 0,
    kTipControllerPart = 1, // the hand's trigger or grip (sending the squad)
    kTipOnion = 2,
    kTipCave = 3,
    kTipCaptains = 4, // with the tip's control chip
    kTipWatch = 5,
    kTipColourWheel = 6,
    kTipSunset = 7,
    kTipRadar = 8, // with the tip's control chip
};

// One build's input, owned by the job.
struct TipCardRequest {
    int32_t picture = kTipNoPicture;
    uint8_t hand = 1;  // 0 left, 1 right: the hand of picture 1
    int32_t part = 1;  // picture 1: 1 the trigger, 2 the grip
    std::string title; // UTF-8
    std::string text;  // UTF-8, paragraphs split by newlines
    ControlLabel tipControl;
    ControlLabel confirmButton;
    ControlLabel confirmButtonAlt;
    int32_t family = 0; // the controller type of `hand`
};

CardImage bw_comfort_build_tip_card(const TipCardRequest& request);
