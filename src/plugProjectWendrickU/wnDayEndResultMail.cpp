// The day-end mail page: the scene reads the mail table and, once a day,
// chooses the day's mail, marks it read and pushes it onto the history;
// the page unfolds it, pages through the older ones and runs the save flow.
#include <algorithm>
#include <cstring>

#include "Graphics.h"
#include "LoadResource.h"
#include "MailSaveData.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DPane.h"
#include "QSystem/Q2D/Q2DPicture.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QKernel/QKRSolidHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTGamePad.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/Counter.h"
#include "dr/ScreenCallBack.h"
#include "dr/hooks/frontend.h"
#include "hooks/sound.h"
#include "pc_port/bramlow_stubs/os/os_time.h"
#include "wn/DayEndResult.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnDayEndMailSource = "wnDayEndResultMail";
constexpr const char* kMailTableArchive = "/user/Quessel/mail_table.szs";
constexpr const char* kMailTableFile = "mail_table.bin";
constexpr const char* kMailIconArchive = "/user/Quessel/mail_icon.szs";
constexpr const char* kMailArchive = "result_mail.szs";
constexpr std::uint32_t kMailLoadFlags = 0x1040000;
constexpr std::uint32_t kConstellationFlags = 0x40000;
// The icons' solid heap: the largest free block of the record's heap, at
// most this much (the icons are small; the rest stays for the world).
constexpr std::uint32_t kIconHeapLimit = 512u << 10;

// A and B are tested as fresh presses in stepIdle, while L and R are tested as held, so holding L
// or R goes on turning pages.
constexpr std::uint32_t kMailPadA = 0x100, kMailPadB = 0x200, kMailPadL = 0x40, kMailPadR = 0x20;
constexpr std::uint32_t kSePageIn = 0x1811;
constexpr std::uint32_t kSeEnvelope = 0x187D;
constexpr std::uint32_t kSeMailKinds = 0x1876;
constexpr std::uint32_t kSeMailOther = 0x187C;
// Kinds 0 to 5 map to 0x1876 to 0x187B, directly below kSeMailOther, so a seventh kind added here
// would run into that sound.
constexpr int kSoundKinds = 6;

// The save flow's kind and its answers.
constexpr int kMailSaveGame = 0;
// updateSave tells only this answer and kMailSaveQuit apart; other values count as going on with
// play.
constexpr int kMailSaveBackedOut = 1;
constexpr int kMailSaveQuit = 3;

// The page turn's frames.
constexpr float kTurnNewerStart = 349.0f, kTurnNewerEnd = 344.0f;
// A turn has two halves with a jump between them. Towards a newer mail the frame runs 349 down to
// 344, jumps to 404 and runs down to 399; towards an older one it runs 399 up to 404, jumps to 344
// and runs up to 349.
constexpr float kTurnOlderStart = 399.0f, kTurnOlderEnd = 404.0f;
constexpr int kIconTicks = 4;

// Today's mail in white; older ones tinted.
constexpr float kOldText[4] = {0.899f, 0.889f, 0.336f, 0.433f};
constexpr Q2DColor kOldCorners{229, 226, 85, 110};
constexpr Q2DColor kWhite{255, 255, 255, 255};

Z2DScreen::Mgr_tuning* loadMailLayout(QKRArchive* archive, const char* name, std::uint32_t flags) {
    return wnUtilLoadLayout(archive, name, flags, kWnDayEndMailSource, __LINE__);
}

Q2DAnmBase* loadMailAnimation(QKRArchive* archive, const char* name) {
    return wnUtilLoadAnimation(archive, name, kWnDayEndMailSource, __LINE__);
}

// Gives null when there is no loader, no node or no mounted archive, and leaves it to the caller
// to decide whether that is fatal.
QKRArchive* mountOrNull(const char* path, QKRHeap* heap) {
    LoadResource::Arg arg(path);
    arg.heap = heap;
    LoadResource::Node* node = LoadResource::mgr ? LoadResource::mgr->mountArchive(arg) : nullptr;
    return node && node->archive && node->archive->isMounted() ? node->archive : nullptr;
}

int drawRand() { return pc_rand(); }

// The cast below has no runtime check of its own, so both IDs must match first. The caller passes
// its own line, so the panic points at the call.
DispDayEndResult& checkedRecord(::dr::Screen::DispMemberBase* given, int line) {
    if (!given || !given->isID(DispDayEndResult::kOwner, DispDayEndResult::kMember))
        QUTException::panic(kWnDayEndMailSource, line, "disp member err");
    return *static_cast<DispDayEndResult*>(given);
}

