// The message manager over its files on a disc folder: the fonts of the
// languages, the button pictures in order, the tables, and the missing files
// that stop the program. Each case runs in a child with its own heap.
#include <string>
#include <typeinfo>

#include <gtest/gtest.h>

#include "QSystem/QKernel/QKRAram.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QMessage/QMSResource.h"
#include "QSystem/QUtility/QUTCacheFont.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "Z2QME/Mgr.h"
#include "Z2QME/TRenderingProcessor.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/assets_tree.h"
#include "tests/support/bmg_writer.h"
#include "tests/support/fakes/fakes.h"
#include "tests/support/fakes/pc_port/host/hooks/vr_controls.h"
#include "tests/support/message_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/stand_in_system.h"
#include "tests/support/yaz_writer.h"

using heaptest::inChild;
using heaptest::makeRoot;
namespace mf = zbtest::message_files;

namespace {

// The English set has two entries, and later tests rely on their order: entry 0 is the message
// archive and entry 1 the font archive.
void writeEnglish(const zbtest::AssetsTree& tree) {
    for (const auto& [path, bytes] : mf::englishFiles()) tree.write(path, bytes);
}

// Adds the first `count` pictures to one compressed archive in list order. A count of 10 therefore
// leaves out picture 10 alone, and a count above the list's size would read past its end.
void writeButtons(const zbtest::AssetsTree& tree, int count = 11) {
    zbtest::RarcWriter w("gameTex");
    const auto pictures = mf::buttonPictures();
    for (int i = 0; i < count; ++i) w.root().file(pictures[size_t(i)].first, pictures[size_t(i)].second);
    tree.write("user/Corvale/arc/gameTex.szs", zbtest::yaz0_compress(w.build()));
}

// Builds the manager in a child for a language; the body checks it.
zbtest::ChildResult withManager(int language, const std::function<void(Z2QME::Mgr&)>& check) {
    // The manager registers itself in the global `Z2QME::mgr` and a second one stops the program,
    // so each case gets a process of its own. The body runs after construction, and the printed
    // marker comes last, so finding it in the output shows that both the constructor and the body
    // returned.
    return inChild([&] {
        QKRHeap* heap = makeRoot(1 << 24);
        heap->becomeCurrentHeap();
        // The heap is made current first, then the auxiliary memory and the system are set up, all
        // before the manager is built.
        QKRAram::create(0x100000, 0x100000, 8, 7, 6);
        sys = zbtest::standInSystem(1.0f / 60.0f);
        // The language has to be set before the constructor runs, because the constructor picks
        // its font and message files by it.
        sys->language = language;
        // Nothing deletes the manager; it goes with the child process.
        auto* m = new Z2QME::Mgr(heap);
        HCHECK(Z2QME::mgr == m);
        HCHECK(m->ready == 1);
        check(*m);
        std::printf("manager checked\n");
    });
}

TEST(MessageManager, EnglishFontTablesAndButtonsInOrder) {
    zbtest::AssetsTree tree;
    writeEnglish(tree);
    writeButtons(tree);
    const zbtest::ChildResult r = withManager(0, [](Z2QME::Mgr& m) {
        HCHECK(m.font && m.font->isValid());
        // A null cast means the English font is not a cache font, the opposite of what the
        // Japanese case expects.
        HCHECK(dynamic_cast<QUTCacheFont*>(m.font) == nullptr);
        HCHECK(m.buttonCount == 11);
        for (int i = 0; i < 11; ++i) {
            // Picture n's texels are (n, n, n): the first block's first red byte.
            const auto* texels = static_cast<const std::uint8_t*>(m.buttons[i]->getImage());
            // Since each picture carries its own number, two swapped slots or one file loaded
            // twice would fail here.
            HCHECK(texels[1] == i);
            // The texture does not own its texels, so the memory they lie in has to outlive it.
            HCHECK(!m.buttons[i]->ownsImage());
        }
        HCHECK(std::string(Z2QME::Mgr::kButtonNames[8]) == "3d_btn.bti");
        HCHECK(m.container->findResourceByGroup(mf::kGroup) != nullptr);
        std::uint8_t rgba[4];
        HCHECK(m.container->getColour(2, rgba) && rgba[2] == mf::kColour2.b);
        HCHECK(m.reference && m.reference->mContainer == m.container);
    });
    EXPECT_CHILD_OK(r);
    // A clean exit alone would not show that the checks ran to their end; the marker does.
    EXPECT_NE(r.out.find("manager checked"), std::string::npos) << r.out << r.err;
}

TEST(MessageManager, JapaneseTakesAPreloadedCacheFont) {
    zbtest::AssetsTree tree;
    const std::vector<uint8_t> font = mf::japaneseFont();
    // The file header takes 32 bytes, so the first block's name starts at byte 32. This guards the
    // sample font itself before the manager is given it.
    ASSERT_EQ(font[32], 'I'); // the INF1 block the encoding byte lies in
    tree.write("message/font_jpn.szs", mf::fontArchive(font));
    tree.write("message/mesRes_jpn.szs", mf::messageArchive(mf::sampleTable(), mf::sampleColours()));
    writeButtons(tree);
    const zbtest::ChildResult r = withManager(Z2QME::Mgr::kJapanese, [](Z2QME::Mgr& m) {
        auto* cache = dynamic_cast<QUTCacheFont*>(m.font);
        HCHECK(cache != nullptr && cache->isValid());
        HCHECK(cache->getPageCount() * cache->getPageSize() <= Z2QME::Mgr::kJapaneseCacheBytes);
        // Together with the line above, this pins the cache to the most whole pages that fit the
        // budget. With a budget of 100 and pages of 30, three pages give 90, which is at most 100
        // and more than 70; two pages would give 60 and fail.
        HCHECK(cache->getPageCount() * cache->getPageSize() > Z2QME::Mgr::kJapaneseCacheBytes - cache->getPageSize());
        HCHECK(cache->getUsedPageCount() > 0); // the kana were preloaded
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("manager checked"), std::string::npos) << r.out << r.err;
}

// The Japanese font's faults stop the start-up naming them. A damaged font
// whose header claims more bytes than the file holds is refused, never read
// past the file's end: here the archive's next file holds the rest of the
// font, which a reader trusting the header would take as the font's own.
TEST(MessageManager, JapaneseFontFaultsStopTheProgram) {
    const std::vector<uint8_t> font = mf::japaneseFont();
    // 1024 is 32 times 32, so no padding comes between the two files and the rest of the font
    // follows the cut part directly.
    constexpr size_t kCut = 1024; // inside the glyph sheet, on the archive's 32-byte file alignment
    // Without this, a shorter font would put `begin() + kCut` past the end of the vector.
    ASSERT_GT(font.size(), kCut);
    zbtest::RarcWriter cutFile("font");
    cutFile.root().file("zibbet2main.bfn", std::vector<uint8_t>(font.begin(), font.begin() + kCut));
    cutFile.root().file("zz_rest.bin", std::vector<uint8_t>(font.begin() + kCut, font.end()));
    zbtest::RarcWriter otherFile("font");
    // The font bytes here are whole; only the file name differs, so the case fails on the lookup
    // and not on the contents.
    otherFile.root().file("other.bfn", font);
    struct Case {
        const char* name;
        std::vector<uint8_t> archive;
        const char* line;
    } const cases[] = {
        {"no font file", zbtest::yaz0_compress(otherFile.build()), "missing font file in"},
        {"a cut font file", zbtest::yaz0_compress(cutFile.build()), "invalid cache font in"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zbtest::AssetsTree tree;
        tree.write("message/font_jpn.szs", c.archive);
        tree.write("message/mesRes_jpn.szs", mf::messageArchive(mf::sampleTable(), mf::sampleColours()));
        writeButtons(tree);
        const zbtest::ChildResult r = withManager(Z2QME::Mgr::kJapanese, [](Z2QME::Mgr&) {});
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE((r.out + r.err).find(c.line), std::string::npos) << r.out << r.err;
        EXPECT_NE((r.out + r.err).find("/message/font_jpn.szs"), std::string::npos);
        EXPECT_EQ(r.out.find("manager checked"), std::string::npos);
    }
}

// A message's button 8, bound to no control, shows the picture loaded from
// "3d_btn.bti" (whose texels are 8).
TEST(MessageManager, ButtonEightShowsTheThreeDPicture) {
    // Replaces the drawing of a picture with a note of the last texture passed, so the child needs
    // no graphics context.
    struct PictureRecorder : Z2QME::TRenderingProcessor {
        using TRenderingProcessor::TRenderingProcessor;
        const QUTTexture* drawn = nullptr;
        void drawPicture(QUTTexture* texture, float, float, float, float) override { drawn = texture; }
    };
    zbtest::AssetsTree tree;
    const auto files = mf::englishFiles();
    // The tag's single argument byte, 8, is the button number. The message is the first in its
    // group, hence index 0 in `drawMessage` below.
    const std::vector<uint8_t> table =
        zbtest::BmgWriter().group(mf::kGroup).message(zbtest::messageTag(0, 0, {8}) + "x").build();
    tree.write(files[0].first, mf::messageArchive(table, mf::sampleColours()));
    tree.write(files[1].first, files[1].second);
    writeButtons(tree);
    // The fakes are set before the child starts so that it begins with them, and are reset
    // afterwards so that later tests do not inherit the glyph switch.
    zbtest::fake::reset_all();
    zbtest::fake::host::vr_controls().vr_glyph = true; // the control's name is empty
    const zbtest::ChildResult r = withManager(0, [](Z2QME::Mgr& m) {
        PictureRecorder p(m.reference);
        p.setFont(m.font);
        p.drawMessage(mf::kGroup, 0);
        // The pointer shows that slot 8 was chosen, and the texel below shows that slot 8 holds
        // the right file.
        HCHECK(p.drawn == m.buttons[8]);
        HCHECK(static_cast<const std::uint8_t*>(p.drawn->getImage())[1] == 8);
    });
    zbtest::fake::reset_all();
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("manager checked"), std::string::npos) << r.out << r.err;
}

// A wholly absent archive is tolerated, unlike an archive that lacks one picture, which stops the
// program in the next test.
TEST(MessageManager, WithoutThePicturesArchiveOneLineAndNoPictures) {
    zbtest::AssetsTree tree;
    writeEnglish(tree);
    const zbtest::ChildResult r = withManager(0, [](Z2QME::Mgr& m) {
        HCHECK(m.buttons == nullptr && m.buttonCount == 0);
        // A picture tag then draws nothing and still advances.
        Z2QME::TRenderingProcessor p(m.reference);
        p.setFont(m.font);
        p.drawMessage(mf::kGroup, 1);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_NE(r.out.find("[PC Port] Z2QME: /user/Corvale/arc/gameTex.szs missing; messages show no button pictures"),
              std::string::npos)
        << r.out;
}

TEST(MessageManager, MissingFilesAndASecondManagerStopTheProgram) {
    struct Case {
        const char* name;
        bool messages, font, secondManager;
        int pictures;
    } const cases[] = {
        {"no message archive", false, true, false, 11},
        {"no font archive", true, false, false, 11},
        {"a missing picture", true, true, false, 10},
        {"a second manager", true, true, true, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zbtest::AssetsTree tree;
        const auto files = mf::englishFiles();
        if (c.messages) tree.write(files[0].first, files[0].second);
        if (c.font) tree.write(files[1].first, files[1].second);
        writeButtons(tree, c.pictures);
        const zbtest::ChildResult r = withManager(0, [&](Z2QME::Mgr& m) {
            // The first manager has already passed its checks by now, so the stop comes from this
            // second construction, before the marker is printed.
            if (c.secondManager) new Z2QME::Mgr(m.getDisposerHeap());
        });
        EXPECT_FALSE(r.exited_with(0));
        EXPECT_NE((r.out + r.err).find("Z2Assert"), std::string::npos) << r.out << r.err;
        // The source path in the assert's text ties the stop to the manager and not to some other
        // assert.
        EXPECT_NE((r.out + r.err).find("src/sysVTU/messageMgr"), std::string::npos);
        EXPECT_EQ(r.out.find("manager checked"), std::string::npos);
    }
}

TEST(MessageManager, BrokenTablesStopTheProgramWithTheirLine) {
    std::vector<uint8_t> cut = mf::sampleTable();
    // The table loses its last nine bytes while its header stays as it was, describing the whole.
    cut.resize(cut.size() - 9);
    std::vector<uint8_t> bad = mf::sampleTable();
    // Header numbers are big-endian, so offset 15 is the low byte of the four-byte count at offset
    // 12.
    bad[12 + 3] = 65; // block count
    for (const auto& table : {cut, bad}) {
        zbtest::AssetsTree tree;
        tree.write("message/mesRes_eng.szs", mf::messageArchive(table, mf::sampleColours()));
        tree.write("message/font_foreign.szs", mf::fontArchive(mf::blockFont()));
        const zbtest::ChildResult r = withManager(0, [](Z2QME::Mgr&) {});
        EXPECT_FALSE(r.exited_with(0));
        // Two lines are expected: the parser's refusal on standard output, then the manager's own
        // message, accepted from either stream.
        EXPECT_NE(r.out.find("[promoteMessageResource] refused"), std::string::npos) << r.out;
        EXPECT_NE((r.out + r.err).find("refused message table"), std::string::npos) << r.out << r.err;
    }
}

} // namespace
