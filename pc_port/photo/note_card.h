// The small card a photo's writer paints to say in the headset whether the
// photo was saved and where: a dark rounded 720 x 204 panel with three
// centred lines in the built-in 12 x 16 font, drawn in floating point and
// handed over as RGBA8 rows from the bottom (a GL upload's order).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pcvr::photo {

inline constexpr int kNoteCardWidth = 720;
inline constexpr int kNoteCardHeight = 204;

// The card's drawing surface: RGBA floats, rows from the top, all 0 at first.
struct NoteCanvas {
    std::vector<float> rgba = std::vector<float>(size_t(kNoteCardWidth) * kNoteCardHeight * 4, 0.0f);
};

// How a caption line is laid out: its scale, cell size and first pen column.
struct CaptionLayout {
    float scale = 0;
    int cellWidth = 0;
    int cellHeight = 0;
    int penX = 0;
};
CaptionLayout bw_photo_caption_layout(size_t length, float maxScale);

// One line of text, centred, its cells from row `top` down.
void bw_photo_stamp_caption(NoteCanvas& canvas, int top, const char* text, size_t length, float maxScale, float red,
                            float green, float blue);

enum class NoteOutcome { NotSaved, Saved };

// The finished card as 720 x 204 x 4 bytes, rows bottom first.
std::vector<uint8_t> bw_photo_draw_note_card(NoteOutcome outcome, const std::string& title, const std::string& second,
                                             const std::string& third);

} // namespace pcvr::photo