// A pane that is missing or is not a picture is passed over silently; the type must be tested
// before the cast.
void setCorners(Z2DScreen::Mgr_tuning* screen, const char* paneTag, const Q2DColor& colour) {
    Q2DPane* pane = screen->search(::Screen::tag(paneTag));
    if (!pane || pane->getTypeID() != Q2DPane::TypePicture) return;
    static_cast<Q2DPicture*>(pane)->setCornerColor(colour, colour, colour, colour);
}

} // namespace

std::uint32_t SceneDayEndResultMail::getOwnerID() { return DispDayEndResultMail::kOwner; }
std::uint64_t SceneDayEndResultMail::getMemberID() { return DispDayEndResultMail::kMember; }

// The table's records, each read flag from the play data; a missing or
// damaged table stops the game naming it.
void SceneDayEndResultMail::readTable() {
    // The table is read on the record's heap: the scene's own is too small
    // to unpack it.
    const DispDayEndResult& record = checkedRecord(getDispMember(), __LINE__);
    QKRArchive* table = mountOrNull(kMailTableArchive, record.mail.heap);
    if (!table) QUTException::panicMissingFile(kWnDayEndMailSource, __LINE__, kMailTableArchive, "failed");
    const void* bytes = table->getResource(kMailTableFile);
    // Without the file the size is 0, so the condition below skips the parser and why stays empty,
    // which selects the "no mail_table.bin" text.
    const std::int32_t size = bytes ? table->getResSize(bytes) : 0;
    // Stands in when the record carries no play data, so readMailTable still gets a valid
    // reference.
    static const MailSaveData kNoneRead{};
    const MailSaveData& readSet = record.mail.mails ? *record.mail.mails : kNoneRead;
    std::string why;
    if (!bytes || size <= 0 ||
        !readMailTable(static_cast<const std::uint8_t*>(bytes), std::size_t(size), readSet, mails, why))
        QUTException::panic(kWnDayEndMailSource, __LINE__, "failed %s: %s", kMailTableArchive,
                            why.empty() ? "no mail_table.bin" : why.c_str());
}

// The first visit of the day chooses the mail, marks it and mounts the
// icons on a solid heap of their own.
void SceneDayEndResultMail::chooseTodaysMail(DispDayEndResult& record) {
    DispDayEndResultMail& mail = record.mail;
    const std::uint32_t free = mail.heap->getFreeSize();
    // The test comes before the subtraction because the numbers are unsigned: with less free than
    // the heap object needs, the difference would wrap to a huge value and min would ask for the
    // full limit. With 2 MiB free the room is 512 KiB.
    const std::uint32_t room =
        std::min(free > QKRSolidHeap::kObjectSize ? free - QKRSolidHeap::kObjectSize : 0u, kIconHeapLimit);
    // A non-null solidHeap also marks the day's choice as made: doAfterLoad tests it and does not
    // choose again.
    mail.solidHeap = QKRSolidHeap::create(room, mail.heap, false);
    const int chosen = chooseMail(mails, mail.category, drawRand);
    if (chosen < 0) QUTException::panic(kWnDayEndMailSource, __LINE__, "error");
    mail.chosen = chosen;
    // This must happen before doAfterLoad copies the history, since the page takes entry 0 as
    // today's mail.
    if (mail.mails) rememberMail(*mail.mails, chosen);
    // readTable took the flags before the choice, so the scene's own copy has to be brought up to
    // date as well.
    mails[std::size_t(chosen)].read = true;
    iconArchive = mail.solidHeap ? mountOrNull(kMailIconArchive, mail.solidHeap) : nullptr;
    if (!iconArchive) QUTException::panicMissingFile(kWnDayEndMailSource, __LINE__, kMailIconArchive, "no exist");
}

void SceneDayEndResultMail::doAfterLoad(Resource::MgrCommand*) {
    DispDayEndResult& record = checkedRecord(getDispMember(), __LINE__);
    // The order matters: the choice draws from the table, the history is copied once the choice is
    // in it, and the page, which reads both through its reference to the scene, is created last.
    readTable();
    if (record.mail.heap && !record.mail.solidHeap) chooseTodaysMail(record);
    if (record.mail.mails)
        std::memcpy(history, record.mail.mails->mHistory, sizeof history);
    else
        std::memset(history, MailSaveData::kNoMail, sizeof history);
    QKRArchive* page = wnUtilMountLanguageArchive(name, sizeof name, kMailArchive, kWnDayEndMailSource, __LINE__);
    registObj(new ObjDayEndResultMail(*this), page);
}

