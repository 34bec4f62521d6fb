// The pane tools the result screens, the world map, the encyclopedia and
// the debt notice share: a colour cycle that walks a colour table over a
// number of frames, a fade that takes a list of panes in and out together,
// and small helpers for numbered tags, picture textures, animations, alpha
// inheritance and pane centres. Both callbacks are pane callbacks of a
// layout screen, updated with it every frame; their hooks are empty here
// and filled by the world map's own kinds.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Color4.h"
#include "Z2DScreen/Z2DScreen.h"

class Q2DAnmBase;
class QKRArchive;
class Q2DPane;
class QKRArchive;
class QUTTexture;

namespace wn::Screen {

class wnUtilColorAnm : public Z2DScreen::CallBackNode {
public:
    // With a screen, bound to its pane of the tag. A cycle needs two colours
    // and at least one frame: fewer stop the program naming the values.
    wnUtilColorAnm(Z2DScreen::Mgr* screen, std::uint64_t tag, int count_, int frameCount_);
    ~wnUtilColorAnm() override;
    wnUtilColorAnm(const wnUtilColorAnm&) = delete;
    wnUtilColorAnm& operator=(const wnUtilColorAnm&) = delete;

    void update() override;
    // The colour of the frame, for the kinds that show it.
    virtual void applyColor() {}

    // Filled by the user; zero at first.
    Color4* table = nullptr;
    Color4 current{0, 0, 0, 0};
    Color4 defaultColor{0, 0, 0, 0}; // shown while disabled
    std::int32_t count;
    std::int32_t frameCount;
    std::int32_t frame = 0;
    std::uint8_t enabled = 0;
};

class wnUtilFadePane : public Z2DScreen::CallBackNode {
public:
    enum State : std::int32_t { kFadingIn = 0, kShown = 1, kFadingOut = 2, kHidden = 3 };

    struct wnPaneNode {
        virtual ~wnPaneNode() = default;
        Q2DPane* pane = nullptr;
        wnPaneNode* next = nullptr;
    };

    explicit wnUtilFadePane(std::uint8_t step_);
    // A fade bound to the screen's pane of the tag, that pane listed when
    // found; null for no screen. The fade is made also when the tag is not
    // found (it then fades nothing until panes are added).
    static wnUtilFadePane* create(Z2DScreen::Mgr* screen, std::uint64_t tag, std::uint8_t step);

    // Lists the pane, its whole tree taking its alpha; false for none.
    bool addPane(Q2DPane* added);
    // A fade-out turns round at the alpha it reached; shown stays shown.
    void fadeIn();
    void fadeOut();
    // Every listed pane at the alpha, the state kept.
    void setAlpha(std::uint8_t alpha_);

    // Counts updates, not game ticks.
    void update() override;
    virtual void onFadedIn() {}
    virtual void onFadedOut() {}

    wnPaneNode head;
    std::int32_t state = kFadingIn;
    std::uint8_t alpha = 0;
    std::uint8_t step;

private:
    void applyAlpha();
};

// The tag whose last two characters ("00") become the two digits of n
// (0..99).
std::uint64_t wnUtilTagNumber(std::uint64_t tag, int n);
// The picture pane of the tag shows the texture (or the archive's picture
// of the name) as its first texture; a screen without the pane is left.
void wnUtilSetTexture(Q2DPane* screen, std::uint64_t tag, QUTTexture* texture);
void wnUtilSetTextureByName(Q2DPane* screen, std::uint64_t tag, const char* name);
// The animation for the pane and every pane below it.
void wnUtilSetAnimationAll(Q2DPane* pane, Q2DAnmBase* animation);
// Alpha inheritance on for the pane and every pane below it, their own
// alphas kept.
void wnUtilSetAlphaInheritedAll(Q2DPane* pane);
// A screen's layout from its archive; a missing one stops the program with
// "no exist" and the name, naming the caller's source and line.
Z2DScreen::Mgr_tuning* wnUtilLoadLayout(QKRArchive* archive, const char* name, std::uint32_t flags, const char* source,
                                        int line);
// The animation file of the archive (or the globally loaded one of the
// name), null when it is in neither place or unreadable.
Q2DAnmBase* wnUtilFindAnimation(QKRArchive* archive, const char* name);
// The mean of the pane's four global corners.
float wnUtilGetPaneCenterX(const Q2DPane* pane);
float wnUtilGetPaneCenterY(const Q2DPane* pane);
// The animation file of the archive (or the globally loaded one of the
// name); a missing or unreadable file stops the program ("no exist")
// naming the caller's source and line.
Q2DAnmBase* wnUtilLoadAnimation(QKRArchive* archive, const char* name, const char* source, int line);
// The archive of the language's folder mounted, its path written to
// `path`; a missing one stops the program ("failed") naming the caller's
// source and line.
QKRArchive* wnUtilMountLanguageArchive(char* path, std::size_t size, const char* archive, const char* source, int line);

} // namespace wn::Screen
