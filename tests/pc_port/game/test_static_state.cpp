// The static state of the whole game program as the entry function finds it.
// This program links every game module as the game does; its main() copies
// what it checks before anything else runs (the test framework included),
// and the cases then compare the copy with the values the units must hold.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "Game/GameConfig.h"
#include "Game/Navi/Navi.h"
#include "Game/Navi/NaviState.h"
#include "Game/Pellets/PelletInitArg.h"
#include "Game/Sections/SingleGameMovieState.h"
#include "Game/Zibbi/Zibbi.h"
#include "Game/Zibbi/ZibbiMgr.h"
#include "Halvick/ScreenParms.h"
#include "Parameters.h"
#include "QSystem/Q3D/Q3DColorBlockRoom.h"
#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRAramTransfer.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRThread.h"
#include "QSystem/QMath/QMath.h"
#include "QSystem/QSupport/QSUPtrList.h"
#include "dr/ScreenParms.h"
#include "tests/support/child_process.h"
#include "wn/ScreenParms.h"

namespace {

// Holds values rather than pointers into the game's globals, so a case still sees the starting
// state after something has changed a global. The expected numbers live in the cases: a new check
// needs a field here, a line in takeSnapshot() and an assertion.
struct Snapshot {
    float sinCos0[2], sinCos512[2];
    float atan0, atan1024, asin0;
    char endTagChars[5];
    uint32_t endTagCode;
    Game::PelletInitArg pellets[Game::PelletBirthBuffer::kCapacity];
    int pelletCount;
    Color4 codeColors[Game::Zibbi::kKindCount], bodyColors[Game::Zibbi::kKindCount];
    Game::ZibbiMgrStatics zibbiMgr;
    Game::NaviStateStatics naviState;
    Game::SingleGame::MovieStatePair moviePair;
    Halvick::THiScoreParms hiScore;
    Halvick::TVsSelectParms vsSelect;
    Halvick::TVsSelectParms2 vsSelect2;
    dr::newScreen::ObjKanteiParms kantei;
    dr::Screen::NaviLifeGaugeParms2 lifeGauge2;
    wn::Screen::WorldMapParms worldMap;
    wn::Screen::ObjCaveResultParms3 caveResult3;
    int gameConfigKeys;
    int gameConfigPelletMultiLang;
    // Link counts are unsigned and cannot cancel out, so a sum of 0 means that each list reports
    // none.
    uint32_t kernelListLinks; // links in all the kernel's static lists together
    bool kernelListsHeadless;
};

// Null until main() sets it. The cases dereference it unchecked, so it has to be set before
// RUN_ALL_TESTS().
Snapshot* snap = nullptr;

void takeSnapshot(Snapshot& s) {
    // A row holds the sine and then the cosine. Row 0 is expected to be (0, 1) and row 512 (1, 0),
    // which makes 512 rows a quarter turn.
    std::memcpy(s.sinCos0, QMath::sSinCosTable.table[0], sizeof s.sinCos0);
    std::memcpy(s.sinCos512, QMath::sSinCosTable.table[512], sizeof s.sinCos512);
    s.atan0 = QMath::sAtanTable.table[0];
    s.atan1024 = QMath::sAtanTable.table[1024];
    s.asin0 = QMath::sAsinTable.table[0];
    std::memcpy(s.endTagChars, Parameters::endTag.str, 5);
    s.endTagCode = Parameters::endTag.getID();
    // Copies the raw bytes of the whole buffer, unused entries included; the void casts keep the
    // compiler from warning about memcpy on a class type. Pointers inside the entries are copied
    // as pointers, not what they point at. The size comes from the destination, so both arrays
    // need the same capacity.
    std::memcpy(static_cast<void*>(s.pellets), static_cast<const void*>(Game::PelletBirthBuffer::entries),
                sizeof s.pellets);
    s.pelletCount = Game::PelletBirthBuffer::count;
    std::memcpy(s.codeColors, Game::zibbiCodeColors, sizeof s.codeColors);
    std::memcpy(s.bodyColors, Game::zibbiBodyColors, sizeof s.bodyColors);
    s.zibbiMgr = Game::zibbiMgrStatics;
    s.naviState = Game::naviStateStatics;
    s.moviePair = Game::SingleGame::movieStatePair;
    s.hiScore = Halvick::hiScoreParms;
    s.vsSelect = Halvick::vsSelectParms;
    s.vsSelect2 = Halvick::vsSelectParms2;
    s.kantei = dr::newScreen::objKanteiParms;
    s.lifeGauge2 = dr::Screen::naviLifeGaugeParms2;
    s.worldMap = wn::Screen::worldMapParms;
    s.caveResult3 = wn::Screen::objCaveResultParms3;
    s.gameConfigKeys = 0;
    // Walks the chain of parameters through their next pointers and counts them; an empty chain
    // leaves 0.
    for (TagParm* p = Game::gameConfig.parms.head; p; p = p->next) ++s.gameConfigKeys;
    s.gameConfigPelletMultiLang = Game::gameConfig.parms.pelletMultiLang.value;
    // The results of all these lists are merged below, so their order has no meaning, and a
    // failure does not tell which list caused it.
    const QSUPtrList* lists[] = {&QKRThread::getThreadList(), &QKRTask::getTaskList(),    &QKRFileLoader::volumeList,
                                 &QKRDvdFile::getFileList(),  &QKRDvdRipper::sAsyncList,  &QKRAramHeap::getBlockList(),
                                 &QKRAram::sRequestList,      &QKRAramBlock::sHelperList, &QKRAramPiece::sCommandList};
    s.kernelListLinks = 0;
    s.kernelListsHeadless = true;
    for (const QSUPtrList* l : lists) {
        s.kernelListLinks += l->getNumLinks();
        // Once one list has a first or last link, the flag stays false whatever the later lists
        // hold. This catches a list whose count is 0 but whose end pointers are not null.
        s.kernelListsHeadless &= l->getFirstLink() == nullptr && l->getLastLink() == nullptr;
    }
}

TEST(StaticState, MathTables) {
    EXPECT_EQ(snap->sinCos0[0], 0.0f);
    EXPECT_EQ(snap->sinCos0[1], 1.0f);
    EXPECT_EQ(snap->sinCos512[0], 1.0f);
    // Pi/2 has no exact float value, so a computed cosine may miss zero by a few
    // hundred-millionths; the other entries are compared exactly.
    EXPECT_NEAR(snap->sinCos512[1], 0.0f, 1e-7f);
    EXPECT_EQ(snap->atan0, 0.0f);
    // This is pi/4, the arctangent of 1, so index 1024 stands for the ratio 1.
    EXPECT_EQ(snap->atan1024, 0.7853982f);
    EXPECT_EQ(snap->asin0, 0.0f);
}

// The end tag of parameter files: the characters, a terminating zero and a
// code whose bytes read little-endian are the characters again.
TEST(StaticState, ParameterFileEndTag) {
    EXPECT_EQ(std::memcmp(snap->endTagChars, "_eof\0", 5), 0);
    uint32_t littleEndian = 0;
    // Starts with the last character, so the first ends up in the lowest byte: 'f' gives 0x66, 'o'
    // 0x666F, 'e' 0x666F65 and '_' 0x666F655F. The uint8_t cast prevents sign extension where char
    // is signed.
    for (int i = 3; i >= 0; --i) littleEndian = littleEndian << 8 | uint8_t(snap->endTagChars[i]);
    EXPECT_EQ(littleEndian, 0x666F655Fu);
    EXPECT_EQ(snap->endTagCode, makeID32("_eof"));
}

// No pellet is queued, yet every entry must already hold its defaults. The 1, 255 and -1 values
// tell initialised entries from storage that is merely zero-filled.
TEST(StaticState, PelletBirthBuffer) {
    EXPECT_EQ(snap->pelletCount, 0);
    for (Game::PelletInitArg& a : snap->pellets) {
        EXPECT_EQ(a.flag, 1);
        EXPECT_EQ(a.name, nullptr);
        EXPECT_EQ(a.colour, 0);
        EXPECT_EQ(a.configIndex, 0);
        EXPECT_EQ(a.stateSelector, 0);
        EXPECT_EQ(a.kind, 255);
        EXPECT_EQ(a.skipUnique, 0);
        EXPECT_EQ(a.body, nullptr);
        // The OR is 0 only if all four fields are 0.
        EXPECT_EQ(a.modelSupplied | a.limitToMap | a.reserved | a.reuse, 0);
        EXPECT_EQ(a.minimum, -1);
        EXPECT_EQ(a.maximum, -1);
    }
    // Reads the live buffer, not the snapshot, and needs a capacity of at least 128.
    EXPECT_STREQ(Game::PelletBirthBuffer::entries[127].getName(), "PelletInitArg");
}

TEST(StaticState, ZibbiColourTables) {
    // Indexed by kind, so the rows must follow the order of the kinds and there must be at least
    // kKindCount of them.
    const Color4 code[] = {{0, 50, 255, 255},    {255, 30, 0, 255},  {255, 210, 0, 255}, {120, 0, 250, 255},
                           {255, 230, 255, 255}, {255, 140, 0, 255}, {255, 255, 255, 0}};
    for (int k = 0; k < Game::Zibbi::kKindCount; ++k) {
        EXPECT_EQ(snap->codeColors[k], code[k]) << "kind " << k;
        // Purple is the one kind whose body colour differs from its code colour.
        const Color4 body = k == Game::Zibbi::Purple ? Color4(28, 0, 52, 255) : code[k];
        EXPECT_EQ(snap->bodyColors[k], body) << "kind " << k;
    }
}

TEST(StaticState, RecordsOfTheGameUnits) {
    const Game::ZibbiMgrStatics& z = snap->zibbiMgr;
    for (const auto& e : z.table) EXPECT_EQ(e.value, -100.0f);
    EXPECT_EQ(z.indexPair[0], -1);
    EXPECT_EQ(z.indexPair[1], -1);
    const float values[] = {-1.0f, 0.0f, -1.0f, 0.0f};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(z.record.values[i], values[i]);
    EXPECT_EQ(z.record.indices[0], -1);
    EXPECT_EQ(z.record.indices[1], -1);
    EXPECT_EQ(z.record.tail[0], -100.0f);
    EXPECT_EQ(z.record.tail[1], 8.0f);
    EXPECT_EQ(z.slots[0].first, -1);
    EXPECT_EQ(z.slots[1].first, -1);

    EXPECT_EQ(snap->naviState.first, 14.0f);
    EXPECT_EQ(snap->naviState.second, 14.0f);
    EXPECT_EQ(snap->moviePair.first, 0);
    EXPECT_EQ(snap->moviePair.second, 480.0f);
    // These two constants are read directly, not through the snapshot.
    EXPECT_EQ(kQ3DColorBlockLightOnRoom, 47u);
    EXPECT_EQ(kQ3DColorBlockLightOffRoom, 34u);

    // Adding a parameter to the game configuration's chain, or removing one, changes this number.
    EXPECT_EQ(snap->gameConfigKeys, 38);
    EXPECT_EQ(snap->gameConfigPelletMultiLang, 1);
}

TEST(StaticState, KernelListsAreEmpty) {
    EXPECT_EQ(snap->kernelListLinks, 0u);
    EXPECT_TRUE(snap->kernelListsHeadless);
}

// The hi-score and versus-select screens start from the same five values,
// each in a record of its own.
TEST(StaticState, ScreenParameterSets) {
    const float five[] = {8.0f, 0.9f, 1.1f, 1.5f, 2.0f};
    const float hi[] = {snap->hiScore.f0, snap->hiScore.f1, snap->hiScore.f2, snap->hiScore.f3, snap->hiScore.f4};
    const float vs[] = {snap->vsSelect.f0, snap->vsSelect.f1, snap->vsSelect.f2, snap->vsSelect.f3, snap->vsSelect.f4};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(hi[i], five[i]);
        EXPECT_EQ(vs[i], five[i]);
    }
    EXPECT_EQ(snap->vsSelect.b5, 0);
    EXPECT_EQ(snap->vsSelect2.f0, 12.5f);
    EXPECT_EQ(snap->vsSelect2.f1, -0.5f);
    // Equal values alone would not show that the records are separate, so their addresses are
    // compared; the casts give the two different types a common one.
    EXPECT_NE(static_cast<void*>(&Halvick::hiScoreParms), static_cast<void*>(&Halvick::vsSelectParms));