// ---- the page ----

int ObjDayEndResultMail::entryMail(int k) const {
    if (k < 0 || k >= kHistory) return -1;
    const int mail = scene.history[k];
    return mail < int(scene.mails.size()) && mail <= kMaxMails ? mail : -1;
}

// Day 1 has nothing before it, and from 18 days back one more turn reaches 19. On day 30 the page
// for day 12 can still turn to day 11, unless the history's last entry is the final result's
// marker.
bool ObjDayEndResultMail::olderExists() const {
    const int back = today - shownDay;
    return shownDay >= 2 && back <= 18 && !(back == 18 && scene.history[kHistory - 1] == MailSaveData::kFinalMail);
}

bool ObjDayEndResultMail::doStart(const ::Screen::StartSceneArg* arg) {
    const bool started = ObjDayEndResultBase::doStart(arg);
    // kAnnounce sets shown later on, so the envelope sounds on the first opening and stays silent
    // when the page is opened again.
    if (!member->mail.shown) zs_play_system_se(kSeEnvelope);
    return started;
}

void ObjDayEndResultMail::doCreate(QKRArchive* archive) {
    createBase(archive);
    Q2DAnmBase* more[2] = {};
    createPage(archive, "result_mail", kMailLoadFlags, "result_mail_constellation", more, 2);
    pageTurn = more[0];
    windowCopy = more[1];
    for (int i = 0; i <= 5; ++i)
        if (Q2DPane* row = page->search(wnUtilTagNumber(::Screen::tag("Nsetp00"), i)))
            wnUtilSetAnimationAll(row, window);
    if (Q2DPane* icon = page->search(::Screen::tag("Pset_p"))) wnUtilSetAnimationAll(icon, window);
    // This part follows pageTurn rather than window, so stepState can set the turn's frame without
    // moving the rows and the icon.
    if (Q2DPane* turn = page->search(::Screen::tag("NitemW1"))) wnUtilSetAnimationAll(turn, pageTurn);
    if (Q2DPane* iconLoop = page->search(::Screen::tag("Nicon"))) wnUtilSetAnimationAll(iconLoop, loops[kLoopTitle]);
    bigIcon = loadMailLayout(archive, "result_maile_big_icon.blo", kMailLoadFlags);
    bigIconAnim = loadMailAnimation(archive, "result_maile_big_icon.bck");
    if (Q2DPane* w = bigIcon->search(::Screen::tag("NitemW"))) wnUtilSetAnimationAll(w, bigIconAnim);
    (void)kConstellationFlags;
    DispDayEndResult& record = checkedMember(__LINE__);
    // The save flow is made ready together with the page; stepIdle then only has to start it.
    fe_save_prepare(QKRHeap::getCurrentHeap());
    fe_save_setup(getGamePad(), kMailSaveGame, false, false);
    today = shownDay = record.mail.day;
    // The counter's value is unsigned, so a negative day is held at 0 instead of turning into a
    // number in the billions.
    shownDayValue = std::uint32_t(std::max(shownDay, 0));
    // The counter keeps the address of shownDayValue, so showMail changes the digits just by
    // writing that field, which must live as long as the page.
    dayCounter = ::dr::Screen::setCallBack_CounterDay(page, ::Screen::tag("Pday2_1"), ::Screen::tag("Pday2_2"),
                                                      ::Screen::tag("Pday1"), &shownDayValue, 3, archive);
    dayCounter->setBounceAnim(true);
    // Text and icons come before showMail, which colours the text callback and puts up the entry's
    // first picture.
    findText();
    if (record.mail.heap) loadIcons();
    showMail();
    leftArrow = wnUtilFadePane::create(page, ::Screen::tag("Nyaji_l"), kArrowStep);
    rightArrow = wnUtilFadePane::create(page, ::Screen::tag("Nyaji_r"), kArrowStep);
    // The left arrow waits for an older mail; on day 1 there is none.
    leftArrow->fadeOut();
    // The explicit zero hides the arrow at once, without waiting for the fade's steps.
    leftArrow->setAlpha(0);
    rightArrow->fadeOut();
    rightArrow->setAlpha(0);
    // A page already seen skips the announcement and the unfolding: it opens at full size, with
    // the title coming in and the envelope faded out, and takes input straight away.
    if (record.mail.shown) {
        step = kIdle;
        envelopeFade = 255;
        titleFade->fadeIn();
        scaleX = scaleY = 1.0f;
    }
    if (Q2DPane* w = bigIcon->search(::Screen::tag("NitemW"))) w->setAlpha(std::uint8_t(255 - envelopeFade));
}

