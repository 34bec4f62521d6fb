/* Writes pc_port/settings/glass/glass_mono_font.cpp: the overlay's built-in font,
 * the codes 32..127 as anti-aliased 12 x 16 cells, 16 columns by 6 rows in one
 * 192 x 96 coverage bitmap (0 empty, 255 full ink), rendered from the system's
 * DejaVu Sans Mono. Run once when the font is to change:
 *
 *   cc -O1 -o /tmp/make_glass_mono_font tools/glass_mono_font/make_glass_mono_font.c -lm
 *   /tmp/make_glass_mono_font /usr/share/fonts/truetype/dejavu/DejaVuSansMono.ttf \
 *       > pc_port/settings/glass/glass_mono_font.cpp
 */
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

enum { kCellW = 12, kCellH = 16, kColumns = 16, kRows = 6, kWidth = kCellW * kColumns, kHeight = kCellH * kRows };

static unsigned char g_bitmap[kWidth * kHeight];

static unsigned char* read_file(const char* path) {
    FILE* f = fopen(path, "rb");
    if (!f) return NULL;
    fseek(f, 0, SEEK_END);
    long size = ftell(f);
    fseek(f, 0, SEEK_SET);
    unsigned char* data = malloc((size_t)size);
    if (data && fread(data, 1, (size_t)size, f) != (size_t)size) {
        free(data);
        data = NULL;
    }
    fclose(f);
    return data;
}

/* One glyph centred across its cell, on a baseline shared by all cells. */
static void render_cell(const stbtt_fontinfo* font, float scale, int baseline, int code) {
    int advance, bearing, x0, y0, x1, y1;
    unsigned char glyph[kCellW * kCellH];
    stbtt_GetCodepointHMetrics(font, code, &advance, &bearing);
    stbtt_GetCodepointBitmapBox(font, code, scale, scale, &x0, &y0, &x1, &y1);
    float left = (kCellW - advance * scale) / 2.0f;
    int ox = (int)(left + 0.5f) + x0, oy = baseline + y0;
    int w = x1 - x0, h = y1 - y0;
    if (w <= 0 || h <= 0) return;
    memset(glyph, 0, sizeof glyph);
    if (w > kCellW) w = kCellW;
    if (h > kCellH) h = kCellH;
    stbtt_MakeCodepointBitmap(font, glyph, w, h, kCellW, scale, scale, code);
    int cx = (code % 16) * kCellW, cy = (code / 16 - 2) * kCellH;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            int tx = ox + x, ty = oy + y;
            if (tx < 0 || ty < 0 || tx >= kCellW || ty >= kCellH) continue;
            g_bitmap[(cy + ty) * kWidth + cx + tx] = glyph[y * kCellW + x];
        }
}

int main(int argc, char** argv) {
    if (argc < 2) {
        fprintf(stderr, "usage: make_glass_mono_font FONT.ttf > glass_mono_font.cpp\n");
        return 2;
    }
    unsigned char* ttf = read_file(argv[1]);
    stbtt_fontinfo font;
    if (!ttf || !stbtt_InitFont(&font, ttf, 0)) {
        fprintf(stderr, "cannot read %s\n", argv[1]);
        return 1;
    }
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&font, &ascent, &descent, &gap);
    float scale = stbtt_ScaleForPixelHeight(&font, (float)kCellH);
    int baseline = (int)(ascent * scale + 0.5f);
    for (int code = 33; code < 127; ++code) render_cell(&font, scale, baseline, code);
    printf("// The overlay's built-in font: codes 32..127 as 12 x 16 coverage cells,\n");
    printf("// code c at column c %% 16, row c / 16 - 2 of a 192 x 96 bitmap. Written by\n");
    printf("// tools/glass_mono_font/make_glass_mono_font.c from DejaVu Sans Mono; do not edit.\n");
    printf("#include \"pc_port/settings/glass/glass_text.h\"\n\n");
    printf(
        "namespace {\n// clang-format off\nconst uint8_t kGlassMonoFontCells[kGlassMonoFontWidth * "
        "kGlassMonoFontHeight] = {\n");
    for (int i = 0; i < kWidth * kHeight; ++i) printf("%d,%s", g_bitmap[i], (i % 24 == 23) ? "\n" : "");
    printf("};\n// clang-format on\n} // namespace\n\n");
    printf("const uint8_t* glass_mono_font_coverage() { return kGlassMonoFontCells; }\n");
    free(ttf);
    return 0;
}
