/*
 * Plays layout animations on a whole screen or on one pane, alone or as a group. A player's init
 * loads the animation, binds it to the screen and sets the target; after that advance moves the
 * frame within the current area and applyFrame writes it to the target. The hold flag makes the
 * next advance show the current frame before moving on. A group steps its players together and can
 * send them to a new area once its first player reaches a chosen frame.
 */
#include "dr/ScreenAnime.h"

#include "LoadResource.h"
#include "QSystem/Q2D/Q2DAnimation.h"
#include "QSystem/Q2D/Q2DAnmLoader.h"
#include "QSystem/Q2D/Q2DScreen.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRFileLoader.h"
#include "QSystem/QUtility/QUTException.h"
#include "dr/ScreenUtil.h"

namespace dr::Screen {

namespace {

const char* const kDrAnimeSource = "drAnime";
// The frame time the players' steps are written for.
constexpr float kSixtieth = 1.0f / 60.0f;

Q2DPane* searchPaneOrStop(Q2DScreen* screen, std::uint64_t tag) {
    Q2DPane* pane = screen->search(tag);
    if (!pane) {
        char text[9];
        tagToText(tag, text);
        QUTException::panic(kDrAnimeSource, __LINE__, "tag[%s] is not exist!!\n", text);
    }
    return pane;
}

// A name resource the archive lacks or the reader refuses: the archive's
// file is damaged, and the stop names it when the archive was loaded by
// path.
[[noreturn]] void nameResourceStop(int line, const QKRArchive* archive, const char* name) {
    const char* path = LoadResource::mgr ? LoadResource::mgr->pathOf(archive) : nullptr;
    if (path) QUTException::panicMissingFile(kDrAnimeSource, line, path, "no name resource (%s) \n", name);
    QUTException::panic(kDrAnimeSource, line, "no name resource (%s) \n", name);
}

} // namespace

// Scales the step to the frame time, read once when the player is made: at 1/30 second it is 2, so
// the animation keeps its speed at half the frame rate.
AnimBaseBase::AnimBaseBase() : timeFactor(frameTime() / kSixtieth) {}

// Drops any delay and shows the current frame at once. With hold cleared, the next advance moves
// on instead of repeating that frame. Before init has set a target it does nothing.
void AnimBaseBase::start() {
    if (!target) return;
    delayActive = false;
    delay = 0.0f;
    hold = false;
    wrapped = false;
    applyFrame();
}

void AnimBaseBase::applyAlpha() {
    if (alphaOn && target) target->setAlpha(alpha);
}

void AnimBaseBase::loadResource(QKRArchive* archive, const char* name) {
    resourceName = name;
    void* data = archive ? archive->getResource(name) : nullptr;
    std::int32_t size = data ? archive->getResSize(data) : -1;
    // The global resources are searched only if the archive is null or lacks the name.
    if (!data) {
        data = QKRFileLoader::getGlobalResource(name, nullptr);
        size = data ? QKRFileLoader::getGlobalResSize(data) : -1;
    }
    if (!data) nameResourceStop(__LINE__, archive, name);
    // A file the reader refuses (cut, or of another kind) is named as well.
    animation = size > 0 ? Q2DAnmLoader::load(data, static_cast<std::uint32_t>(size)) : nullptr;
    if (!animation) nameResourceStop(__LINE__, archive, name);
    // Frames count from 0, so an animation of 60 frames ends at 59. resetArea copies this value
    // and must come after it.
    lastFrame = static_cast<float>(animation->getFrameMax() - 1);
    resetArea();
    // The first advance then shows the starting frame instead of skipping past it.
    hold = true;
    delayActive = false;
    delay = 0.0f;
}

// Also moves the player to the area's start, whereas resetArea leaves the frame where it is.
void AnimBaseBase::setArea(float start_, float end_) {
    hold = true;
    frame = areaStart = start_;
    areaEnd = end_;
    areaLength = end_ - start_;
}

void AnimBaseBase::resetArea() {
    areaStart = 0.0f;
    areaEnd = areaLength = lastFrame;
}

bool AnimBaseBase::advance() {
    wrapped = false;
    if (hold) {
        hold = false;
        applyFrame();
        return true;
    }
    const float next = frame + speed * timeFactor * rate;
    bool playing = true;
    // Landing exactly on areaEnd still counts as playing. A player without loop returns false on
    // the step that would go beyond the end, and stays on the end frame.
    if (next > areaEnd) {
        if (loop) {
            const float over = next - areaEnd;
            // The overshoot is carried into the next round: in an area from 10 to 20, a step to 23
            // goes on at 13. An overshoot of a whole area or more, such as 35, starts again at 10.
            frame = over < areaLength ? areaStart + over : areaStart;
            wrapped = true;
        } else {
            frame = areaEnd;
            playing = false;
        }
    } else if (next < areaStart) {
        if (loop) {
            const float under = areaStart - next;
            // The same backwards, for a negative speed: a step to 8 goes on at 18.
            frame = under < areaLength ? areaEnd - under : areaEnd;
            wrapped = true;
        } else {
            frame = areaStart;
            playing = false;
        }
    } else {
        frame = next;
    }
    applyFrame();
    return playing;
}

bool AnimBaseBase::countDelay() {
    delay -= frameTime();
    if (delay > 0.0f) return false;
    delayActive = false;
    delay = 0.0f;
    if (target) {
        // With hold set, advance shows the current frame without moving it, so motion begins on
        // the following update.
        hold = true;
        advance();
    }
    return true;
}

bool AnimBaseBase::update() {
    if (delayActive) {
        countDelay();
        // A waiting player counts as playing, so callers do not take the delay for the end.
        return true;
    }
    return advance();
}

void AnimScreen::init(QKRArchive* archive, Q2DScreen* screen, const char* name) {
    loadResource(archive, name);
    screen->setAnimation(animation);
    animation->bindMaterials(screen);
    // Set after the binding, since applyFrame does nothing without a target.
    target = screen;
    applyFrame();
}

void AnimScreen::applyFrame() {
    if (!target) return;
    animation->setFrame(frame);
    // The cast holds because init gives this class a screen as its target.
    static_cast<Q2DScreen*>(target)->animate();
    applyAlpha();
}

void AnimPane::init(QKRArchive* archive, Q2DScreen* screen, std::uint64_t tag, const char* name) {
    loadResource(archive, name);
    Q2DPane* pane = searchPaneOrStop(screen, tag);
    pane->setAnimation(animation);
    animation->bindMaterials(screen);
    // Unlike AnimScreen's init, no frame is applied here; the first advance does it through hold.
    target = pane;
}

void AnimPane::applyFrame() {
    if (!target) return;
    animation->setFrame(frame);
    target->animationTransform();
    applyAlpha();
}

// The empty brackets set each place to null, which is what lets update walk the whole capacity and
// skip unused places.
AnimGroup::AnimGroup(int capacity_) : places(new AnimBaseBase*[capacity_]()), capacity(capacity_) {}

void AnimGroup::add(AnimBaseBase* player) {
    // The array never grows, so the capacity given at construction must cover the players added.
    if (count >= capacity) QUTException::panic(kDrAnimeSource, __LINE__, "anim group is overflow!!\n");
    places[count++] = player;
}

AnimScreen* AnimGroup::addScreenAnim(QKRArchive* archive, Q2DScreen* screen, const char* name, float rate) {
    auto* player = new AnimScreen();
    player->init(archive, screen, name);
    player->rate = rate;
    add(player);
    return player;
}

AnimPane* AnimGroup::addPaneAnim(QKRArchive* archive, Q2DScreen* screen, std::uint64_t tag, const char* name,
                                 float rate) {
    auto* player = new AnimPane();
    player->init(archive, screen, tag, name);
    player->rate = rate;
    add(player);
    return player;
}

// Returns true while at least one player is still playing or waiting; an entry that isPlayer
// refuses counts as playing.
bool AnimGroup::update() {
    bool result = false;
    for (int i = 0; i < capacity; ++i) {
        AnimBaseBase* player = places[i];
        if (!player) continue;
        if (!isPlayer(player)) {
            result = true;
        } else if (player->delayActive) {
            player->countDelay();
            result = true;
        } else if (player->advance()) {
            result = true;
        }
    }
    // Tested after the players have moved, on whole frames of the first one: a trigger of 12 is
    // met at 12.0 as well as at 12.7.
    if (switchPending && static_cast<int>(getFrame()) == static_cast<int>(triggerFrame)) switchArea();
    return result;
}

void AnimGroup::switchArea() {
    for (int i = 0; i < count; ++i) {
        AnimBaseBase* player = places[i];
        if (!player || !isPlayer(player)) continue;
        player->hold = true;
        player->areaStart = switchStart;
        player->areaEnd = switchEnd;
        player->areaLength = switchEnd - switchStart;
        player->frame = switchStart;
    }
    // Comes after the loop because it applies the frame just set. It also clears hold and any
    // delay, so the players leave the new start together on the next update.
    start();
    // One request gives one switch; without this it would fire again if the new area contains the
    // trigger frame.
    switchPending = false;
}

void AnimGroup::start() {
    for (int i = 0; i < count; ++i) {
        if (places[i]) places[i]->start();
    }
}

void AnimGroup::setSpeed(float speed) {
    for (int i = 0; i < count; ++i) {
        if (places[i] && isPlayer(places[i])) places[i]->speed = speed;
    }
}

void AnimGroup::setFrame(float frame) {
    for (int i = 0; i < count; ++i) {
        if (places[i] && isPlayer(places[i])) places[i]->frame = frame;
    }
}

void AnimGroup::setRepeat(bool loop) {
    for (int i = 0; i < count; ++i) {
        if (places[i] && isPlayer(places[i])) places[i]->loop = loop;
    }
}

void AnimGroup::setArea(float start, float end) {
    for (int i = 0; i < count; ++i) {
        if (places[i] && isPlayer(places[i])) places[i]->setArea(start, end);
    }
}

void AnimGroup::resetArea() {
    for (int i = 0; i < count; ++i) {
        if (places[i]) places[i]->resetArea();
    }
}

void AnimGroup::setAlpha(std::uint8_t alpha) {
    for (int i = 0; i < count; ++i) {
        // Just stored here: it reaches the target at the next applyFrame, and only for players
        // with alphaOn set.
        if (places[i]) places[i]->alpha = alpha;
    }
}

// The first player stands for the whole group; an empty group reads as 0.
float AnimGroup::getFrame() const { return count > 0 && places[0] ? places[0]->frame : 0.0f; }
float AnimGroup::getLastFrame() const { return count > 0 && places[0] ? places[0]->lastFrame : 0.0f; }

void AnimGroup::setAreaAtFrame(float trigger, float start, float end) {
    // Only arms the switch, which update carries out; a second call before that replaces the
    // first.
    switchPending = true;
    triggerFrame = trigger;
    switchStart = start;
    switchEnd = end;
}

} // namespace dr::Screen
