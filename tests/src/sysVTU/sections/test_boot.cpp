#include <atomic>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>

#include <unistd.h>

#include "BootSection.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Game/GameConfig.h"
#include "Game/PlayData/MemoryCard.h"
#include "QSystem/QUtility/QUTFader.h"
#include "System.h"
#include "gameFlow.h"
#include "tests/src/sysVTU/sections/section_child.h"
#include "tests/src/sysVTU/system_child.h"
#include "tests/support/fakes/include/hooks/automation.h"
#include "tests/support/fakes/include/hooks/frontend.h"
#include "tests/support/fakes/include/hooks/settings.h"
#include "tests/support/fakes/include/hooks/sound.h"
#include "tests/support/assets_tree.h"
#include "tests/support/message_files.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/temp_dir.h"
#include "tests/support/timg_writer.h"

using heaptest::inChild;
using sectiontest::countOf;

namespace {

// A boot section stepped frame by frame without its frame loop: the update,
// then the fader's step, as the display does at the frame's end.
struct SteppedBoot {
    BootSection* boot;
    explicit SteppedBoot(int state) : boot(new BootSection(QKRHeap::getCurrentHeap())) { boot->state = state; }
    void step(int frames = 1) {
        for (int i = 0; i < frames; i++) {
            sectiontest::readPads();
            boot->doUpdate();
            boot->fader->control();
        }
    }
    // Steps, giving the card worker time between frames, until `done` or 2 s.
    template <class Done>
    void stepUntil(Done done) {
        for (int i = 0; i < 2000 && !done(); i++) {
            step();
            usleep(1000);
        }
    }
    // Steps until the fader is clear in the current state.
    void settle() {
        for (int i = 0; i < 600 && boot->fader->getStatus() != QUTFader::kClear; i++) step();
    }
};

// The card manager's lock, as the worker takes it.
struct CardLock : MemoryCardMgr {
    static void (MemoryCardMgr::*lockFn())() { return &CardLock::lock; }
    static void (MemoryCardMgr::*unlockFn())() { return &CardLock::unlock; }
};

// Another thread holds the card manager's lock: the card status answers busy.
struct HeldCard {
    std::atomic<bool> release{false};
    std::atomic<bool> held{false};
    std::thread holder;
    HeldCard()
        : holder([this] {
              (sys->cardMgr->*CardLock::lockFn())();
              held = true;
              while (!release) std::this_thread::yield();
              (sys->cardMgr->*CardLock::unlockFn())();
          }) {
        while (!held) std::this_thread::yield();
    }
    ~HeldCard() {
        release = true;
        holder.join();
    }
};

// Without assets or a sound system the boot runs through to its end, each
// skip and card line once, and the flow goes on to the root menu.
TEST(Boot, WithoutAssetsOrSoundReachesTheTitle) {
    // Every start-up loads the message manager's files.
    zbtest::AssetsTree messages;
    zbtest::message_files::writeEnglishFiles(messages);
    auto r = inChild([] {
        sectiontest::useFakeFrameClocks();
        systest::startSystem(false);
        zbtest::fake::sysVTU::automation().testBootArea = 0; // the warning leaves after 0.5 s
        GameFlow::sectionFlag = GameFlow::Boot;
        sys->gameFlow->createSection();
        auto* boot = dynamic_cast<BootSection*>(sys->gameFlow->section);
        HCHECK(boot != nullptr);
        HCHECK_EQ(GameFlow::sectionFlag, 0);
        boot->init();
        boot->run();
        HCHECK_EQ(boot->state, 10);
        HCHECK_EQ(int(boot->running), 0);
        HCHECK(boot->warningPicture == nullptr && boot->logoPicture == nullptr);
        // No prompt on this host.
        HCHECK(!zbtest::fake::sysVTU::frontend().log.has("progre_load"));
        boot->exit();
        delete boot;
    });
    EXPECT_CHILD_OK(r);
    for (const char* line : {
             "[PC Port] Boot: boot archive missing — skipping logo assets (extract DVD to assets/)\n",
             "[PC Port] Boot: memory-card wait without stream (no sound system)\n",
             "[PC Port] Boot: memory-card ready — continuing past stream gate\n",
             "[PC Port] Boot: logo greeting stream skipped (no sound system)\n",
         })
        EXPECT_EQ(countOf(r.out, line), 1) << line << r.out;
    EXPECT_LT(r.out.find("memory-card ready"), r.out.find("greeting stream skipped")) << r.out;
}

// With a sound system the boot's end fades its sound scene with the
// picture, over the same frames; a sound system without a scene to fade
// stops the game, and a silent run asks for no fade.
TEST(Boot, ItsEndFadesTheSoundSceneWithThePicture) {
    struct Case {
        bool sound;
        bool scene;
        bool stops;
    };
    const Case cases[] = {{true, true, false}, {true, false, true}, {false, false, false}};
    for (const Case& c : cases) {
        zbtest::AssetsTree messages;
        zbtest::message_files::writeEnglishFiles(messages);
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::automation().testBootArea = 0;
            zbtest::fake::sysVTU::sound().exists = c.sound;
            zbtest::fake::sysVTU::sound().currentScene = c.scene;
            auto* boot = new BootSection(QKRHeap::getCurrentHeap());
            boot->run();
            const std::string fade = "fade_out " + std::to_string(std::lround(boot->fadeTime * 60.0f));
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count(fade.c_str()), c.sound ? 1 : 0);
            HCHECK_EQ(std::strstr(zbtest::fake::sysVTU::sound().log.text, "fade_out") != nullptr, c.sound);
            boot->exit();
            delete boot;
        });
        if (c.stops) {
            EXPECT_TRUE(r.aborted()) << r.out << r.err;
            EXPECT_NE(r.err.find("no sound scene to fade out"), std::string::npos) << r.err;
        } else {
            EXPECT_CHILD_OK(r);
        }
    }
}

