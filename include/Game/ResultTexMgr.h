// The result screens' pictures and rows: the regional result-texture
// archive's picture of every treasure and item and one for creature remains,
// and the list of result entries (picture, count, value, name) that the day
// and cave result screens lay out.
#pragma once

#include <cstdint>

#include "QSystem/QKernel/QKRDisposer.h"

class QKRHeap;
class QUTTexture;

namespace LoadResource {
class Node;
}

namespace Game {

struct PelletConfigList;

namespace ResultTexMgr {

// The region folders of the archive; kByLanguage picks by the game's
// language.
enum Region : std::uint8_t { kJapan = 0, kAmerica = 1, kEurope = 2, kByLanguage = 255 };

struct CreateArg {
    PelletConfigList* treasureList = nullptr;
    PelletConfigList* itemList = nullptr;
    QKRHeap* heap = nullptr;
    std::uint8_t region = kByLanguage;
};

class Mgr : public QKRDisposer {
public:
    static constexpr const char* kPathFormat = "/user/Selwick/resulttex/%s/arc.szs";
    static constexpr const char* kRemainsPicture = "teki_carcass/texture.bti";
    static constexpr const char* kFallbackPicture = "ahiru/texture.bti";

    Mgr() = default;
    // Everything lives on `heap`: nothing is released here.
    ~Mgr() override = default;
    Mgr(const Mgr&) = delete;
    Mgr& operator=(const Mgr&) = delete;

    // The folder of a region ("jpn", "us", "pal"); any other value stops the
    // game naming it.
    static const char* regionFolder(std::uint8_t region);
    // Mounts the region's archive on the argument's heap and makes the
    // pictures there; a missing archive stops the game.
    void create(const CreateArg& arg);

    // By encyclopedia index: treasures first, then items; past both lists
    // the last item's picture.
    QUTTexture* getTexture(int index);
    QUTTexture* getTreasureTexture(int index);
    QUTTexture* getItemTexture(int index);
    QUTTexture* getRemainsTexture() { return remainsTextures; }
    int getTreasureCount();
    int getItemCount();

    QKRHeap* heap = nullptr;
    LoadResource::Node* resource = nullptr;
    QUTTexture* remainsTextures = nullptr;
    std::int32_t remainsCount = 0;
    QUTTexture* treasureTextures = nullptr;
    std::int32_t treasureCount = 0;
    QUTTexture* itemTextures = nullptr;
    std::int32_t itemCount = 0;
    PelletConfigList* treasureList = nullptr;
    PelletConfigList* itemList = nullptr;

private:
    QUTTexture* makeTextures(PelletConfigList* list, std::int32_t& countOut);
    void fill(QUTTexture& texture, const char* name);
};

} // namespace ResultTexMgr

// A node of a list of nodes: it can own a list of children (siblings
// linked both ways) and belong to one parent.
class DNode : public QKRDisposer {
public:
    DNode() = default;
    // Unlinks the node from its parent, and its children from it, so that
    // none keeps a link to a node that is gone.
    ~DNode() override;
    DNode(const DNode&) = delete;
    DNode& operator=(const DNode&) = delete;

    virtual int getChildCount();
    // Appends `child` to the children; a child already there stops the game.
    void add(DNode* child);
    // Out of the parent's list; nothing without a parent.
    void remove();

    DNode* next = nullptr;
    DNode* prev = nullptr;
    DNode* parent = nullptr;
    DNode* firstChild = nullptr;
    const char* name = "DNode";
};

namespace Result {

// One result entry: the kind's picture (not owned), how many were brought,
// the value of one (-1 for the remains) and of all, and the name.
class TNode : public DNode {
public:
    void set(std::uint64_t nameTag_, QUTTexture* texture_, int count_, int total_, int value_);
    void setWithMark(std::uint64_t nameTag_, QUTTexture* texture_, int count_, int total_, int value_,
                     std::uint8_t mark_);

    QUTTexture* texture = nullptr;
    std::int32_t count = 0;
    std::uint8_t mark = 0;
    std::int32_t total = 0;
    std::int32_t value = 0;
    std::uint64_t nameTag = 0;
};

// The name tag of a dictionary index: "0100_00" numbered by index + 1.
std::uint64_t makeNameTag(int index);

} // namespace Result

} // namespace Game
