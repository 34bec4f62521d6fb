// The debt-repayment notice, scene 20007 with the member ('WN', 'PAY_DEPT'):
// the share of the debt repaid so far (its two digits), the debt paid off,
// or a treasure notice. Its one object plays the kind's layout with its
// transform and colour animations once, with a sound and a part of the
// scene's music; the share notice then returns to the scene the game came
// from.
#pragma once

#include <cstdint>

#include "Screen/ObjBase.h"
#include "Screen/SceneBase.h"

class Q2DAnmBase;

namespace Z2DScreen {
class Mgr_tuning;
}

namespace wn::Screen {

class DispPayDept;

// The files, the sound and the music part of each kind.
struct PayDeptKind {
    const char* archive;
    const char* layout;
    const char* transform;
    const char* colours;
    std::uint32_t sound;
    std::uint32_t musicPart;
};
// Kinds 0 (share repaid), 1 (paid off) and 2 (treasure notice); any other
// stops the program.
const PayDeptKind& payDeptKind(int kind);

class ScenePayDept final : public ::Screen::SceneBase {
public:
    static constexpr int kSceneType = 20007;

    int getSceneType() override { return kSceneType; }
    std::uint32_t getOwnerID() override;
    std::uint64_t getMemberID() override;
    bool usesBackupSceneInfo() override { return true; }
    // It mounts the kind's archive itself, once the load is done.
    const char* getArchiveName() override { return ""; }
    void doCreateObjects(QKRArchive*) override {}
    void doAfterLoad(Resource::MgrCommand* command) override;
};

class ObjPayDept final : public ::Screen::ObjBase {
public:
    ObjPayDept() : ObjBase("ObjPayDept") {}

    Z2DScreen::Mgr_tuning* screen = nullptr;
    Q2DAnmBase* transform = nullptr;
    Q2DAnmBase* colours = nullptr;
    float transformFrame = 0.0f;
    float colourFrame = 0.0f;

protected:
    void doCreate(QKRArchive* archive) override;
    bool doFadeIn() override;
    bool doUpdate() override;
    void doFadeOutDone() override;
    void doDraw(Graphics& gfx) override;
};

} // namespace wn::Screen