// Buttons do nothing during the warning's first 1.5 s; after that one leaves
// with the decide sound; untouched the warning leaves by itself after 60 s.
TEST(Boot, WarningTiming) {
    struct Case {
        float pressAt; // seconds after the warning is clear; < 0: no press
        float leftBy;  // the warning has left within this many seconds
        bool sound;
    } cases[] = {{1.0f, 60.2f, false}, {1.6f, 1.7f, true}, {-1.0f, 60.1f, false}};
    for (const Case& c : cases) {
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::sound().exists = true;
            SteppedBoot s(2);
            s.settle();
            HCHECK_EQ(s.boot->state, 2);
            const float dt = sys->deltaTime;
            int frame = 0;
            bool pressed = false;
            for (; s.boot->state == 2 && float(frame) * dt < 61.0f; frame++) {
                const bool now = c.pressAt >= 0 && !pressed && float(frame) * dt >= c.pressAt;
                sectiontest::holdButtons(now ? 0x0100 : 0);
                pressed = pressed || now;
                s.step();
                if (pressed && c.pressAt < 1.5f && frame * dt < 59.0f) HCHECK_EQ(s.boot->state, 2);
            }
            HCHECK_EQ(s.boot->state, 3);
            HCHECK(float(frame) * dt <= c.leftBy);
            HCHECK(float(frame) * dt >= (c.sound ? c.pressAt : 59.9f));
            HCHECK_EQ(zbtest::fake::sysVTU::sound().log.count("se 0x1800"), c.sound ? 1 : 0);
        });
        EXPECT_CHILD_OK(r) << "press at " << c.pressAt;
    }
}

// The PC line that names the Start key is asked for on the frames the
// prompt shows and a press leaves the warning: from 1.5 s on while the
// warning is clear, not during its fade-out.
TEST(Boot, TheStartKeyLineIsAskedForWhileAPressLeavesTheWarning) {
    auto r = inChild([&] {
        sectiontest::useFakeFrameClocks();
        systest::startSystem(false);
        SteppedBoot s(2);
        s.settle();
        HCHECK_EQ(s.boot->state, 2);
        Graphics g;
        const float dt = sys->deltaTime;
        int asked = 0, frames = 0;
        for (; float(frames) * dt < 3.0f; frames++) {
            s.step();
            const int before = zbtest::fake::sysVTU::startPrompt().frames;
            s.boot->doDraw(g);
            const bool now = zbtest::fake::sysVTU::startPrompt().frames == before + 1;
            HCHECK_EQ(now, s.boot->timer > 1.5f);
            asked += now ? 1 : 0;
        }
        HCHECK(asked > 0 && asked < frames);
        sectiontest::holdButtons(0x0100);
        s.step();
        HCHECK_EQ(s.boot->state, 3);
        for (int i = 0; i < 10; i++) {
            s.step();
            const int before = zbtest::fake::sysVTU::startPrompt().frames;
            s.boot->doDraw(g);
            HCHECK_EQ(zbtest::fake::sysVTU::startPrompt().frames, before);
        }
    });
    EXPECT_CHILD_OK(r);
}