    // A few sets in full storage order.
    EXPECT_EQ(snap->kantei.f0, 0.6666667f);
    EXPECT_EQ(snap->kantei.f8, 0.0f);
    EXPECT_EQ(snap->kantei.f15, 3.0f);
    // Sixteen four-byte fields without padding, f0 to f15.
    EXPECT_EQ(sizeof(dr::newScreen::ObjKanteiParms), 16 * 4u);
    for (uint8_t b : snap->lifeGauge2.b0) EXPECT_EQ(b, 255);
    EXPECT_EQ(snap->worldMap.f0, 4500.0f);
    EXPECT_EQ(snap->worldMap.c29, Color4(255, 255, 128, 140));
    EXPECT_EQ(snap->worldMap.b31, 8);
    const wn::Screen::ObjCaveResultParms3& cave = snap->caveResult3;
    EXPECT_EQ(cave.i0, 8);
    EXPECT_EQ(cave.i1, 3);
    EXPECT_EQ(cave.f6, 240.0f);
    const uint8_t caveBytes[] = {cave.b7, cave.b8, cave.b9, cave.b10};
    const uint8_t wantBytes[] = {10, 160, 32, 20};
    EXPECT_EQ(std::memcmp(caveBytes, wantBytes, 4), 0);
}

// Prints its name when the program ends.
struct ExitMark {
    // Keeps only the pointers, so the name and the list must still exist when the destructor runs.
    explicit ExitMark(const char* name_, const QSUPtrList* list_ = nullptr) : name(name_), list(list_) {}
    ~ExitMark() {
        if (list)
            std::printf("%s sees %u links\n", name, list->getNumLinks());
        else
            std::printf("%s\n", name);
        // Writes the line out at once instead of leaving it in the buffer while later exit
        // handlers run.
        std::fflush(stdout);
    }
    const char* name;
    const QSUPtrList* list;
};

// Exit handlers run last registered first: a link made after its list leaves
// the list before the list itself goes.
TEST(StaticState, ExitHandlersRunLastRegisteredFirst) {
    // Runs in a child process, because std::exit() would end the test program itself.
    auto r = zbtest::run_forked([] {
        static ExitMark first("first");
        static QSUPtrList list;
        // Declared between the list and the link, so it is destroyed after the link and before the
        // list. It can still read the list then, and sees 0 links because the link's destructor
        // has taken it out.
        static ExitMark watcher("watcher", &list);
        static QSUPtrLink link(nullptr);
        list.append(&link);
        static ExitMark last("last");
        std::exit(0);
        // Not reached, as std::exit() does not return; it gives the lambda its int result.
        return 1;
    });
    EXPECT_TRUE(r.exited_with(0)) << r.err;
    EXPECT_EQ(r.out, "last\nwatcher sees 0 links\nfirst\n");
}

} // namespace

int main(int argc, char** argv) {
    // Static storage keeps this large record off the stack.
    static Snapshot s;
    takeSnapshot(s);
    snap = &s;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
