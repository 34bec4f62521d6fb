/*
 * Loads the result pictures of one region and serves them as textures, and supplies the linked
 * nodes that can carry them. Mgr::create has to run first: it mounts the archive, then fills one
 * remains texture and one texture per entry of the treasure and item lists. The getters read those
 * arrays, and getTexture joins treasures and items into a single index range. DNode keeps a parent
 * with an ordered list of children it does not own, while TNode holds the values of a result
 * entry.
 */
#include "Game/ResultTexMgr.h"

#include <cstdio>

#include "Game/Pellets/PelletConfig.h"
#include "LoadResource.h"
#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRHeap.h"
#include "QSystem/QUtility/QUTException.h"
#include "QSystem/QUtility/QUTTexture.h"
#include "Screen/DispMember.h"
#include "System.h"

namespace Game {

namespace {

constexpr const char* kGameResultTexMgrSource = "gameResultTexMgr";
constexpr int kJapaneseLanguage = 5;

} // namespace

namespace ResultTexMgr {

const char* Mgr::regionFolder(std::uint8_t region) {
    switch (region) {
    case kJapan: return "jpn";
    case kAmerica: return "us";
    case kEurope: return "pal";
    // Without a system object the language is unknown and the choice falls to "us".
    case kByLanguage: return sys && sys->language == kJapaneseLanguage ? "jpn" : "us";
    default: break;
    }
    QUTException::panic(kGameResultTexMgrSource, __LINE__, "unknown result texture region %d\n", int(region));
    return nullptr;
}

// The picture of that name; the fallback picture when the archive lacks it,
// and an empty texture when it lacks both (or a picture is damaged).
void Mgr::fill(QUTTexture& texture, const char* name) {
    QKRArchive* archive = resource ? resource->archive : nullptr;
    if (!archive) return;
    void* image = archive->getResource(name);
    if (!image) image = archive->getResource(kFallbackPicture);
    if (!image) return;
    texture.storeImage(static_cast<const QUTImageHeader*>(image), std::uint32_t(archive->getResSize(image)),
                       std::uint8_t(0));
}

// The texture at index i belongs to config i of the list. The count is written even when null is
// returned, so a missing or empty list leaves a count of 0 beside the null array, which the
// getters test before indexing.
QUTTexture* Mgr::makeTextures(PelletConfigList* list, std::int32_t& countOut) {
    countOut = list ? list->count : 0;
    if (countOut <= 0) return nullptr;
    auto* textures = new QUTTexture[size_t(countOut)];
    for (int i = 0; i < countOut; ++i) {
        char name[96];
        // A path longer than 95 characters is cut, and the cut form is what gets looked up.
        std::snprintf(name, sizeof(name), "%s/texture.bti", list->getPelletConfig(i)->name.c_str());
        fill(textures[i], name);
    }
    return textures;
}

void Mgr::create(const CreateArg& arg) {
    treasureList = arg.treasureList;
    itemList = arg.itemList;
    heap = arg.heap;
    // Remembered so that the caller's heap can be made current again once the textures are built.
    QKRHeap* const previous = QKRHeap::getCurrentHeap();
    if (heap) heap->becomeCurrentHeap();
    char path[64];
    std::snprintf(path, sizeof(path), kPathFormat, regionFolder(arg.region));
    LoadResource::Node* node = nullptr;
    if (LoadResource::mgr) {
        LoadResource::Arg load(path);
        load.heap = heap;
        node = LoadResource::mgr->mountArchive(load);
    }
    if (!node || !node->archive)
        QUTException::panicMissingFile(kGameResultTexMgrSource, 198, path, "failed to open resulttex/arc.szs\n%s\n",
                                       path);
    // Must be set before the first fill, which takes the archive from here and leaves a texture
    // untouched without one.
    resource = node;
    // A picture that cannot be used stops the game naming the archive.
    const QUTException::ReadingGameFile reading(path);
    remainsCount = 1;
    remainsTextures = new QUTTexture[1];
    fill(*remainsTextures, kRemainsPicture);
    treasureTextures = makeTextures(treasureList, treasureCount);
    itemTextures = makeTextures(itemList, itemCount);
    if (previous) previous->becomeCurrentHeap();
}

// Answers from the list itself and panics without one, whereas getTreasureTexture goes by the
// count stored in create and returns null when that is 0.
int Mgr::getTreasureCount() {
    if (!treasureList) QUTException::panic(kGameResultTexMgrSource, 273, "Z2Assert");
    return treasureList->count;
}

int Mgr::getItemCount() {
    if (!itemList) QUTException::panic(kGameResultTexMgrSource, 278, "Z2Assert");
    return itemList->count;
}

QUTTexture* Mgr::getTreasureTexture(int index) {
    if (index < 0) QUTException::panic(kGameResultTexMgrSource, 317, "illegal index %d\n", index);
    if (treasureCount <= 0) return nullptr;
    // An index past the end gives the last texture: with 3 treasures, index 7 answers texture 2.
    return &treasureTextures[index < treasureCount ? index : treasureCount - 1];
}

QUTTexture* Mgr::getItemTexture(int index) {
    if (index < 0) QUTException::panic(kGameResultTexMgrSource, 317, "illegal index %d\n", index);
    if (itemCount <= 0) return nullptr;
    return &itemTextures[index < itemCount ? index : itemCount - 1];
}

// Items follow the treasures: with 10 treasures, index 12 is item 2. A negative index lands in
// getTreasureTexture and panics there. Both lists must be present for an item lookup, since the
// treasure count is asked first.
QUTTexture* Mgr::getTexture(int index) {
    const int treasures = getTreasureCount();
    if (index < treasures) return getTreasureTexture(index);
    return getItemTexture(index - treasures);
}

} // namespace ResultTexMgr

// Children are detached, not deleted. Removing the first child moves firstChild on to its sibling,
// which is what ends the loop.
DNode::~DNode() {
    remove();
    while (firstChild) firstChild->remove();
}

int DNode::getChildCount() {
    int n = 0;
    for (DNode* c = firstChild; c; c = c->next) ++n;
    return n;
}

void DNode::add(DNode* child) {
    if (!child) return;
    DNode* last = nullptr;
    // One walk finds the tail and catches a child that is already in this list.
    for (DNode* c = firstChild; c; c = c->next) {
        if (c == child) QUTException::panic(kGameResultTexMgrSource, 424, "DNode add err count %d\n", 2);
        last = c;
    }
    // A node belongs to one list at a time.
    if (child->parent) child->remove();
    // Links are written after the removal above, because remove clears these same fields.
    child->prev = last;
    child->next = nullptr;
    if (last)
        last->next = child;
    else
        firstChild = child;
    child->parent = this;
}

// Does nothing for a node without a parent, so a repeated call is harmless. The node keeps its own
// children.
void DNode::remove() {
    if (!parent) return;
    if (parent->firstChild == this) parent->firstChild = next;
    if (prev) prev->next = next;
    if (next) next->prev = prev;
    parent = nullptr;
    next = nullptr;
    prev = nullptr;
}

namespace Result {

// Leaves mark as it was; setWithMark is the variant that changes it.
void TNode::set(std::uint64_t nameTag_, QUTTexture* texture_, int count_, int total_, int value_) {
    nameTag = nameTag_;
    texture = texture_;
    count = count_;
    total = total_;
    value = value_;
}

void TNode::setWithMark(std::uint64_t nameTag_, QUTTexture* texture_, int count_, int total_, int value_,
                        std::uint8_t mark_) {
    set(nameTag_, texture_, count_, total_, value_);
    mark = mark_;
}

// Numbers start at 1, so index 0 passes 1.
std::uint64_t makeNameTag(int index) { return ::Screen::numberedTag("0100_00", index + 1); }

} // namespace Result

} // namespace Game