// With velmoraVersion no options are loaded and rumble starts off; without
// it the options are read from the card.
std::atomic<int> gOpens{0};
std::int32_t countedOpen(std::int32_t chan, const char* name, CardFileHandle* handle) {
    gOpens++;
    return hostMemoryCardCalls().open(chan, name, handle);
}

TEST(Boot, VelmoraVersionLoadsNoOptions) {
    // Every start-up loads the message manager's files.
    zbtest::AssetsTree messages;
    zbtest::message_files::writeEnglishFiles(messages);
    for (int velmora : {1, 0}) {
        zbtest::TempDir saves;
        zbtest::ChildOptions opt;
        opt.env["SAPPHEL_SAVE_DIR"] = saves.path().string();
        auto r = inChild(
            [&] {
                systest::startSystem(false);
                sectiontest::waitForLoader();
                // A card with a save file, so that an options load opens it.
                sys->cardMgr->createSaveFile();
                SteppedBoot s(0);
                s.stepUntil([] { return sys->cardMgr->getQueuedCount() == 0; });
                // Passing the card wait started the second load job, which the
                // options step waits for: on a loaded machine it is still running.
                sectiontest::waitForLoader();
                Game::gameConfig.parms.velmoraVersion.value = velmora;
                sys->cardMgr->calls.open = countedOpen;
                s.boot->state = 0;
                s.step();
                HCHECK_EQ(s.boot->state, 1);
                s.stepUntil([&] { return s.boot->state != 1; });
                HCHECK_EQ(s.boot->state, 2);
                HCHECK_EQ(int(sys->getCommonSaveData()->rumble), velmora ? 0 : 1);
                HCHECK_EQ(int(gOpens > 0), velmora ? 0 : 1);
            },
            opt);
        EXPECT_CHILD_OK(r) << "velmoraVersion " << velmora;
    }
}

// A busy card keeps the boot waiting on the warning; once free it goes on.
TEST(Boot, BusyCardKeepsWaiting) {
    // Every start-up loads the message manager's files.
    zbtest::AssetsTree messages;
    zbtest::message_files::writeEnglishFiles(messages);
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::waitForLoader();
        SteppedBoot s(1);
        {
            HeldCard card;
            s.step(600);
            HCHECK_EQ(s.boot->state, 1);
        }
        s.stepUntil([&] { return s.boot->state != 1; });
        HCHECK_EQ(s.boot->state, 2);
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(countOf(r.out, "[PC Port] Boot: memory-card wait without stream (no sound system)\n"), 1) << r.out;
}

// With a sound system the card wait also waits for the boot stream to end,
// and the greeting starts on the boot scene.
TEST(Boot, StreamGateAndGreeting) {
    // Every start-up loads the message manager's files.
    zbtest::AssetsTree messages;
    zbtest::message_files::writeEnglishFiles(messages);
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::waitForLoader();
        zbtest::fake::sysVTU::sound().exists = true;
        zbtest::fake::sysVTU::sound().bootStreamFrames = 20;
        SteppedBoot s(1);
        s.step(15);
        HCHECK_EQ(s.boot->state, 1);
        s.stepUntil([&] { return s.boot->state != 1; });
        HCHECK_EQ(s.boot->state, 2);
        s.boot->state = 3;
        s.boot->fader->setStatus(QUTFader::kCovered);
        s.step();
        HCHECK_EQ(s.boot->state, 4);
        HCHECK(zbtest::fake::sysVTU::sound().log.has("stream 0xC001101F"));
    });
    EXPECT_CHILD_OK(r);
    EXPECT_EQ(r.out.find("without stream"), std::string::npos) << r.out;
}