// Each history entry's pictures: "<prefix>000.bti" on while they exist.
void ObjDayEndResultMail::loadIcons() {
    QKRArchive* archive = scene.iconArchive;
    for (int k = 0; k < kHistory; ++k) {
        // The first empty entry ends the list, whereas an entry that is merely no mail is skipped
        // below and keeps its place with no pictures.
        if (scene.history[k] == MailSaveData::kNoMail) break;
        const int mail = entryMail(k);
        if (mail < 0) continue;
        const std::string& prefix = scene.mails[std::size_t(mail)].icon;
        // Numbering must have no gaps: with 000, 001 and 003 present, only the first two are kept.
        for (int n = 0; n < 1000; ++n) {
            const std::string picture = mailIconName(prefix, n);
            if (picture.empty()) break;
            void* found = archive ? archive->getResource(picture.c_str()) : nullptr;
            // Only chooseTodaysMail sets the scene's icon archive, and it does not run on later
            // visits that day, so the picture is then looked up by name among the global
            // resources.
            if (!found) found = QKRFileLoader::getGlobalResource(picture.c_str(), nullptr);
            if (!found) break;
            icons[k].push_back(picture);
        }
    }
}

void ObjDayEndResultMail::showMail() {
    // Days count upwards and history entries backwards: on day 12, showing day 9 means entry 3.
    const int k = today - shownDay;
    // Starts the new mail at its first picture rather than at the point the last one had reached.
    iconTicks = 0;
    const int mail = entryMail(k);
    if (k >= 0 && k < kHistory && !icons[k].empty())
        wnUtilSetTextureByName(page, ::Screen::tag("Pset_p"), icons[k].front().c_str());
    setShown(::Screen::tag("Pset_p"), k >= 0 && k < kHistory && !icons[k].empty());
    // An entry without a mail gets message 0, so the previous mail's text does not stay bound to
    // the box.
    if (Q2DPane* box = page->search(::Screen::tag("Ttext")))
        box->setUserInfo(mail >= 0 ? scene.mails[std::size_t(mail)].message : 0);
    if (text) {
        static constexpr float kToday[4] = {1.0f, 1.0f, 1.0f, 1.0f};
        std::memcpy(text->factors, k == 0 ? kToday : kOldText, sizeof text->factors);
    }
    const Q2DColor& corners = k == 0 ? kWhite : kOldCorners;
    setCorners(page, "Pset_p", corners);
    setCorners(page, "Picon_b", corners);
    shownDayValue = std::uint32_t(std::max(shownDay, 0));
}

// The message callback that draws "Ttext", whose colour tells today's mail
// from older ones.
void ObjDayEndResultMail::findText() {
    const Q2DPane* box = page->search(::Screen::tag("Ttext"));
    for (CNode* node = page->callbacks.child; box && node; node = node->next) {
        // Callbacks of other kinds can hang on the same list, hence the checked cast. If none
        // matches, text is left as it was, and showMail tests it before use.
        auto* bound = dynamic_cast<::dr::Screen::CallBack_Message*>(node);
        if (bound && bound->pane == box) text = bound;
    }
}

void ObjDayEndResultMail::setShown(std::uint64_t paneTag, bool shown) {
    if (Q2DPane* pane = page->search(paneTag)) pane->setVisible(shown);
}

// The envelope is a layout of its own, so it has to be given the window's frame and animated here
// to move along with the page.
void ObjDayEndResultMail::followWindow() {
    bigIconAnim->setFrame(windowFrame);
    bigIcon->animate();
    if (Q2DPane* w = page->search(::Screen::tag("NitemW0"))) w->setScale(scaleX, scaleY);
    if (Q2DPane* w = bigIcon->search(::Screen::tag("NitemW"))) w->setAlpha(std::uint8_t(255 - envelopeFade));
}

bool ObjDayEndResultMail::doFadeIn() {
    // The base goes first so that followWindow copies the frame it leaves, not the one from the
    // update before.
    const bool done = ObjDayEndResultBase::doFadeIn();
    followWindow();
    return done;
}

bool ObjDayEndResultMail::doFadeOut() {
    const bool done = ObjDayEndResultBase::doFadeOut();
    followWindow();
    return done;
}

