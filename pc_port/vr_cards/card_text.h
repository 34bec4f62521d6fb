// Text on the card canvas: the one UTF-8 walk of the cards, measuring,
// drawing (glyphs into a private coverage buffer, thickened a pixel, an
// optional dark halo under them, one colour over the canvas), the card heading
// with its rule, the greedy word wrap and a note's title-and-body layout.
// Whichever card font is in use (card_font.h) sets the glyphs; a thread calls
// bw_comfort_load_card_font before it measures or draws. Re-entrant.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "pc_port/vr_cards/card_canvas.h"

// Decodes one code point and advances the cursor. Anything but a complete one-
// to three-byte form is '?' for one byte, so each bad byte reads as one '?'.
uint32_t bw_comfort_utf8_next(const char*& cursor);

float bw_comfort_measure_text(const char* text, float size, float spacing = 0.0f);
float bw_comfort_measure_truetype(const char* text, float size, float spacing);
// Draws text with its baseline at y; returns x plus its measured width.
float bw_comfort_draw_text(CardCanvas& canvas, const char* text, float x, float y, float size, const CardColor& colour,
                           float spacing, float halo);
void bw_comfort_draw_heading(CardCanvas& canvas, const char* text, float y);
std::vector<std::string> bw_comfort_wrap_text(const std::string& text, float size, float maxWidth);

struct NoteLayout {
    std::vector<std::string> lines;
    std::vector<bool> isBody; // one a line: false for the title's lines
    float height = 0.0f;
};
NoteLayout bw_comfort_layout_note(const std::string& text);

// What bw_comfort_draw_text drew, for a thread that asks: a card's texts
// with their places and colours, so a check can read a card's words.
struct CardTextDrawn {
    std::string text;
    float x, y, size;
    CardColor colour;
};
// Records the calling thread's draws into `into` until called with null.
void bw_comfort_trace_text(std::vector<CardTextDrawn>* into);