// The logo goes straight to the Dolby mark on a host without progressive
// output, even with B held.
TEST(Boot, NoProgressivePromptOnThisHost) {
    auto r = inChild([] {
        systest::startSystem(false);
        sectiontest::waitForLoader();
        SteppedBoot s(4);
        sectiontest::holdButtons(0x0200);
        int frames = 0;
        for (; frames < 600 && s.boot->state == 4; frames++) s.step();
        HCHECK_EQ(s.boot->state, 9);
        HCHECK_EQ(int(s.boot->promptWanted), 0);
        HCHECK_EQ(int(s.boot->afterLogo), 1);
        HCHECK(!zbtest::fake::sysVTU::frontend().log.has("progre_load"));
        // The Dolby mark fades in and stays a second.
        for (int i = 0; i < 600 && s.boot->state == 9; i++) s.step();
        HCHECK_EQ(s.boot->state, 10);
        s.step();
        HCHECK_EQ(int(s.boot->running), 0);
    });
    EXPECT_CHILD_OK(r);
}

// The logo animation: ten or a hundred actors over the logo, a second one
// at a time stops the program.
TEST(Boot, LogoAnimation) {
    auto r = inChild([] {
        systest::startSystem(false);
        SteppedBoot s(4);
        BootLogoAnimation* a = s.boot->logoAnimation;
        HCHECK(BootLogoAnimation::actorCount == 10 || BootLogoAnimation::actorCount == 100);
        for (int i = 0; i < BootLogoAnimation::actorCount; i++) {
            const BootLogoActor& actor = a->actors[i];
            HCHECK(actor.x >= 175.0f && actor.x <= 175.0f + 274.0f + 274.0f / 10.0f);
            HCHECK(actor.y == 166.0f);
            HCHECK(actor.offsetY == 70.0f || actor.offsetY == -200.0f);
            HCHECK(actor.state == BootLogoActor::Hidden);
            if (a->heavyLast && i == BootLogoAnimation::actorCount - 1) HCHECK_EQ(actor.kind, 4u);
        }
        a->wake();
        for (int i = 0; i < BootLogoAnimation::actorCount; i++) HCHECK(a->actors[i].state == BootLogoActor::Waiting);
        // The first waits no time: it hops as soon as its timer has moved.
        float shake = 0.0f;
        a->update(sys->deltaTime, &shake);
        a->update(sys->deltaTime, &shake);
        HCHECK(a->actors[0].state == BootLogoActor::Hopping);
        HCHECK(a->actors[0].velocityY <= -8.5f);
        BootLogoAnimation second;
    });
    EXPECT_FALSE(r.exited_with(0));
    EXPECT_NE(r.out.find("Z2Assert"), std::string::npos) << r.out << r.err;
    EXPECT_EQ(r.err.find("check failed"), std::string::npos) << r.err;
}

// A heavy landing knocks the actors near it away and shakes the logo.
TEST(Boot, HeavyLandingKnocksNeighboursAway) {
    auto r = inChild([] {
        systest::startSystem(false);
        SteppedBoot s(4);
        BootLogoAnimation* a = s.boot->logoAnimation;
        a->heavyLast = 1;
        a->hopAway = 0;
        const int n = BootLogoAnimation::actorCount;
        BootLogoActor& heavy = a->actors[n - 1];
        BootLogoActor& near = a->actors[0];
        for (int i = 0; i < n; i++) a->actors[i].state = BootLogoActor::Hidden;
        heavy.kind = 4;
        heavy.state = BootLogoActor::Hopping;
        heavy.offsetY = -1.0f;
        heavy.velocityY = 11.0f;
        near.state = BootLogoActor::Hopping;
        near.x = heavy.x + 100.0f;
        near.y = heavy.y;
        near.offsetY = -50.0f;
        near.velocityY = -1.0f;
        near.velocityX = 0.0f;
        float shake = 0.0f;
        a->update(sys->deltaTime, &shake);
        HCHECK(shake == 15.0f);
        HCHECK(near.state == BootLogoActor::KnockedAway);
        // Away from the heavy one, at (1 - 100/300) x 20.
        HCHECK(near.velocityX > 13.3f && near.velocityX < 13.4f);
        HCHECK(near.velocityY < -10.0f);
        a->update(sys->deltaTime, &shake);
        HCHECK(near.angle > 0.0f && near.angle < 360.0f);
    });
    EXPECT_CHILD_OK(r);
}

} // namespace