void ObjDayEndResultMail::updatePage() {
    updateBase();
    page->animate();
}

bool ObjDayEndResultMail::doUpdate() {
    checkedMember(__LINE__);
    const ::dr::Screen::FrameClock clock = ::dr::Screen::frameClock();
    // While the save flow is open the page's steps, pad input and animations stand still; only the
    // screen's callbacks and the arrows' fades go on.
    if (saving) {
        updateSave();
    } else {
        stepState(clock);
        animateIcon(clock);
        updatePage();
        // Set after updatePage so that the unfolding scale has the last word over what the
        // animation wrote.
        if (Q2DPane* w = page->search(::Screen::tag("NitemW0"))) w->setScale(scaleX, scaleY);
    }
    page->update();
    if (leftArrow) leftArrow->update();
    if (rightArrow) rightArrow->update();
    // The page does not end itself from here; it leaves through turnTo or through the result that
    // updateSave writes.
    return false;
}

// Backing out of the save question returns to the page; saving or not
// saving goes on with play, the third answer quits.
void ObjDayEndResultMail::updateSave() {
    fe_save_update();
    if (!fe_save_is_finish()) return;
    const int answer = fe_save_result();
    if (answer == kMailSaveBackedOut) {
        saving = false;
        return;
    }
    // saving stays set, so once an answer is given the page takes no more input.
    member->mail.result = answer == kMailSaveQuit ? DispDayEndResultMail::kQuit : DispDayEndResultMail::kGoOn;
}

void ObjDayEndResultMail::stepState(const ::dr::Screen::FrameClock& clock) {
    switch (step) {
    case kAnnounce: {
        // From here on the day's page counts as seen, and doCreate opens it already unfolded.
        member->mail.shown = 1;
        const int mail = entryMail(0);
        // Without a mail the kind becomes kSoundKinds, which selects the general sound. Kind 2
        // plays 0x1878.
        const int kind = mail >= 0 ? scene.mails[std::size_t(mail)].soundKind : kSoundKinds;
        zs_play_system_se(kind < kSoundKinds ? kSeMailKinds + std::uint32_t(kind) : kSeMailOther);
        step = kUnfoldX;
        break;
    }
    case kUnfoldX:
        // A damped spring: the speed keeps 0.68 of itself and gains a tenth of the distance to 1.
        // From rest at 0 the scale goes to 0.1, then to 0.258. It overshoots 1, and the step ends
        // on the way back, once the next value would be under 1.1.
        velocityX = velocityX * 0.68f + (1.0f - scaleX) * 0.1f;
        // Meanwhile the height eases towards 0.02, so the page first opens sideways as a thin
        // strip.
        scaleY += (0.02f - scaleY) * 0.1f;
        if (velocityX < 0.0f && scaleX + velocityX - 1.0f < 0.1f) {
            scaleX = 1.0f;
            // The height starts with a push: from 0.02 its first step is 0.37, which gives 0.39.
            velocityY = 0.4f;
            step = kUnfoldY;
        } else {
            scaleX += velocityX;
        }
        // From 0 this takes eight updates, the last one clamped from 256. Without the clamp, 255
        // minus the fade would be -1, and the cast to a byte would make the envelope opaque again.
        envelopeFade = std::min(envelopeFade + 32, 255);
        break;
    case kUnfoldY:
        velocityY = velocityY * 0.68f + (1.0f - scaleY) * 0.1f;
        if (velocityY < 0.0f && scaleY + velocityY - 1.0f < 0.1f) {
            scaleY = 1.0f;
            titleFade->fadeIn();
            step = kIdle;
        } else {
            scaleY += velocityY;
        }
        envelopeFade = std::min(envelopeFade + 32, 255);
        break;
    case kIdle: stepIdle(); break;
    case kNewer:
    case kNewerSettle: stepNewer(clock); break;
    case kOlder:
    case kOlderSettle: stepOlder(clock); break;
    default: break;
    }
    // Applied after whichever step ran, so the envelope and the turn show this update's values.
    if (Q2DPane* w = bigIcon->search(::Screen::tag("NitemW"))) w->setAlpha(std::uint8_t(255 - envelopeFade));
    pageTurn->setFrame(pageTurnFrame);
}

