// The boot section. Its screens follow one another through the section's
// fader (dark, fading in, clear, fading out); the states that wait on the
// card and the loader keep the warning on screen until both are done.
#include "BootSection.h"

#include <cmath>
#include <cstdio>

#include "Controller.h"
#include "Game/PlayData/CommonSaveData.h"
#include "Graphics.h"
#include "Game/GameConfig.h"
#include "Game/PlayData/MemoryCard.h"
#include "ARAM.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QFramework/QFWDisplay.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRDvdFile.h"
#include "QSystem/QKernel/QKRDvdRipper.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTFader.h"
#include "QSystem/QUtility/QUTPerfBars.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "System.h"
#include "FrameLoopServices.h"
#include "hooks/frontend.h"
#include "hooks/particle2d.h"
#include "hooks/screen.h"
#include "hooks/settings.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_stubs.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "pc_port/bramlow_stubs/disc/pc_dvd.h"
#include "pc_port/bramlow_stubs/pc_video_modes.h"
#include "pc_port/host/pc_vi.h"
#include "sysDraw.h"

// Shared by kind and filled by loadBootResources. A null entry makes draw skip the actors of that
// kind.
Q2DPicture* BootLogoAnimation::pictures[BootLogoAnimation::kKinds] = {};
// The constructor replaces this with 10 or 100; the loops over actors rely on it matching the
// array's length.
int BootLogoAnimation::actorCount = 10;

