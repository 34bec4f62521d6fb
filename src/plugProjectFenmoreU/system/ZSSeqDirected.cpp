// Directed music and the jump sequence. The track objects are made when the
// sequence is prepared and bound when its tracks announce themselves through
// the track callback; a registry index in two registers of the library track
// leads the callback back to its object.
#include "ZSSystem/DirectedSeq.h"

#include "QSystem/QUtility/QUTException.h"
#include "ZSSystem/DirectorMgr.h"
#include "ZSSystem/SysIF.h"

namespace ZSSystem {

namespace {

// Ties a playing sequence to its track objects and to the directors that add task threads to them.
// init builds one root and its children. Later the library's tracks are bound one by one, each
// going first into the registry, then into its object, then to the directors. The jump sequence
// adds a port that carries jump values and requests, and hooks it into the start, the per-frame
// run and the root track's creation.
constexpr const char* kZSSeqDirectedSource = "src/plugProjectFenmoreU/ZSSeq";
constexpr const char* kZSSeqDirectedAssert = "Z2Assert";

void seqDirectedCheck(bool holds, int line) {
    if (!holds) QUTException::panic(kZSSeqDirectedSource, line, kZSSeqDirectedAssert);
}

} // namespace

// ----------------------------------------------------------- directed music

DirectedBgm::~DirectedBgm() {
    for (SeqTrackChild*& child : children) {
        // Forgetting comes before the delete, so a register still holding this child's index reads
        // null and not a freed object.
        forgetTrackRegPointer(child);
        delete child;
        child = nullptr;
    }
    forgetTrackRegPointer(root);
    delete root;
    root = nullptr;
}

void DirectedBgm::init() {
    BgmSeq::init();
    createTracks();
}

void DirectedBgm::createTracks() {
    root = newSeqTrackRoot();
    seqDirectedCheck(root != nullptr, 855);
    for (int i = 0; i < kChildTracks; ++i) children[i] = newSeqTrackChild(i, root);
    // Set last, because setRootTrack and setChildTrack panic unless it is 1.
    tracksCreated = 1;
}

SeqTrackRoot* DirectedBgm::newSeqTrackRoot() { return new SeqTrackRoot; }

SeqTrackChild* DirectedBgm::newSeqTrackChild(int, SeqTrackRoot*) { return new SeqTrackChild; }

void DirectedBgm::stopSeq(uint32_t fadeFrames) {
    // Without a handle nothing is cancelled or reset, and the base stop is not reached either.
    if (!handle) return;
    // Each track drops only the thread at the head of its queue; threads waiting behind it stay
    // queued.
    for (SeqTrackChild* child : children)
        if (child) child->cancelCurrentThread();
    if (root) root->cancelCurrentThread();
    if (directorMgr) directorMgr->resetDirectors(this);
    BgmSeq::stopSeq(fadeFrames);
}

void DirectedBgm::execDirectors() {
    if (directorMgr) directorMgr->runFrame();
}

DirectorBase* DirectedBgm::getDirector(int index) { return directorMgr ? directorMgr->getDirector(index) : nullptr; }

void DirectedBgm::tellDirectors(QASTrack* libraryTrack) {
    if (directorMgr) directorMgr->notifyTrackStarted(libraryTrack);
}

void DirectedBgm::setRootTrack(QASTrack* libraryTrack) {
    seqDirectedCheck(tracksCreated == 1, 804);
    seqDirectedCheck(root != nullptr, 805);
    setTrackRegPointer(libraryTrack, root, kTrackObjectRegister);
    root->setTrack(libraryTrack);
    // The directors hear of the track only once its object is bound, since runQueue panics on an
    // object that has no track.
    tellDirectors(libraryTrack);
}

void DirectedBgm::setChildTrack(QASTrack* libraryTrack, int index) {
    seqDirectedCheck(tracksCreated == 1, 816);
    seqDirectedCheck(index >= 0 && index < kChildTracks, 817);
    setTrackRegPointer(libraryTrack, children[index], kTrackObjectRegister);
    children[index]->setTrack(libraryTrack);
    tellDirectors(libraryTrack);
}

// ------------------------------------------------------------ jump sequence

void JumpBgmSeq::startSeq() { startSeqWithJump(0); }

void JumpBgmSeq::startSeqWithJump(int16_t value) {
    DirectedBgm::startSeq();
    port.setJump(value);
}

void JumpBgmSeq::execDirectors() {
    DirectedBgm::execDirectors();
    // Counts after the directors have run, and also when there is no director manager.
    port.countHoldDown();
}

SeqTrackRoot* JumpBgmSeq::newSeqTrackRoot() { return new SeqTrackRoot_JumpBgm(&port); }

int16_t JumpBgmSeq::readJump() {
    const int16_t value = port.readJump();
    onJumpRead(value);
    return value;
}

void JumpBgmSeq::requestLatched(int16_t value) { port.requestLatched(value); }

void JumpBgmSeq::requestOnFlaggedBeat(int16_t value) { port.requestOnFlaggedBeat(value); }

void JumpBgmSeq::requestOnBeat(int16_t value) { port.requestOnBeat(value); }

int16_t JumpBgmSeq::takeLatched() {
    const int16_t value = port.takeLatched();
    // With nothing latched the directors keep their state; only a real value resets them, and that
    // needs a port with an owner.
    if (value == JumpBgmPort::kNone) return value;
    seqDirectedCheck(port.owner != nullptr, 1173);
    if (directorMgr) directorMgr->resetDirectors(this);
    return value;
}

} // namespace ZSSystem
