/*
 * Shows one of three animated notices with its own sound and music, chosen by the kind in the
 * scene's display member. ScenePayDept mounts that kind's archive and registers an ObjPayDept,
 * which builds its screen in doCreate, plays the sound on fade-in and steps two animations until
 * the shorter one ends. Kind 0 also shows a two-digit percentage and goes back to the backup scene
 * after the fade-out. The kind is read anew at load, creation, fade-in and the end of the
 * fade-out, so it must not change while the notice runs.
 */
#include "wn/PayDept.h"

#include <cstdio>

#include "Graphics.h"
#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QUtility/QUTException.h"
#include "Screen/DispMembers.h"
#include "Z2DScreen/Z2DScreen.h"
#include "dr/ScreenUtil.h"
#include "hooks/sound.h"
#include "wn/ScreenUtil.h"

namespace wn::Screen {

namespace {

const char* const kWnPayDeptSource = "wnPayDept";
constexpr std::uint32_t kLoadFlags = 0x40000;
constexpr int kShareRepaid = 0;

// Indexed by kind, so the order matters: kShareRepaid is 0 and must stay the first row. The upper
// bound of 2 in payDeptKind has to follow any change in the number of rows.
const PayDeptKind kPayDeptKinds[] = {
    {"hensai_demo_parsent.szs", "hensai_demo_parsent.blo", "hensai_demo_parsent.bck", "hensai_demo_parsent.bpk", 0x1825,
     0xC0011021},
    {"hensai_demo_kanryo.szs", "hensai_demo_kanryo.blo", "hensai_demo_kanryo.bck", "hensai_demo_kanryo.bpk", 0x1844,
     0xC0011020},
    {"hensai_demo_zudarur.szs", "hensai_demo_zudarur.blo", "hensai_demo_zudarur.bck", "hensai_demo_zudarur.bpk", 0x1845,
     0xC0011020},
};

// The digits' pictures of the share.
constexpr const char* kDigitPictures[] = {"0_48.bti", "1_48.bti", "2_48.bti", "3_48.bti", "4_48.bti",
                                          "5_48.bti", "6_48.bti", "7_48.bti", "8_48.bti", "9_48.bti"};
constexpr std::uint64_t kTensWord = ::Screen::tag("2keta");
constexpr std::uint64_t kOnesWord = ::Screen::tag("1keta");

DispPayDept* payDeptMember(::Screen::SceneBase* scene, int line) {
    ::dr::Screen::DispMemberBase* member = scene ? scene->getDispMember() : nullptr;
    // static_cast checks nothing at run time, so the ids are compared before the downcast. The
    // line passed in lets the panic name the calling place.
    if (!member || !member->isID(DispPayDept::kOwner, DispPayDept::kMember))
        QUTException::panic(kWnPayDeptSource, line, "disp member err");
    return static_cast<DispPayDept*>(member);
}

Q2DAnmBase* loadAnimation(QKRArchive* archive, const char* name) {
    return wnUtilLoadAnimation(archive, name, kWnPayDeptSource, __LINE__);
}

// Every pane whose message-id word is the word shows the picture.
void showDigit(Q2DPane* pane, std::uint64_t word, const char* picture) {
    // A matching pane that is not a picture is left alone by the helper, and the walk goes on
    // below a match.
    if (pane->getUserInfo() == word) wnUtilSetTextureByName(pane, pane->getTag(), picture);
    for (Q2DPane* child = pane->getFirstChild(); child; child = child->getNextSibling())
        showDigit(child, word, picture);
}

} // namespace

const PayDeptKind& payDeptKind(int kind) {
    if (kind < 0 || kind > 2) QUTException::panic(kWnPayDeptSource, __LINE__, "pay dept kind %d\n", kind);
    return kPayDeptKinds[kind];
}

std::uint32_t ScenePayDept::getOwnerID() { return DispPayDept::kOwner; }
std::uint64_t ScenePayDept::getMemberID() { return DispPayDept::kMember; }

void ScenePayDept::doAfterLoad(Resource::MgrCommand*) {
    const PayDeptKind& kind = payDeptKind(payDeptMember(this, 259)->kind);
    registObj(new ObjPayDept(), wnUtilMountLanguageArchive(name, sizeof name, kind.archive, kWnPayDeptSource, 277));
}

void ObjPayDept::doCreate(QKRArchive* archive) {
    DispPayDept& pay = *payDeptMember(getOwner(), 91);
    const PayDeptKind& kind = payDeptKind(pay.kind);
    screen = new Z2DScreen::Mgr_tuning();
    screen->set(kind.layout, kLoadFlags, archive);
    transform = loadAnimation(archive, kind.transform);
    colours = loadAnimation(archive, kind.colours);
    screen->setAnimation(transform);
    screen->setAnimation(colours);
    // The colour animation works on materials rather than panes, so it has to be bound to this
    // screen.
    colours->bindMaterials(screen);
    if (pay.kind == kShareRepaid) {
        // At 100 the tens index would be 10, past the ten pictures. A share of 7 shows 0 and 7,
        // with the leading zero kept.
        if (pay.percent < 0 || pay.percent > 99)
            QUTException::panic(kWnPayDeptSource, __LINE__, "pay dept percent %d\n", pay.percent);
        showDigit(screen, kTensWord, kDigitPictures[pay.percent / 10]);
        showDigit(screen, kOnesWord, kDigitPictures[pay.percent % 10]);
    }
    zs_play_scene_sub_seq(kind.musicPart);
}

bool ObjPayDept::doFadeIn() {
    zs_play_system_se(payDeptKind(payDeptMember(getOwner(), 150)->kind).sound);
    return true;
}

// One frame per update whatever the display rate; the notice ends with the
// shorter animation.
bool ObjPayDept::doUpdate() {
    // Frames are set before they advance, so the starting frame is shown too. Counting from zero
    // with lengths of 90 and 60, frames 0 to 59 are shown and the sixtieth update returns true.
    transform->setFrame(transformFrame);
    colours->setFrame(colourFrame);
    screen->animate();
    transformFrame += 1.0f;
    colourFrame += 1.0f;
    return transformFrame >= float(transform->getFrameMax()) || colourFrame >= float(colours->getFrameMax());
}

void ObjPayDept::doFadeOutDone() {
    zs_stop_scene_sub_seq();
    if (payDeptMember(getOwner(), 183)->kind != kShareRepaid) return;
    ::Screen::SceneBase* scene = getOwner();
    // The scene is started only when setBackupScene succeeded.
    if (scene->setBackupScene()) scene->startScene(nullptr);
}

void ObjPayDept::doDraw(Graphics& gfx) {
    gfx.orthoGraph.setPort();
    screen->draw(gfx, gfx.orthoGraph);
}

} // namespace wn::Screen