namespace {

std::vector<uint8_t> picture(uint16_t width, uint16_t height) {
    zbtest::TimgFields f;
    f.width = width;
    f.height = height;
    return zbtest::write_timg(f, std::vector<uint8_t>(std::size_t(width) * height * 4, 0x80));
}

// The boot archive: the logo, the Dolby mark and the five creature pictures.
std::vector<uint8_t> bootArchive(bool cutLogo) {
    zbtest::RarcWriter w("boot");
    auto& timg = w.root().dir("timg", "TIMG");
    std::vector<uint8_t> logo = picture(16, 8);
    if (cutLogo) logo.resize(40); // the header and a few bytes of the image
    timg.file("velmora_376x104.bti", logo).file("dolby_mark.bti", picture(8, 4));
    for (const char* name : {"title_red_5a3.bti", "title_yellow_5a3.bti", "title_blue_5a3.bti", "title_white_5a3.bti",
                             "title_violet_5a3.bti"})
        timg.file(name, picture(4, 4));
    return w.build();
}

// The boot's pictures from the archive and the disc: all of them draw
// through the boot; a logo cut short is refused (and said so, not taken as
// missing); a missing warning stops the program with its path.
TEST(Boot, PicturesFromTheArchiveAndTheDisc) {
    struct Case {
        bool cutLogo;
        bool warning;
        const char* line;
        bool stops;
    } cases[] = {
        {false, true, nullptr, false},
        {true, true,
         "[PC Port] Boot: velmora logo BTI timg/velmora_376x104.bti in /user/corvale/arc/boot_us.szs refused: its "
         "image does not fit the file — continuing silent\n",
         false},
        {false, false, "/data/timg/warning.bti", true},
    };
    for (const Case& c : cases) {
        zbtest::AssetsTree assets;
        zbtest::message_files::writeEnglishFiles(assets);
        assets.write("user/corvale/arc/boot_us.szs", bootArchive(c.cutLogo));
        if (c.warning) assets.write("data/timg/warning.bti", picture(8, 8));
        assets.write("data/timg/warning_pstart.bti", picture(8, 4));
        auto r = inChild([&] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::automation().testBootArea = 0;
            auto* boot = new BootSection(QKRHeap::getCurrentHeap());
            boot->run();
            HCHECK_EQ(boot->state, 10);
            HCHECK_EQ(int(boot->logoPicture != nullptr), c.cutLogo ? 0 : 1);
            HCHECK_EQ(int(boot->warningPicture != nullptr), c.cutLogo ? 0 : 1);
            if (boot->logoPicture) HCHECK_EQ(boot->logoPicture->getWidth(), 16);
            for (Q2DPicture* p : BootLogoAnimation::pictures) HCHECK_EQ(int(p != nullptr), c.cutLogo ? 0 : 1);
            boot->exit();
            delete boot;
        });
        if (c.stops) {
            EXPECT_FALSE(r.exited_with(0));
        } else {
            EXPECT_CHILD_OK(r);
        }
        if (c.line) {
            EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        }
        EXPECT_EQ(r.out.find("boot archive missing"), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("BTI missing"), std::string::npos) << r.out;
    }
}

// A boot archive that is there but does not mount is refused, not missing:
// empty, or not an archive.
TEST(Boot, ABootArchiveThatIsThereIsNeverMissing) {
    const struct {
        std::vector<uint8_t> bytes;
        const char* line;
    } cases[] = {
        {{},
         "[PC Port] Boot: boot archive /user/corvale/arc/boot_us.szs refused: the file is empty — skipping logo "
         "assets\n"},
        {std::vector<uint8_t>(64, 0x5A),
         "[PC Port] Boot: boot archive /user/corvale/arc/boot_us.szs refused: not a usable archive — skipping logo "
         "assets\n"},
    };
    for (const auto& c : cases) {
        zbtest::AssetsTree assets;
        zbtest::message_files::writeEnglishFiles(assets);
        assets.write("user/corvale/arc/boot_us.szs", c.bytes);
        auto r = inChild([] {
            sectiontest::useFakeFrameClocks();
            systest::startSystem(false);
            zbtest::fake::sysVTU::automation().testBootArea = 0;
            auto* boot = new BootSection(QKRHeap::getCurrentHeap());
            boot->run();
            HCHECK(boot->logoPicture == nullptr);
            boot->exit();
            delete boot;
        });
        EXPECT_CHILD_OK(r);
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
        EXPECT_EQ(r.out.find("boot archive missing"), std::string::npos) << r.out;
    }
}

} // namespace