void ObjDayEndResultMail::stepIdle() {
    const QUTGamePad* pad = getGamePad();
    // Without a pad both words are 0 and the page simply waits. When several buttons are down, the
    // order below decides: A, then B, then L, then R.
    const std::uint32_t pressed = pad ? pad->getTrigger() : 0;
    const std::uint32_t held = pad ? pad->getButton() : 0;
    if (pressed & kMailPadA) {
        fe_save_start();
        saving = true;
    } else if (pressed & kMailPadB) {
        turnTo<SArgDayEndResultIncP>(DayEndDirection::Backward);
    } else if ((held & kMailPadL) && olderExists()) {
        zs_play_system_se(kSePageIn);
        // Turning to an older mail means a newer one now exists, so the right arrow comes in; the
        // branch for R does the same with the left arrow.
        rightArrow->fadeIn();
        pageTurnFrame = kTurnOlderStart;
        step = kOlder;
    } else if ((held & kMailPadR) && shownDay < today) {
        zs_play_system_se(kSePageIn);
        leftArrow->fadeIn();
        pageTurnFrame = kTurnNewerStart;
        step = kNewer;
    }
}

void ObjDayEndResultMail::stepNewer(const ::dr::Screen::FrameClock& clock) {
    // The settling half ends at the frame where the older turn starts, hence that constant. Input
    // is read again only after step returns to kIdle.
    if (step == kNewerSettle) {
        if (pageTurnFrame > kTurnOlderStart)
            pageTurnFrame -= clock.factor;
        else
            step = kIdle;
        return;
    }
    // At a factor of 1 the frame takes five updates from 349 to 344, and the sixth changes the
    // mail.
    if (pageTurnFrame > kTurnNewerEnd) {
        pageTurnFrame -= clock.factor;
        return;
    }
    ++shownDay;
    // Markers the final result pushed are empty slots paging steps over,
    // however many come in a row.
    while (shownDay < today && scene.history[today - shownDay] == MailSaveData::kFinalMail) ++shownDay;
    // Skipping stops at today at the latest, so entry 0 is not tested as a marker. On day 20,
    // leaving day 17 with markers in entries 2 and 1 lands on day 20, and the right arrow goes.
    if (shownDay >= today) rightArrow->fadeOut();
    showMail();
    pageTurnFrame = kTurnOlderEnd;
    step = kNewerSettle;
}

void ObjDayEndResultMail::stepOlder(const ::dr::Screen::FrameClock& clock) {
    if (step == kOlderSettle) {
        if (pageTurnFrame < kTurnNewerStart)
            pageTurnFrame += clock.factor;
        else
            step = kIdle;
        return;
    }
    if (pageTurnFrame < kTurnOlderEnd) {
        pageTurnFrame += clock.factor;
        return;
    }
    // The day moves back first, then the loop tests the entry it landed on; the bound on kHistory
    // keeps that read inside the array.
    --shownDay;
    while (today - shownDay < kHistory && scene.history[today - shownDay] == MailSaveData::kFinalMail) --shownDay;
    // The same limits as olderExists: at day 1, or once 19 days back, the left arrow goes.
    if (shownDay < 2 || today - shownDay + 1 > 19) leftArrow->fadeOut();
    showMail();
    pageTurnFrame = kTurnNewerEnd;
    step = kOlderSettle;
}

void ObjDayEndResultMail::animateIcon(const ::dr::Screen::FrameClock& clock) {
    const int k = today - shownDay;
    if (k < 0 || k >= kHistory || icons[k].empty()) return;
    // Counts clock ticks rather than updates, so the pictures change at the clock's pace.
    if (clock.tick) ++iconTicks;
    // Ticks 0 to 3 show picture 0 and ticks 4 to 7 picture 1. With two pictures, tick 8 gives
    // index 2, and the next line starts over.
    std::size_t index = std::size_t(iconTicks / kIconTicks);
    if (index >= icons[k].size()) iconTicks = 0, index = 0;
    wnUtilSetTextureByName(page, ::Screen::tag("Pset_p"), icons[k][index].c_str());
}

void ObjDayEndResultMail::doDraw(Graphics& gfx) {
    drawBase(gfx);
    page->draw(gfx, gfx.orthoGraph);
    // The port is set again so the envelope does not depend on the state the page's draw left
    // behind; it is drawn after the page and so lies over it.
    gfx.orthoGraph.setPort();
    bigIcon->draw(gfx, gfx.orthoGraph);
    if (saving) {
        // The save flow is drawn last, over everything else, and under the perspective port.
        gfx.perspGraph.setPort();
        fe_save_draw();
    }
}

} // namespace wn::Screen
