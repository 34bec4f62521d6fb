// The battle cards' drawing through the recording fake of the graphics API:
// the drum's front strips with the card under the window that the machine's
// angle says, its light and material, the shown card with its highlight and
// prompt, the lamps, and what is not drawn (idle machines, cutscenes).
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "Game/GameConfig.h"
#include "Game/Movie/MoviePlayer.h"
#include "Game/Sections/VsCardMgr.h"
#include "Graphics.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "tests/support/gx_recorder.h"
#include "tests/support/vs_card_archive.h"

namespace {

using Game::VsGame::CardMgr;
using gxrec::Call;
using gxrec::Fn;

constexpr float kPi = 3.14159265f;

// A matrix as GXLoadPositionMatrix's record carries it, row by row.
struct Matrix {
    float m[3][4] = {};
    static Matrix of(const Call& c) {
        Matrix out;
        for (int i = 0; i < 12; ++i) out.m[i / 4][i % 4] = c.f[i];
        return out;
    }
};

// The manager with the writer's flat pictures as its textures; the files'
// bytes stay for the textures' life.
struct CardDraw : testing::Test {
    void SetUp() override {
        Game::gameConfig.parms.vsY.value = 0;
        for (auto& [name, bytes] : files) {
            QUTTexture* t = new QUTTexture(reinterpret_cast<const QUTImageHeader*>(bytes.data()));
            if (name == "press_y.bti")
                cards.pressYTexture = t;
            else if (name == "lamp_on.bti")
                cards.lampOnTexture = t;
            else if (name == "lamp_off.bti")
                cards.lampOffTexture = t;
            else if (name == "hl.bti")
                cards.highlightTexture = t;
            else
                cards.cardTextures[index(name)] = t;
        }
        gxrec::reset();
    }
    void TearDown() override { Game::gameConfig.parms.vsY.value = 0; }
    static int index(const std::string& name) {
        for (int k = 0; k < 12; ++k)
            if (name == zbtest::vscards::kCardNames[k]) return k;
        return 0;
    }
    // The card whose texture a GXLoadTexObj call loads, or -1.
    int cardOf(const Call& c) const {
        for (int k = 0; k < 12; ++k)
            if (c.p == cards.cardTextures[k]->getTexObj()) return k;
        return -1;
    }
    // A machine turning (state 3) at `angle`, nothing shown.
    CardMgr::SlotMachine& spinning(int player, float angle) {
        CardMgr::SlotMachine& m = cards.machines[player];
        m.state = CardMgr::kFullSpin;
        m.slideState = CardMgr::kShown;
        m.slideOffset = 0.0f;
        m.angle = angle;
        return m;
    }
    // A machine stopped on `card`, its card shown at half-size `size` with
    // the prompt at 30.
    CardMgr::SlotMachine& showing(int player, int card, float slide, float size) {
        CardMgr::SlotMachine& m = cards.machines[player];
        m.state = CardMgr::kStopped;
        m.slideState = CardMgr::kShown;
        m.slideOffset = slide;
        m.ready = 1;
        m.showState = 1;
        m.resultCard = card;
        m.showSize = size;
        m.promptSize = 30.0f;
        return m;
    }
    // Which card's strip passes closest to the window's centre line, in
    // front: the position matrix loaded before the strips maps them.
    struct Drum {
        int strips = 0, vertices = 0, windowCard = -1;
        std::set<int> cards;
        Matrix drum;
    };
    Drum recordedDrum() const {
        Drum d;
        int texture = -1;
        bool inDrum = false;
        float bestZ = -1e9f;
        Matrix loaded;
        for (const Call& c : gxrec::calls()) {
            if (c.fn == Fn::GXLoadPositionMatrix) {
                loaded = Matrix::of(c);
            } else if (c.fn == Fn::GXLoadTexObj) {
                texture = cardOf(c);
            } else if (c.fn == Fn::GXBegin && c.i[0] == 0x98) {
                if (d.strips == 0) d.drum = loaded;
                inDrum = true;
                ++d.strips;
                d.vertices += int(c.i[2]);
                d.cards.insert(texture);
            } else if (c.fn == Fn::GXPosition3f && inDrum) {
                const auto& m = d.drum.m;
                const float y = m[1][0] * c.f[0] + m[1][1] * c.f[1] + m[1][2] * c.f[2] + m[1][3];
                const float z = m[2][0] * c.f[0] + m[2][1] * c.f[1] + m[2][2] * c.f[2] + m[2][3];
                if (std::fabs(y - 115.0f) < 2.0f && z > bestZ) {
                    bestZ = z;
                    d.windowCard = texture;
                }
            } else if (c.fn == Fn::GXEnd) {
                inDrum = false;
            }
        }
        return d;
    }
    zbtest::vscards::Files files = zbtest::vscards::files();
    CardMgr cards{nullptr, nullptr};
    Graphics graphics;
};

TEST_F(CardDraw, IdleMachinesAndCutscenesDrawNothing) {
    cards.draw(graphics);
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
    spinning(1, 0.0f);
    Game::MoviePlayer movie;
    movie.mFlags |= Game::MoviePlayer::kCutscene;
    Game::moviePlayer = &movie;
    cards.draw(graphics);
    Game::moviePlayer = nullptr;
    EXPECT_EQ(gxrec::count(Fn::GXBegin), 0u);
    cards.draw(graphics);
    EXPECT_GT(gxrec::count(Fn::GXBegin), 0u);
}

// The geometry: 768 rim points on a radius of 20 / sin 15 degrees, their
// normals pointing out.
TEST_F(CardDraw, TheDrumIsACylinderOfFortyWideFaces) {
    EXPECT_EQ(cards.drumVertexCount, 768);
    const float r = 20.0f / std::sin(kPi / 12.0f);
    for (int v : {0, 1, 64, 383, 767}) {
        const float* p = cards.drumPositions[v];
        const float* n = cards.drumNormals[v];
        EXPECT_FLOAT_EQ(p[0], v % 2 ? 20.0f : -20.0f);
        EXPECT_NEAR(std::hypot(p[1], p[2]), r, 1e-3f);
        EXPECT_NEAR(n[1] * r, p[1], 1e-3f);
        EXPECT_NEAR(n[2] * r, p[2], 1e-3f);
    }
    // Two neighbouring faces' chord: 40 units.
    const float* a = cards.drumPositions[0];
    const float* b = cards.drumPositions[64];
    EXPECT_NEAR(std::hypot(a[1] - b[1], a[2] - b[2]), 40.0f, 1e-3f);
}

// At each whole face the card the machine reports under the window is the
// one drawn there; only the front half's strips are sent, lit by the spot
// light, through the drum's material.
TEST_F(CardDraw, TheWindowShowsTheCardTheAngleSays) {
    for (int k = 0; k < 12; ++k) {
        gxrec::reset();
        // A little past the whole face, where the face number is not on its
        // rounding edge.
        CardMgr::SlotMachine& m = spinning(0, float(k) * kPi / 6.0f + 0.02f);
        cards.update(0.0f);
        cards.draw(graphics);
        const Drum d = recordedDrum();
        EXPECT_EQ(d.windowCard, (m.face + 11) % 12) << "face " << m.face;
        EXPECT_EQ(d.windowCard, k);
        // Half of the 384 strips face the viewer: five cards whole and two
        // halves, one run each.
        EXPECT_EQ(d.strips, 7) << k;
        EXPECT_EQ(d.vertices, 2 * (192 + 7)) << k;
        const std::set<int> expect = {
            k, (k + 1) % 12, (k + 2) % 12, (k + 3) % 12, (k + 9) % 12, (k + 10) % 12, (k + 11) % 12};
        EXPECT_EQ(d.cards, expect) << k;
        EXPECT_FLOAT_EQ(d.drum.m[0][3], 514.0f);
        EXPECT_FLOAT_EQ(d.drum.m[1][3], 115.0f);
    }
    const Call* spot = gxrec::find(Fn::GXInitLightSpot);
    ASSERT_NE(spot, nullptr);
    EXPECT_FLOAT_EQ(spot->f[0], 40.0f);
    const Call* dist = gxrec::find(Fn::GXInitLightDistAttn);
    ASSERT_NE(dist, nullptr);
    EXPECT_FLOAT_EQ(dist->f[1], 0.98f);
    const Call* pos = gxrec::find(Fn::GXInitLightPos);
    ASSERT_NE(pos, nullptr);
    EXPECT_FLOAT_EQ(pos->f[0], 555.0f);
    EXPECT_FLOAT_EQ(pos->f[1], -250.0f);
    EXPECT_FLOAT_EQ(pos->f[2], 4500.0f);
    EXPECT_EQ(gxrec::find(Fn::GXLoadLightObjImm)->i[0], 1);
    bool lit = false;
    for (const Call& c : gxrec::calls())
        if (c.fn == Fn::GXSetChannelControl && c.i[1] == 1 && c.i[4] == 1) lit = true;
    EXPECT_TRUE(lit);
    bool ambient = false, material = false;
    for (const Call& c : gxrec::calls()) {
        if (c.fn == Fn::GXSetChannelAmbientColor && c.i[1] == 20 && c.i[4] == 128) ambient = true;
        if (c.fn == Fn::GXSetChannelMaterialColor && c.i[1] == 255 && c.i[4] == 202) material = true;
    }
    EXPECT_TRUE(ambient && material);
}

// The machine and its shown card slide by the offset; the second player's
// machine stands 200 units lower.
TEST_F(CardDraw, TheSecondPlayersDrumStandsLowerAndSlides) {
    CardMgr::SlotMachine& m = spinning(1, 0.0f);
    m.slideOffset = 60.0f;
    cards.draw(graphics);
    const Drum d = recordedDrum();
    EXPECT_FLOAT_EQ(d.drum.m[0][3], 574.0f);
    EXPECT_FLOAT_EQ(d.drum.m[1][3], 315.0f);
}

struct Quad {
    float x[4], y[4], u1[4];
    int texture = -1; // card index, or -2 press-Y, -3 lamp on, -4 lamp off, -5 other
    Matrix matrix;
};

std::vector<Quad> recordedQuads(const CardMgr& cards) {
    std::vector<Quad> out;
    int texture = -1;
    Matrix matrix;
    int corner = -1, coord = 0;
    for (const Call& c : gxrec::calls()) {
        if (c.fn == Fn::GXLoadPositionMatrix) {
            matrix = Matrix::of(c);
        } else if (c.fn == Fn::GXLoadTexObj && c.i[0] == 0) {
            texture = -5;
            for (int k = 0; k < 12; ++k)
                if (c.p == cards.cardTextures[k]->getTexObj()) texture = k;
            if (c.p == cards.pressYTexture->getTexObj()) texture = -2;
            if (c.p == cards.lampOnTexture->getTexObj()) texture = -3;
            if (c.p == cards.lampOffTexture->getTexObj()) texture = -4;
        } else if (c.fn == Fn::GXBegin && c.i[0] == 0x80) {
            out.push_back({});
            out.back().texture = texture;
            out.back().matrix = matrix;
            corner = -1;
        } else if (c.fn == Fn::GXPosition3f && !out.empty() && corner < 3) {
            ++corner;
            coord = 0;
            out.back().x[corner] = c.f[0];
            out.back().y[corner] = c.f[1];
        } else if (c.fn == Fn::GXTexCoord2f && !out.empty() && corner >= 0) {
            if (coord++ == 1) out.back().u1[corner] = c.f[0];
        } else if (c.fn == Fn::GXEnd) {
            corner = 99;
        }
    }
    return out;
}

// A stopped machine shows its card over the window, turned by its angle,
// with the highlight shifted by its scroll and pulsing by its phase, the
// prompt below it and the lamps of its banked spins.
TEST_F(CardDraw, TheShownCardItsPromptAndTheLamps) {
    CardMgr::SlotMachine& m = showing(0, 5, 0.0f, 30.0f);
    m.showAngle = 0.1f;
    m.hlScroll = 0.25f;
    m.hlPulse = 0.25f;
    m.banked = 3;
    cards.draw(graphics);
    const std::vector<Quad> quads = recordedQuads(cards);
    ASSERT_EQ(quads.size(), 6u); // card, prompt, four lamps
    const Quad& card = quads[0];
    EXPECT_EQ(card.texture, 5);
    EXPECT_FLOAT_EQ(card.x[0], -30.0f);
    EXPECT_FLOAT_EQ(card.y[2], 30.0f);
    EXPECT_FLOAT_EQ(card.u1[0], 0.25f);
    EXPECT_FLOAT_EQ(card.u1[1], 1.25f);
    EXPECT_FLOAT_EQ(card.matrix.m[0][3], 514.0f);
    EXPECT_FLOAT_EQ(card.matrix.m[1][3], 115.0f);
    EXPECT_NEAR(card.matrix.m[1][0], std::sin(0.1f), 1e-6f);
    // (1 - cos(pi / 2)) x 127.5 on all four channels.
    const Call* konst = gxrec::last(Fn::GXSetTevKonstColor);
    ASSERT_NE(konst, nullptr);
    for (int ch = 1; ch <= 4; ++ch) EXPECT_EQ(konst->i[ch], 127) << ch;
    // The prompt: 120 x 42 about (-7, 39) in the card's frame.
    const Quad& prompt = quads[1];
    EXPECT_EQ(prompt.texture, -2);
    EXPECT_FLOAT_EQ(prompt.x[0], -67.0f);
    EXPECT_FLOAT_EQ(prompt.x[1], 53.0f);
    EXPECT_FLOAT_EQ(prompt.y[0], 18.0f);
    EXPECT_FLOAT_EQ(prompt.y[2], 60.0f);
    EXPECT_FLOAT_EQ(prompt.matrix.m[0][3], 514.0f);
    for (int i = 0; i < 4; ++i) {
        const Quad& lamp = quads[size_t(2 + i)];
        EXPECT_EQ(lamp.texture, i < 3 ? -3 : -4) << i;
        EXPECT_FLOAT_EQ(0.5f * (lamp.x[0] + lamp.x[1]), CardMgr::lampX(i));
        EXPECT_FLOAT_EQ(0.5f * (lamp.y[0] + lamp.y[2]), 35.0f);
        EXPECT_NEAR(lamp.x[1] - lamp.x[0], 16.0f, 1e-3f);
        EXPECT_FLOAT_EQ(lamp.matrix.m[0][3], 0.0f);
    }
}

// With "vsY" set the prompt is not drawn and the shown card slides by half
// the machine's offset.
TEST_F(CardDraw, UnderVsYTheCardSlidesHalfAndHasNoPrompt) {
    Game::gameConfig.parms.vsY.value = 1;
    showing(1, 2, 40.0f, 25.0f);
    cards.draw(graphics);
    const std::vector<Quad> quads = recordedQuads(cards);
    ASSERT_EQ(quads.size(), 5u); // card, four lamps
    EXPECT_EQ(quads[0].texture, 2);
    EXPECT_FLOAT_EQ(quads[0].matrix.m[0][3], 534.0f);
    EXPECT_FLOAT_EQ(quads[0].matrix.m[1][3], 315.0f);
    EXPECT_FLOAT_EQ(0.5f * (quads[1].y[0] + quads[1].y[2]), 235.0f);
}

} // namespace