namespace {

constexpr const char* kBootSectionSource = "sysVTU/bootSection";
constexpr std::uint32_t kButtonA = 0x0100;
constexpr std::uint32_t kButtonB = 0x0200;
// Added to the vertical velocity once per update. Positive is downward, so jumps start with a
// negative velocity.
constexpr float kGravity = 0.55f;
constexpr float kHalfTurn = 3.14159265358979f;
// The index is the actor's kind, so the order matters: kinds 3 and 4 get their own phase speeds
// and hop strengths.
const char* const kActorNames[BootLogoAnimation::kKinds] = {
    "title_red_5a3.bti", "title_yellow_5a3.bti", "title_blue_5a3.bti", "title_white_5a3.bti", "title_violet_5a3.bti",
};

BootLogoAnimation* gAnimation = nullptr;

// The cast truncates, so a fraction below 1 gives 0 to n - 1.
int randomBelow(int n) { return int(pc_rand_fraction() * float(n)); }

float deltaTime() { return sys->deltaTime; }
// Frames of `seconds`: truncated where a fade-in starts, rounded elsewhere.
std::uint16_t framesTruncated(float seconds) { return std::uint16_t(seconds / deltaTime()); }
// With a delta of 0.03, half a second is 16.67 frames: 17 here, 16 when truncated.
std::uint16_t framesRounded(float seconds) { return std::uint16_t(std::lround(seconds / deltaTime())); }

bool soundSystem() { return zs_sound_system_exists(); }
bool velmoraVersion() { return Game::gameConfig.parms.velmoraVersion.value != 0; }
bool noLoadPending() { return sys->getPendingLoadCount() == 0; }

// A texture over a resource of known size, its header in host order; null
// when the image does not fit the resource.
QUTTexture* makeTexture(void* resource, std::uint32_t size) {
    auto* header = static_cast<QUTImageHeader*>(resource);
    // A resource shorter than the header is turned away before the conversion reads it.
    if (!header || size < sizeof(QUTImageHeader)) return nullptr;
    QUTTexture::convertHeader(header);
    auto* texture = new QUTTexture();
    if (!texture->storeImage(header, size, 0)) {
        delete texture;
        return nullptr;
    }
    return texture;
}

// A boot picture as found: its texture, or why there is none. Without a
// texture and a refusal the picture is missing from the archive and the disc.
struct FoundPicture {
    QUTTexture* texture = nullptr;
    const char* name = nullptr;    // where it was found
    const char* refusal = nullptr; // why it is not used
    const char* archive = nullptr; // the archive that held it, if one did
};

FoundPicture pictureOf(void* resource, std::uint32_t size, const char* name) {
    QUTTexture* texture = makeTexture(resource, size);
    return {texture, name, texture ? nullptr : "its image does not fit the file"};
}

// A picture from the archive (`archivePath`), else from the disc file.
FoundPicture loadPicture(QKRArchive* archive, const char* archivePath, const char* archiveName, const char* discPath) {
    // The archive's copy wins even when its image is refused; the disc file is tried only if the
    // archive has no such entry.
    if (void* r = archive->getResource(archiveName)) {
        FoundPicture found = pictureOf(r, std::uint32_t(archive->getResSize(r)), archiveName);
        found.archive = archivePath;
        return found;
    }
    // An empty result carries no refusal, which is how sayPictureUnused tells a missing picture
    // from a refused one.
    if (pc_dvd_path_to_entry(discPath) < 0) return {};
    std::uint32_t size = 0;
    void* r = QKRDvdRipper::loadToMainRAM(discPath, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    if (!r) return {nullptr, discPath, "it could not be read"};
    return pictureOf(r, size, discPath);
}

QUTTexture* loadDiscPicture(const char* path) {
    std::uint32_t size = 0;
    void* r = QKRDvdRipper::loadToMainRAM(path, nullptr, 1, 0, nullptr, 1, 0, nullptr, &size);
    QUTTexture* texture = r ? makeTexture(r, size) : nullptr;
    // Unlike loadPicture, this does not return without a texture: a file that is absent,
    // unreadable or too short for its image panics.
    if (!texture) QUTException::panicMissingFile(kBootSectionSource, __LINE__, path, "%s", path);
    return texture;
}

void say(const char* line) {
    std::printf("%s", line);
    std::fflush(stdout);
}

// The line for a boot picture that is not used: missing, or refused and why.
void sayPictureUnused(const char* what, const FoundPicture& p) {
    if (p.refusal && p.archive)
        std::printf("[PC Port] Boot: %s BTI %s in %s refused: %s — continuing silent\n", what, p.name, p.archive,
                    p.refusal);
    else if (p.refusal)
        std::printf("[PC Port] Boot: %s BTI %s refused: %s — continuing silent\n", what, p.name, p.refusal);
    else
        std::printf("[PC Port] Boot: %s BTI missing — continuing silent\n", what);
    std::fflush(stdout);
}

// The line for a boot archive that did not mount: missing, or refused (the
// archive layer's line before it says why).
void sayArchiveUnused(const char* path) {
    // Stays -1 when the file cannot be opened, which keeps a missing archive apart from an empty
    // one of length 0.
    int32_t length = -1;
    {
        QKRDvdFile file;
        if (file.open(path)) length = file.getFileSize();
    }
    if (length < 0)
        say("[PC Port] Boot: boot archive missing — skipping logo assets (extract DVD to assets/)\n");
    else if (length == 0)
        std::printf("[PC Port] Boot: boot archive %s refused: the file is empty — skipping logo assets\n", path);
    else
        std::printf("[PC Port] Boot: boot archive %s refused: not a usable archive — skipping logo assets\n", path);
    std::fflush(stdout);
}

} // namespace

// ---- the logo animation ----

BootLogoAnimation::BootLogoAnimation() {
    // One animation may exist at a time; the destructor clears the pointer so that another can
    // follow.
    if (gAnimation) QUTException::panic(kBootSectionSource, __LINE__, "Z2Assert");
    gAnimation = this;
    // About four times in five there are 10 actors, otherwise 100.
    const int count = actorCount = pc_rand_fraction() < 0.8f ? 10 : 100;
    fallFromAbove = pc_rand_fraction() <= 0.5f;
    hopAway = pc_rand_fraction() > 0.5f;
    heavyLast = pc_rand_fraction() > 0.5f;

    // Horizontal slots over 274 units, jittered, then shuffled by swaps.
    const float a = 274.0f / float(count);
    // Sized for the larger count.
    float slots[100];
    // With 10 actors a slot is 27.4 wide and the jitter stays within 10.275 either way, so slot 3
    // lies around 82.2 and neighbours keep their order until the shuffle.
    for (int i = 0; i < count; i++) slots[i] = (pc_rand_fraction() - 0.5f) * a * 0.75f + float(i) * a;
    for (int i = 0; i < count; i++) {
        // The two indices may be equal; the swap then changes nothing.
        const int p = randomBelow(count), q = randomBelow(count);
        const float t = slots[p];
        slots[p] = slots[q];
        slots[q] = t;
    }

    actors = new BootLogoActor[count];
    const bool oneKind = pc_rand_fraction() > 0.75f;
    const int sharedKind = oneKind ? randomBelow(kKinds) : 0;
    // Spreads the starts over 1.5 seconds. With 10 actors the step is 0.15, so actor 3 waits
    // between 0.45 and 0.6 seconds and actor 0 does not wait.
    const float c = 1.5f / float(count);
    for (int i = 0; i < count; i++) {
        BootLogoActor& actor = actors[i];
        // With heavyLast the random choice stops at kind 3, which leaves kind 4 to the last actor,
        // set on the next line. A shared kind is not limited this way and can be 4 for all of
        // them.
        actor.kind = std::uint32_t(oneKind ? sharedKind : randomBelow(heavyLast ? 4 : 5));
        if (heavyLast && i == count - 1) actor.kind = 4;
        actor.x = slots[i] + a / 2.0f + 175.0f;
        actor.y = 166.0f;
        // The offset is measured from the resting line at y: 70 starts the actor below it, the
        // -200 set further down starts it above.
        actor.offsetY = 70.0f;
        actor.phase = pc_rand_fraction();
        actor.delay = i == 0 ? 0.0f : pc_rand_fraction() * c + float(i) * c;
        actor.phaseSpeed = actor.kind == 3 ? 2.0f : actor.kind == 4 ? 1.0f : 1.5f;
        if ((actor.kind == 4 && heavyLast) || fallFromAbove) actor.offsetY = -200.0f;
    }
}

BootLogoAnimation::~BootLogoAnimation() {
    if (gAnimation == this) gAnimation = nullptr;
}

// Sends actors that have already started back to waiting, so the show begins again from their
// delays. Offsets and angle are kept, and the vertical velocity is set anew at the next launch.
// Actors still waiting keep the time they have counted.
void BootLogoAnimation::wake() {
    for (int i = 0; i < actorCount; i++) {
        if (actors[i].state == BootLogoActor::Waiting) continue;
        actors[i].state = BootLogoActor::Waiting;
        actors[i].timer = 0.0f;
    }
}

// Runs every actor one step. A heavy landing raises shake to 15, and drawLogoScene wears it down
// again.
void BootLogoAnimation::update(float dt, float* shake) {
    for (int i = 0; i < actorCount; i++) updateActor(actors[i], dt, shake);
}

void BootLogoAnimation::knockAwayFrom(const BootLogoActor& heavy) {
    for (int i = 0; i < actorCount; i++) {
        BootLogoActor& other = actors[i];
        if (&other == &heavy) continue;
        // Actors that are waiting or hidden are left alone; the push would otherwise start them
        // early or bring them back.
        if (other.state != BootLogoActor::Leaving && other.state != BootLogoActor::Hopping &&
            other.state != BootLogoActor::KnockedAway)
            continue;
        // Measured between the resting places, without the offsets. The constructor gives every
        // actor the same y, so the distance is the horizontal gap.
        const float dx = other.x - heavy.x, dy = other.y - heavy.y;
        const float d = std::sqrt(dx * dx + dy * dy);
        if (d > 300.0f) continue;
        other.state = BootLogoActor::KnockedAway;
        // At distance 0 there is no direction: the push goes to the right.
        const float force = d > 0.0f ? (1.0f - d / 300.0f) * 20.0f : 20.0f;
        // An actor 150 units to the right gets a force of (1 - 0.5) * 20 = 10 and so gains 10; one
        // 150 to the left loses 10. Being added, the push keeps any speed the actor already has.
        other.velocityX += d > 0.0f ? force * dx / d : force;
        // Lifts the actor by 10 to 30 on top of its present velocity.
        other.velocityY -= pc_rand_fraction() * 20.0f + 10.0f;
    }
}

// Called on each update in which a hopping actor falls past its line, and that includes standing
// still: gravity pulls the zeroed offset to 0.55 on the next update and it lands again. The timer
// therefore adds up time on the ground, and the random hop is tried afresh each time.
void BootLogoAnimation::land(BootLogoActor& a, float dt, float* shake) {
    // The speed test lets the first fall from -200 through and holds back the small hops: kind 4
    // leaves the ground at 2.5 at most and comes down about as fast, so it does not knock the
    // others away again.
    if (heavyLast && a.kind == 4 && a.velocityY > 10.0f) {
        knockAwayFrom(a);
        *shake = 15.0f;
    }
    a.velocityY = 0.0f;
    a.offsetY = 0.0f;
    a.timer += dt;
    // After more than a second of ground time the actor makes a last hop of 4 to 8, then drops
    // through the line and is hidden below 70.
    if (hopAway && a.timer > 1.0f) {
        a.state = BootLogoActor::Leaving;
        a.velocityY = -(pc_rand_fraction() * 4.0f + 4.0f);
        return;
    }
    // About one grounded update in ten starts a hop. The base speed is 1 to 5 upward; kind 3
    // doubles it to 2 to 10 and kind 4 halves it to 0.5 to 2.5.
    if (pc_rand_fraction() > 0.9f) {
        const float weight = a.kind == 3 ? 2.0f : a.kind == 4 ? 0.5f : 1.0f;
        a.velocityY = (pc_rand_fraction() * -4.0f - 1.0f) * weight;
    }
}

void BootLogoAnimation::updateActor(BootLogoActor& a, float dt, float* shake) {
    switch (a.state) {
    case BootLogoActor::Waiting:
        // The timer counts seconds up to the actor's own delay and is then zeroed, because land
        // uses the same field for ground time.
        if (a.timer > a.delay) {
            a.timer = 0.0f;
            a.state = BootLogoActor::Hopping;
            // The weakest launch, 8.5, rises 61.5 in 15 updates. From an offset of 70 it gets to
            // 8.5, still below the line, and the first falling update then lands it at 0.
            a.velocityY = -(pc_rand_fraction() * 7.0f + 8.5f);
        } else {
            a.timer += dt;
        }
        break;
    case BootLogoActor::Leaving:
        // Motion advances by a fixed step per update, while timers and phase advance by dt.
        a.velocityY += kGravity;
        a.offsetY += a.velocityY;
        if (a.offsetY > 70.0f) {
            a.offsetY = 70.0f;
            a.velocityY = 0.0f;
            a.state = BootLogoActor::Hidden;
        }
        break;
    case BootLogoActor::Hopping:
        a.velocityY += kGravity;
        a.offsetY += a.velocityY;
        // The velocity test keeps an actor that starts at offset 70 from landing while it is still
        // on its way up.
        if (a.velocityY > 0.0f && a.offsetY > 0.0f) land(a, dt, shake);
        break;
    case BootLogoActor::KnockedAway:
        // Drag takes 2 percent of the sideways speed per update; the vertical speed has none.
        a.velocityX *= 0.98f;
        a.velocityY += kGravity;
        a.offsetX += a.velocityX;
        a.offsetY += a.velocityY;
        // The spin follows the sideways speed. fmod keeps the sign of its input, so a negative
        // angle is brought back into range by adding 360.
        a.angle = std::fmod(a.angle - 0.75f * a.velocityX, 360.0f);
        if (a.angle < 0.0f) a.angle += 360.0f;
        // Far enough down to be off the 448-high picture. A hidden actor stays hidden until wake.
        if (a.offsetY > 448.0f) a.state = BootLogoActor::Hidden;
        break;
    default: break;
    }
    a.phase += a.phaseSpeed * dt;
    // The phase drives the pulsing in draw, where one full turn of the sine is a phase of 1.
    if (a.phase > 1.0f) a.phase = 0.0f;
}

void BootLogoAnimation::draw(Graphics& g) {
    for (int i = 0; i < actorCount; i++) {
        const BootLogoActor& a = actors[i];
        Q2DPicture* picture = pictures[a.kind];
        // The picture is null when loading stopped early, and those actors are passed over.
        if (a.state == BootLogoActor::Hidden || !picture) continue;
        // Above the line an actor is stretched, fully from 10 units up. At an offset of -5 s is
        // 0.5, which gives a width of 0.9 and a height of 1.1; at the line both are 1, so there is
        // no jump on landing.
        const float s = std::fmin(std::fabs(a.offsetY / 10.0f), 1.0f);
        const bool above = a.offsetY < 0.0f;
        const float wide = above ? (1.0f - s) * 0.2f + 0.8f : 1.0f;
        const float tall = above ? s * 0.2f + 1.0f : 1.0f;
        const float b = std::sin(2.0f * kHalfTurn * a.phase);
        // Width and height pulse in opposite directions, so the actor seems to squeeze and swell.
        // Actors of a kind share one picture, so scale, angle and place are set again before each
        // draw.
        picture->setScale(wide * (1.0f + 0.1f * b), tall * (1.0f - 0.08f * b));
        picture->rotate(picture->getWidth() / 2.0f, picture->getHeight() / 2.0f, 'z', a.angle);
        picture->setTranslation(a.x + a.offsetX, a.y + a.offsetY);
        // Drawn at the origin because the translation already holds the position.
        picture->Q2DPane::draw(0.0f, 0.0f, &g.orthoGraph, false, true);
    }
}

// ---- the section ----

BootSection::BootSection(QKRHeap* parentHeap)
    : Game::BaseHIOSection(parentHeap),
      aramPreload(this, &BootSection::runAramPreload),
      mPromptJob(this, &BootSection::createPromptScreen) {
    auto* root = new CNode();
    root->name = "ブートセクション";
    initHIO(root);
    setDisplay(QFWDisplay::createManager(nullptr, heap, 2, false), 2);
    // Comes after setDisplay, which has just set the rate to 2, so that 1 is the value that stays.
    System::setFrameRate(1);
    if (QUTPerfBars* bars = QUTPerfBars::getManager()) {
        bars->setFrameBarsVisible(false);
        bars->setHeapBarVisible(false);
    }
    pad = new Controller(0);
    pad2 = new Controller(1);
    sys->createRomFont(QKRHeap::getCurrentHeap());
    // Entry mode 1 holds during the boot; run and promptAnsweredTail set it back to 0.
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setEntryMode(1);
    p2d_clear();
    logoAnimation = new BootLogoAnimation();
    fadeTime = 0.5f;
}

BootSection::~BootSection() {
    sys->destroyRomFont();
    delete logoAnimation;
    // The array is static and outlives the section, so stale pointers would otherwise reach the
    // next animation's draw.
    for (Q2DPicture*& p : BootLogoAnimation::pictures) p = nullptr;
}

// Keeps the picture going while loads are pending. It draws without calling doUpdate, so the state
// does not advance here.
void BootSection::drawFramesWhileLoading() {
    while (sys->getPendingLoadCount() != 0) {
        sys->beginFrame();
        sys->beginRender();
        draw(*graphics);
        drawWipe();
        sys->endFrame();
    }
}

void BootSection::run() {
    heap->becomeCurrentHeap();
    // The boot pictures are loaded as a queued command, and the wait that follows ends before load
    // job 1 starts and the states begin to use them.
    sys->queueDvdThreadCommand(&loadCommand, new Delegate<BootSection>(this, &BootSection::loadBootResources));
    drawFramesWhileLoading();
    sys->startLoadJob1();
    state = 0;
    Section::run();
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setEntryMode(0);
    // The states may have queued the prompt build and the preload, which call methods of this
    // section and use its command members. They have to finish before run returns and the section
    // can go away.
    drawFramesWhileLoading();
    running = 0;
}

// Loads in a fixed order and stops at the first unusable logo or Dolby picture, so the warning and
// the actors are then not loaded either. Their pointers stay null, and the drawing code checks for
// that.
void BootSection::loadBootResources() {
    const char* const archivePath = "/user/corvale/arc/boot_us.szs";
    QKRArchive* archive = QKRArchive::mount(archivePath, 1, nullptr, QKRArchive::kMountHead);
    if (!archive) {
        sayArchiveUnused(archivePath);
        return;
    }
    archive->becomeCurrent("/");
    const FoundPicture logo =
        loadPicture(archive, archivePath, "timg/velmora_376x104.bti", "/data/timg/velmora_376x104.bti");
    logoPicture = logo.texture;
    if (!logoPicture) {
        sayPictureUnused("velmora logo", logo);
        return;
    }
    mLogo = new Q2DPicture(logoPicture);
    const FoundPicture dolby = loadPicture(archive, archivePath, "timg/dolby_mark.bti", "/data/timg/dolby_mark.bti");
    dolbyPicture = dolby.texture;
    if (!dolbyPicture) {
        sayPictureUnused("dolby mark", dolby);
        return;
    }
    mDolby = new Q2DPicture(dolbyPicture);
    // From here on a missing picture is fatal: the two disc pictures and the actor pictures panic
    // instead of being left out.
    warningPicture = loadDiscPicture("/data/timg/warning.bti");
    pressStartPicture = loadDiscPicture("/data/timg/warning_pstart.bti");
    mWarning = new Q2DPicture(warningPicture);
    mPressStart = new Q2DPicture(pressStartPicture);
    for (int kind = 0; kind < BootLogoAnimation::kKinds; kind++) {
        char path[64];
        std::snprintf(path, sizeof path, "timg/%s", kActorNames[kind]);
        void* r = archive->getResource(path);
        QUTTexture* texture = r ? makeTexture(r, std::uint32_t(archive->getResSize(r))) : nullptr;
        if (!texture) QUTException::panic(kBootSectionSource, __LINE__, "%s", path);
        auto* picture = new Q2DPicture(texture);
        picture->setBasePosition(7);
        BootLogoAnimation::pictures[kind] = picture;
    }
}

void BootSection::createPromptScreen() {
    // The screen and particle objects are to be made with the section's heap current; the heap
    // that was current before is put back at the end.
    QKRHeap* before = heap->becomeCurrentHeap();
    dr_lib2d_create_instance();
    p2d_create_instance();
    p2d_create_heap(0x400000);
    p2d_create_mgr("user/Quillory/effect/eff2d_game2d.qpc", 2000, 128);
    fe_progre_create(sys->deltaTime * 5.0f);
    fe_progre_load_resource();
    // Set after everything is created, since doUpdate and drawPromptScene take it as leave to call
    // the prompt screen.
    promptBuilt = 1;
    before->becomeCurrentHeap();
}

void BootSection::runAramPreload() {
    // Makes the system heap current for the preload, so that allocations from the current heap do
    // not land in the section's own.
    sys->pushCurrentHeap(sys->systemHeap);
    if (Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setupResident("boot");
    sys->popCurrentHeap();
}

// ---- the states ----

bool BootSection::doUpdate() {
    // Runs in every state, also behind the warning, which is why stepWarningFadeOut wakes the
    // actors before the logo appears.
    logoAnimation->update(deltaTime(), &shake);
    switch (state) {
    case 0: stepLoadOptions(); break;
    case 1: stepCardWait(); break;
    case 2: stepWarning(); break;
    case 3: stepWarningFadeOut(); break;
    case 4: stepLogo(); break;
    case 5: stepPrompt(); break;
    case 6: stepVideoModeSwitch(); break;
    case 7: stepPromptAnswered(false); break;
    case 8: stepPromptAnswered(true); break;
    case 9: stepDolby(); break;
    // The last state: running becomes 0, and doUpdate returns that.
    case 10:
        running = 0;
        fadeTime = 0.5f;
        break;
    default: break;
    }
    // Set by stepLogo once the logo has been shown long enough and no load is pending.
    if (afterLogo) {
        if (promptBuilt) fe_progre_update();
        sys->cardMgr->watchCard();
        if (p2d_exists()) p2d_update();
    }
    return running;
}

void BootSection::stepLoadOptions() {
    sys->cardMgr->watchCard();
    // Options are left alone until the pending loads are done.
    if (!noLoadPending()) return;
    // This version does not read the saved options and turns rumble off instead; with E3version
    // set, neither happens.
    if (velmoraVersion())
        sys->getCommonSaveData()->rumble = 0;
    else if (Game::gameConfig.parms.E3version.value == 0)
        sys->cardMgr->loadOptions();
    state = 1;
}

void BootSection::stepCardWait() {
    sys->cardMgr->watchCard();
    if (soundSystem()) {
        if (zs_boot_stream_busy()) return;
    } else if (!mNoStreamNoted) {
        mNoStreamNoted = 1;
        say("[PC Port] Boot: memory-card wait without stream (no sound system)\n");
    }
    // The options read may still be queued or running on the card. Applying them before it ends
    // would use values not yet loaded, so the state holds until the queue is empty and the card is
    // idle.
    if (sys->cardMgr->getQueuedCount() != 0 || sys->cardMgr->getCardStatus() == MemoryCardMgr::kStatusBusy) return;
    say("[PC Port] Boot: memory-card ready — continuing past stream gate\n");
    sys->getCommonSaveData()->applyOptions();
    sys->startLoadJob2();
    state = 2;
    sys->enableReset();
}

void BootSection::stepWarning() {
    // Holding B at any time during the warning asks for the prompt, provided the output can show
    // progressive video.
    if ((pad->getButton() & kButtonB) && pc_vi_has_progressive_output() == 1) promptWanted = 1;
    // The first pass finds the screen covered and starts the fade-in. The timer then counts from
    // the moment the fader is clear.
    if (fader->getStatus() == QUTFader::kCovered) {
        fader->startFadeIn(framesTruncated(0.5f));
        timer = 0.0f;
        return;
    }
    if (fader->getStatus() != QUTFader::kClear) return;
    timer += deltaTime();
    bool leave = false;
    // Presses in the first 1.5 seconds are ignored; the start prompt begins to blink at the same
    // moment.
    if (pad->getTrigger() != 0 && timer > 1.5f) {
        if (soundSystem()) zs_play_system_se(kSystemSeDecide);
        leave = true;
    }
    // Without a press the warning leaves after 60 seconds, or after half a second when a test area
    // is set.
    if (timer > 60.0f || (automationCalls().testBootArea() >= 0 && timer > 0.5f)) leave = true;
    if (!leave) return;
    fader->startFadeOut(framesRounded(0.5f));
    state = 3;
}

void BootSection::stepWarningFadeOut() {
    if (fader->getStatus() != QUTFader::kCovered) return;
    state = 4;
    fader->startFadeIn(framesTruncated(0.5f));
    timer = 0.0f;
    logoAnimation->wake();
    if (soundSystem())
        zs_boot_start_stream(0xC001101F);
    else
        say("[PC Port] Boot: logo greeting stream skipped (no sound system)\n");
}

// A change of state out of the logo also starts the resident preload.
void BootSection::enterState(int next) {
    state = next;
    timer = 0.0f;
    // The resident preload runs as a queued load, so later tests for pending loads wait for it
    // too.
    sys->queueDvdThreadCommand(&mAramCommand, &aramPreload);
}

void BootSection::stepLogo() {
    // The prompt is considered when the mode is not already 1. A stored progressive setting or a
    // held B asks for it; if the output cannot show it, the stored setting is cleared.
    if (!velmoraVersion() && System::getRenderModeIndex() != 1) {
        const bool possible = pc_vi_has_progressive_output() == 1;
        if ((pc_os_get_progressive_mode() == 1 || (pad->getButton() & kButtonB)) && possible) promptWanted = 1;
        if (!possible) pc_os_set_progressive_mode(0);
    }
    // The build is queued once, and the test for pending loads below keeps the logo up until the
    // prompt screen is ready.
    if (promptWanted && !mPromptOrdered) {
        mPromptOrdered = 1;
        nextState = 5;
        sys->queueDvdThreadCommand(&mPromptCommand, &mPromptJob);
    }
    timer += deltaTime();
    if (timer <= 1.5f || !noLoadPending()) return;
    afterLogo = 1;
    if (nextState == 5) {
        enterState(5);
        fe_progre_set_state(0, framesRounded(0.5f));
        return;
    }
    nextState = 9;
    // Without a prompt this takes several updates: the first clear one starts the fade-out, and
    // the state changes once the screen is covered. With a prompt the logo stays visible behind
    // it, so there is no fade.
    if (fader->getStatus() == QUTFader::kClear) fader->startFadeOut(framesRounded(0.5f));
    if (fader->getStatus() == QUTFader::kCovered) enterState(9);
}

void BootSection::stepPrompt() {
    // After 10 seconds without a decision the current choice is confirmed.
    if (timer < 10.0f) {
        timer += deltaTime();
        if (timer >= 10.0f && !fe_progre_is_decided()) fe_progre_confirm();
    }
    if (fe_progre_is_decided() && !mPromptClosing) {
        // The flag makes the close happen once, and the timer is set to 10 to stop the countdown.
        mPromptClosing = 1;
        fe_progre_close(framesRounded(0.5f));
        timer = 10.0f;
    }
    if (!fe_progre_is_finished()) return;
    const bool yes = fe_progre_choice_yes();
    // Both answers share stepPromptAnswered; state 8 is yes and 7 is no.
    state = yes ? 8 : 7;
    fe_progre_set_state(yes ? 2 : 1, framesRounded(0.5f));
    timer = 0.0f;
}

void BootSection::stepVideoModeSwitch() {
    // The timer counts updates here, not seconds. From 0 it passes 150 on the 151st, and the black
    // screen raised before the mode change is lifted then.
    timer += 1.0f;
    if (timer <= 150.0f) return;
    pc_vi_set_black(false);
    pc_vi_flush();
    pc_vi_wait_retrace();
    state = 9;
}

// Runs while the answer is on screen and does nothing until the fader is clear.
void BootSection::promptAnsweredTail() {
    if (fader->getStatus() != QUTFader::kClear) return;
    timer += deltaTime();
    if (((pad->getTrigger() & kButtonA) || timer > 2.0f) && Zibbet2ARAM::mgr) Zibbet2ARAM::mgr->setEntryMode(0);
    // After a second with no load pending, the close is asked for on each update until it reports
    // success. The fade-out then ends this branch, as the fader is no longer clear.
    if (timer > 1.0f && noLoadPending() && fe_progre_close(framesRounded(0.5f)))
        fader->startFadeOut(framesRounded(0.5f));
}

// The render mode is changed only when the screen is covered and the prompt has finished, so the
// switch is not seen. No sets mode 0 and goes straight to the Dolby picture; yes sets mode 1 by
// way of state 6.
void BootSection::stepPromptAnswered(bool yes) {
    if (fader->getStatus() != QUTFader::kCovered) {
        promptAnsweredTail();
        return;
    }
    if (!fe_progre_is_finished()) return;
    timer = 0.0f;
    if (!yes) {
        state = 9;
        sys->setRenderMode(0);
        return;
    }
    state = 6;
    // Black is raised, flushed and given two retraces before the mode changes, and it stays up
    // through state 6.
    pc_vi_set_black(true);
    pc_vi_flush();
    pc_vi_wait_retrace();
    pc_vi_wait_retrace();
    sys->setRenderMode(1);
}

void BootSection::stepDolby() {
    // The screen arrives covered, so the picture is faded in first and then held for a second once
    // clear.
    if (fader->getStatus() == QUTFader::kCovered) {
        fader->startFadeIn(framesTruncated(0.5f));
        timer = 0.0f;
        return;
    }
    if (fader->getStatus() != QUTFader::kClear) return;
    timer += deltaTime();
    if (timer > 1.0f) state = 10;
}

// ---- drawing ----

void BootSection::drawPicture(Q2DPicture* picture, float x, float y, float width, float height, GXColor color) {
    // A picture that was not loaded is skipped, so the states can draw without checking.
    if (!picture) return;
    picture->setCornerColor(color);
    picture->draw(x, y, width, height, false, false, false);
}

void BootSection::drawLogoScene(Graphics& g) {
    if (!mLogo) return;
    logoAnimation->draw(g);
    const float ry = pc_rand_fraction(), rx = pc_rand_fraction();
    // Shake is the full width of the jitter: at 15 the logo moves up to 7.5 either way around its
    // place.
    const float y = 154.0f + (ry - 0.5f) * shake;
    const float x = 117.0f + (rx - 0.5f) * shake;
    const GXColor tint = sys->language == 5 ? GXColor{0, 70, 255, 255} : GXColor{220, 0, 0, 255};
    drawPicture(mLogo, x, y, 376.0f, 104.0f, tint);
    // Dies away by 6 percent per drawn frame: 15, then 14.1, then about 13.25.
    if (shake > 0.0f) shake *= 0.94f;
}

void BootSection::drawPromptScene(Graphics& g) {
    drawLogoScene(g);
    // The logo is drawn with the orthographic setup from doDraw; the prompt and the particles need
    // the perspective one, so the order matters.
    sysDrawPersp(g);
    if (promptBuilt) fe_progre_draw();
    p2d_draw(1, 1);
    p2d_draw(0, 1);
}

void BootSection::doDraw(Graphics& g) {
    sysDrawOrtho(g);
    const GXColor white{255, 255, 255, 255};
    switch (state) {
    // The warning covers states 0 to 3, so it stays up while the options load and the card is
    // waited for.
    case 0:
    case 1:
    case 2:
    case 3:
        drawPicture(mWarning, 0.0f, 0.0f, 608.0f, 448.0f, white);
        if (timer > 1.5f) {
            // One blink lasts a second: alpha is 0 at 1.5 seconds, 255 at 2.0 and 0 again at 2.5.
            const float blink = (1.0f - std::cos(2.0f * kHalfTurn * (timer - 1.5f))) * 127.5f;
            drawPicture(mPressStart, 0.0f, 360.0f, 608.0f, 48.0f,
                        GXColor{255, 255, 255, std::uint8_t(std::lround(blink))});
            // Reported when stepWarning would accept a press: in state 2, past 1.5 seconds and
            // with the fader clear.
            if (state == 2 && fader->getStatus() == QUTFader::kClear) overlay_start_prompt_shown();
        }
        break;
    case 4: drawLogoScene(g); break;
    case 5:
    case 7:
    case 8: drawPromptScene(g); break;
    // State 10 still draws the Dolby picture so that it stays up to the end. State 6 has no case
    // and draws nothing under the black screen.
    case 9:
    case 10: drawPicture(mDolby, 189.0f, 150.0f, 232.0f, 112.0f, white); break;
    default: break;
    }
}
