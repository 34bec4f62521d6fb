/*
 * Records the last movie picture with its size and placement, plus the latest post-processing
 * switch. Drawing and suppression do not affect each other.
 */
#include "tests/support/fakes/pc_port/bramlow_stubs/hooks/movie_draw.h"

#include "pc_port/bramlow_stubs/hooks/movie_draw.h"
#include "tests/support/fakes/fakes.h"

namespace zbtest::fake::bramlow_stubs {
namespace {
MovieDraw g_movie_draw;
const ResetRegistration g_reset([] { g_movie_draw = MovieDraw{}; });
} // namespace
MovieDraw& movie_draw() { return g_movie_draw; }
} // namespace zbtest::fake::bramlow_stubs

void pc_thp_draw_picture(const uint8_t* rgba, uint32_t width, uint32_t height, float x, float y, float w, float h) {
    auto& f = zbtest::fake::bramlow_stubs::movie_draw();
    ++f.draws;
    f.width = width;
    f.height = height;
    f.x = x, f.y = y, f.w = w, f.h = h;
    // Copies the pixels, four bytes each, so the caller may reuse its buffer; a 2 by 2 picture
    // takes 16 bytes. Widening to size_t first keeps the product from wrapping at 32 bits.
    f.rgba.assign(rgba, rgba + size_t(width) * height * 4);
}
void pc_thp_set_post_suppressed(int suppressed) {
    zbtest::fake::bramlow_stubs::movie_draw().post_suppressed = suppressed;
}
