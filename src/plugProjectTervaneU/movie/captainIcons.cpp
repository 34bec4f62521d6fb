#include "Game/captainPreviews.h"

#include "Game/hooks/modes.h"
#include "Game/pictureTextureSwap.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "hooks/screen.h"

namespace {

constexpr const char* kChallengeSelectArchive = "res_challengeSelect.szs";
constexpr const char* kVsArchive = "res_vs.szs";

// The icons of the table's entries: the captains' in the challenge select's
// archive, the others in the battle HUD's.
enum IconArchive { kSelectIcons, kHudIcons, kIconArchives };
constexpr const char* kIconArchiveNames[kIconArchives] = {kChallengeSelectArchive, kVsArchive};
struct IconSource {
    IconArchive archive;
    const char* image;
};
constexpr IconSource kIconSources[captain_preview::kEntries] = {
    {kSelectIcons, "timg/kestor_icon.bti"}, {kSelectIcons, "timg/wemsy_icon.bti"}, {kHudIcons, "timg/president.bti"},
    {kHudIcons, "timg/rp_l64.bti"},         {kHudIcons, "timg/yp_l64.bti"},        {kHudIcons, "timg/bp_l64.bti"},
    {kHudIcons, "timg/blp_l64.bti"},        {kHudIcons, "timg/wp_l64.bti"},        {kHudIcons, "timg/cha_l.bti"},
};

struct CaptainIconState {
    bool tried = false;
    const QUTImageHeader* icons[captain_preview::kEntries] = {};
} g_captainIcons;

// Both archives stay mounted in the mod heap: the icons are read in place
// by every later screen.
void loadIcons() {
    ModHeapScope heap;
    if (!heap.ready()) return;
    forgetWithModHeap(captain_preview::resetIcons);
    QKRArchive* archives[kIconArchives] = {};
    for (int i = 0; i < kIconArchives; ++i) {
        char path[128];
        dr_make_language_res_name(path, sizeof path, kIconArchiveNames[i]);
        archives[i] = QKRArchive::mount(path, 1, nullptr, QKRArchive::kMountHead);
    }
    for (int entry = 0; entry < captain_preview::kEntries; ++entry) {
        const IconSource& source = kIconSources[entry];
        QKRArchive* archive = archives[source.archive];
        g_captainIcons.icons[entry] =
            archive ? static_cast<const QUTImageHeader*>(archive->getResource(source.image)) : nullptr;
    }
}

} // namespace

namespace captain_preview {

void replaceCaptainIcons(Q2DPane* screen, const QUTImageHeader* const icons[kEntries], int firstChoice,
                         int secondChoice) {
    if (!screen || !icons[0] || !icons[1]) return;
    const auto iconOf = [&](int choice) { return choice >= 0 && choice < kEntries ? icons[choice] : nullptr; };
    setKnownCaptainIcons(icons[0], icons[1]);
    swapPictureTextures(screen, iconOf(firstChoice), iconOf(secondChoice));
}

void resetIcons() { g_captainIcons = CaptainIconState{}; }

} // namespace captain_preview

void applyCaptainIcons(Q2DPane* screen) {
    if (!g_captainIcons.tried) {
        g_captainIcons.tried = true;
        loadIcons();
    }
    // The selection screens are two-player screens: the second captain is
    // always his own there, never the story's president.
    captain_preview::replaceCaptainIcons(screen, g_captainIcons.icons, captains_model_choice(0, 0),
                                         captains_model_choice(1, 0));
}
