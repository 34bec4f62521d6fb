// The battle cards on screen: both players' machines loaded from a card
// archive of flat-coloured pictures, each spun by a scripted draw until it
// stops on its chosen card, spins banked behind them, then drawn through the
// real translator over a black frame. Kept as a PNG and read back: each
// window shows its card, the drum above it the card before, the prompt sits
// below the first player's card, and the lamps show the spins banked.
#include <gtest/gtest.h>

#include <SDL.h>

#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "Game/GameConfig.h"
#include "Game/Sections/VsCardMgr.h"
#include "Graphics.h"
#include "System.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/present/screen_map.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/src/plugProjectTervaneU/scripted_rand.h"
#include "tests/support/assets_tree.h"
#include "tests/support/gx_translator.h"
#include "tests/support/temp_dir.h"
#include "tests/support/top_view.h"
#include "tests/support/vs_card_archive.h"

namespace {

using Game::VsGame::CardMgr;
using zbtest::tex::Rgba;
using namespace zbtest::vscards;

constexpr int kFirstCard = 2;  // blue; the drum shows the green card 1 above it
constexpr int kSecondCard = 9; // pink; the lime card 8 above it

// The window the size of the console's frame, and the presentation's screen
// mapping that frame onto it one to one.
void windowIsTheFrame(int w, int h) {
    if (SDL_Window* window = SDL_GL_GetCurrentWindow()) SDL_SetWindowSize(window, w, h);
    PcGxScreenState& screen = pc_gx_screen();
    screen.efb_w = float(w);
    screen.efb_h = float(h);
    screen.drawable_w = screen.render_w = w;
    screen.drawable_h = screen.render_h = h;
    screen.display_aspect = float(w) / float(h);
    pc_gl.glViewport(0, 0, w, h);
    pc_gl.glDisable(GL_SCISSOR_TEST);
    pc_gl.glClearColor(0, 0, 0, 0);
    pc_gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}

zbtest::Picture readWindow(int w, int h) {
    zbtest::Picture p;
    p.width = w;
    p.height = h;
    std::vector<uint8_t> rgba(size_t(w) * size_t(h) * 4);
    pc_gl.glPixelStorei(GL_PACK_ALIGNMENT, 1);
    pc_gl.glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    p.rgb.resize(size_t(w) * size_t(h) * 3);
    for (int y = 0; y < h; y++)
        for (int x = 0; x < w; x++)
            for (int c = 0; c < 3; c++)
                p.rgb[size_t(((h - 1 - y) * w + x) * 3 + c)] = rgba[size_t((y * w + x) * 4 + c)];
    return p;
}

// A colour seen through lighting: some share k of `want` in every channel.
bool shadeOf(const std::array<int, 3>& got, const Rgba& want) {
    const float sum = float(got[0] + got[1] + got[2]);
    const float k = sum / float(want[0] + want[1] + want[2]);
    if (k < 0.3f || k > 1.3f) return false;
    for (int c = 0; c < 3; ++c)
        if (std::fabs(float(got[size_t(c)]) - k * float(want[size_t(c)])) > 30.0f) return false;
    return true;
}

// The shown card: its picture plus the grey highlight scaled by the pulse,
// (1 - cos(2 pi phase)) x 127.5 of 255.
bool highlighted(const std::array<int, 3>& got, const Rgba& card, float pulse) {
    const float strength = (1.0f - std::cos(6.2831853f * pulse)) * 127.5f / 255.0f;
    for (int c = 0; c < 3; ++c) {
        const float want = std::fmin(255.0f, float(card[size_t(c)]) + strength * float(kHighlight[size_t(c)]));
        if (std::fabs(float(got[size_t(c)]) - want) > 4.0f) return false;
    }
    return true;
}

float share(const std::array<int, 3>& got, const Rgba& want) {
    return float(got[0] + got[1] + got[2]) / float(want[0] + want[1] + want[2]);
}

// The draw in [0, 1) that picks `card` under the spin's weights: the middle
// of its share.
float drawPicking(const int weights[12], int card) {
    int total = 0, before = 0;
    for (int i = 0; i < 12; ++i) total += weights[i];
    for (int i = 0; i < card; ++i) before += weights[i];
    return (float(before) + 0.5f * float(weights[card])) / float(total);
}

using zbtest::scriptNextRand;

void spinTo(CardMgr& cards, int player, int card) {
    int weights[12];
    Game::VsGame::cardWeights(cards.oddsFor(player, CardMgr::kNoCard), weights);
    scriptNextRand(int(drawPicking(weights, card) * 32768.0f));
    cards.gotPlayerCard(player);
}

TEST(VsCardsDraw, BothDrumsStoppedOnTheirCardsWithTheirLamps) {
    zbtest::AssetsTree tree;
    tree.write(kArchivePath, pack(files()));
    zbtest::TempDir tmp;
    const std::string png = (tmp / "vs_cards.png").string();
    EXPECT_CHILD_OK(heaptest::inChild([&] {
        const bool ready = zbtest::gx_translator_ready();
        HCHECK(ready);
        if (!ready) return;
        heaptest::makeRoot(1 << 24)->becomeCurrentHeap();
        Game::gameConfig.parms.vsY.value = 0;
        CardMgr cards(nullptr, nullptr);
        cards.loadResources();
        spinTo(cards, 0, kFirstCard);
        spinTo(cards, 1, kSecondCard);
        HCHECK_EQ(cards.machines[0].chosen, kFirstCard);
        HCHECK_EQ(cards.machines[1].chosen, kSecondCard);
        int frames = 0;
        for (; frames < 600 && !(cards.machines[0].ready && cards.machines[1].ready); ++frames)
            cards.update(1.0f / 30.0f);
        HCHECK(frames < 600);
        // Two spins banked for the first player, four for the second; then
        // the shown cards grow to their steady pulse.
        for (int i = 0; i < 2; ++i) cards.gotPlayerCard(0);
        for (int i = 0; i < 4; ++i) cards.gotPlayerCard(1);
        for (int i = 0; i < 12; ++i) cards.update(1.0f / 30.0f);
        HCHECK_EQ(cards.machines[0].readyCard, kFirstCard);
        HCHECK_EQ(cards.machines[1].readyCard, kSecondCard);
        HCHECK(cards.machines[0].promptSize > 20.0f);

        const pc_render_mode* mode = System::getRenderMode();
        const int w = mode->fb_width, h = mode->efb_height;
        Graphics g;
        windowIsTheFrame(w, h);
        cards.draw(g);
        zbtest::topview::endPicture();
        zbtest::Picture seen;
        HCHECK(zbtest::topview::savePng(png, readWindow(w, h)) && zbtest::topview::loadPng(png, seen));
        if (seen.width != w || seen.height != h) return;
        const auto at = [&](float x, float y) { return seen.at(int(x), int(y)); };
        for (int player = 0; player < 2; ++player) {
            const float y = player == 0 ? 115.0f : 315.0f;
            const int card = player == 0 ? kFirstCard : kSecondCard;
            // The window: the shown card over the drum's face.
            HCHECK(highlighted(at(514.0f, y), kCardColours[card], cards.machines[player].hlPulse));
            // Above the shown card the lit drum carries the card before, and
            // the one before that further round, turned from the light.
            const std::array<int, 3> before = at(514.0f, y - 45.0f), further = at(514.0f, y - 70.0f);
            HCHECK(shadeOf(before, kCardColours[card - 1]));
            HCHECK(shadeOf(further, kCardColours[card - 2]));
            HCHECK(share(further, kCardColours[card - 2]) + 0.1f < share(before, kCardColours[card - 1]));
            // Beside the drum nothing.
            const std::array<int, 3> beside = at(585.0f, y);
            HCHECK(beside[0] + beside[1] + beside[2] < 30);
            const int banked = player == 0 ? 2 : 4;
            for (int i = 0; i < 4; ++i) {
                const Rgba lamp = i < banked ? kLampOn : kLampOff;
                HCHECK(zbtest::topview::is(at(CardMgr::lampX(i), CardMgr::lampY(player)), lamp));
            }
        }
        // The first player's prompt below his card.
        HCHECK(zbtest::topview::is(at(507.0f, 154.0f), kPressY));
    }));
}

} // namespace
