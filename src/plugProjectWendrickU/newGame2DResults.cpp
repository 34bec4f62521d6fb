// The facade's result screens: the cave result, the day-end result with its
// pages and the ending's final result, the title's high-score list, and the
// hooks through which the story states and the title open and read them.
#include "Screen/DispMembers.h"
#include "Screen/SceneArg.h"
#include "hooks/game2d.h"
#include "newScreen/Facade.h"
#include "wn/FinalResult.h"

namespace newScreen {

namespace {

constexpr int kCaveResult = 20000;
constexpr int kDayEndResultItem = 20003;
constexpr int kDayEndResultMail = 20005;
constexpr int kFinalResult = 20006;
constexpr int kDayEndResultTitle = 20010;
constexpr int kHighScore = 10038;
// Returned while the asked-for screen is not the current one, so callers must not read it as an
// answer from the player.
constexpr int kNoResult = -1;

} // namespace

bool Facade::openCaveResult(const wn::Screen::DispCaveResult& member) {
    return open(kCaveResult, ::Screen::SwitchTiming::AfterEnd, &member);
}

int Facade::getCaveResultState() {
    // The scene is checked first, so the member is read as a DispCaveResult only while scene 20000
    // is current.
    if (!isCurrent(kCaveResult)) return kNoResult;
    return resultMemberOf<wn::Screen::DispCaveResult>(__LINE__)->result;
}

// The title page comes at once, over whatever was current.
bool Facade::openDayEndResult(const wn::Screen::DispDayEndResult& member) {
    return open(kDayEndResultTitle, ::Screen::SwitchTiming::Immediate, &member);
}

// The pages after the title keep the whole record; the answer is the mail
// page's.
int Facade::getDayEndResultState() {
    const int current = mgr->getCurrentSceneType();
    // The title page, 20010, lies outside the range 20003 to 20005, so polling during the title
    // gives -1 and the mail answer is read only from the later pages.
    if (current < kDayEndResultItem || current > kDayEndResultMail) return kNoResult;
    return resultMemberOf<wn::Screen::DispDayEndResult>(__LINE__)->mail.result;
}

bool Facade::openFinalResult(const wn::Screen::DispFinalResult& member) {
    return open(kFinalResult, ::Screen::SwitchTiming::Immediate, &member);
}

int Facade::getFinalResultState() {
    if (!isCurrent(kFinalResult)) return kNoResult;
    return resultMemberOf<wn::Screen::DispFinalResult>(__LINE__)->result;
}

bool Facade::openHighScore(const Halvick::DispMemberHighScore& member) {
    // Rearms isHighScoreDone before the request, so a list opened a second time can report its end
    // again. This happens even if open then returns false.
    highScoreDone = false;
    return open(kHighScore, ::Screen::SwitchTiming::AfterEnd, &member);
}

int Facade::takeHighScoreFlag() {
    // Reading takes the flag: it is zeroed below, so a second call returns 0 until the flag is set
    // again. Zero also stands for another scene being current or the member not being found.
    if (!isCurrent(kHighScore)) return 0;
    auto* list = static_cast<Halvick::DispMemberHighScore*>(
        currentMember(dr::Screen::kHvhvOwner, Halvick::DispMemberHighScore::kMember));
    if (!list) return 0;
    const int flag = list->flag;
    list->flag = 0;
    return flag;
}

bool Facade::isHighScoreDone() {
    // Answers true once per opening. The latch set below turns later calls false although the
    // scene still counts as finished, so the caller must act on the first true.
    if (highScoreDone || !isCurrent(kHighScore) || !mgr->isCurrentSceneFinished()) return false;
    highScoreDone = true;
    return true;
}

} // namespace newScreen

using newScreen::facade;

void game2d_open_high_score(QKRArchive* archive) {
    // With no facade the request is dropped, and since nothing is returned the caller cannot tell.
    if (!facade) return;
    Halvick::DispMemberHighScore list;
    list.archive = archive;
    facade->openHighScore(list);
}
bool game2d_is_high_score_done() { return facade && facade->isHighScoreDone(); }

bool game2d_open_cave_result(const wn::Screen::DispCaveResult& member) {
    return facade && facade->openCaveResult(member);
}
// The -1 equals kNoResult, so a missing facade looks the same as a screen that is not current.
int game2d_get_cave_result_state() { return facade ? facade->getCaveResultState() : -1; }
bool game2d_open_day_end_result(const wn::Screen::DispDayEndResult& member) {
    return facade && facade->openDayEndResult(member);
}
int game2d_get_day_end_result_state() { return facade ? facade->getDayEndResultState() : -1; }
bool game2d_open_final_result(const wn::Screen::DispFinalResult& member) {
    return facade && facade->openFinalResult(member);
}
int game2d_get_final_result_state() { return facade ? facade->getFinalResultState() : -1; }
void game2d_make_final_result_images(wn::Screen::FinalResultImageSet& set) { wn::Screen::makeFinalResultImages(set); }
void game2d_open_final_message(const dr::Screen::DispMemberFinalMessage& member) {
    if (facade) facade->openFinalMessage(member);
}
// The final message uses -10 for a missing facade, not the -1 of the result screens, so callers
// cannot share one test.
int game2d_get_final_message_state() { return facade ? facade->getFinalMessageState() : -10; }
