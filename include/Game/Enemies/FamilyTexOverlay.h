// Defined in src/plugProjectCorvaleU/enemy.
// The families that share one model across kinds (the beetles, the treasure
// bugs, the tanks, the Deredes) lay each kind's texture over an image of the
// shared model data every frame it is drawn: the kind's 32-byte image header
// is copied over the image's and its data and palette offsets are rebased so
// that the image reads the kind's pixels. Each header is brought to host
// order once and marked in byte 25.
#pragma once

#include <cstddef>
#include <cstdint>

class Q3DModel;
class Q3DModelData;

namespace Game {
class EnemyMgrBase;
}

namespace Game::FamilyTexOverlay {

// Another manager of the family (by type id) that already holds the shared
// animations, or the shared model data: what `self` borrows instead of
// loading its own; none without the general enemy manager.
EnemyMgrBase* familyLender(const EnemyMgrBase* self, const int* types, int count, bool animations);

inline constexpr uint8_t kConverted = 0xA5;
inline constexpr size_t kHeaderSize = 32;

// A kind's texture file: from a mounted volume that holds it, else read from
// the disc by the resource manager (the kinds' files lie beside their
// family's model). Null when neither has it, for the caller's stop.
uint8_t* loadKindFile(const char* path);

// A kind manager's texture: the file as `loadKindFile` finds it, its header
// prepared; a missing one, or one that does not hold its picture
// (`textureFits`), stops the game with "Z2Assert" naming `source` at
// `assertLine`, the player told which file it is.
uint8_t* loadKindTexture(const char* path, const char* source, int assertLine);

// A kind's texture file checked as loaded: null, with "[Enemy] missing/bad
// texture <path>", when no volume and no disc holds it, or when its image
// or palette does not lie inside the file (the entry it would cover then
// keeps the model's own image). Prepared like `loadKindTexture`'s.
uint8_t* loadCheckedTexture(const char* path);

// Whether a texture file of `size` bytes, header in file order, holds its
// whole image (of the header's format, size and block layout) and palette;
// a picture without width or height holds none.
bool textureFits(const uint8_t* file, int64_t size);

// Byte order of a file header to host order, once: false when it was marked
// already (nothing changed).
bool convertHeader(uint8_t* header);

// Checks a kind's freshly loaded header: one that already carries the mark
// before any conversion could never be converted, so it is logged, naming the
// file, and converted all the same. The header is in host order afterwards.
void prepareLoadedHeader(uint8_t* header, const char* fileName);

// Copies the kind's header over `target` and rebases its offsets from the
// kind's header to `target`'s address. The distance is taken in 64 bits and
// must fit a signed 32-bit offset (both buffers lie in the game's arena);
// false, with `target` unchanged, when it does not or either is null.
bool overlayHeader(uint8_t* target, const uint8_t* kind);

// Has every material of `model` that was given a display list of its own
// rewrite it from the current image table; the locked shared lists stay.
void rewriteOwnLists(Q3DModel& model);

// Converts both headers when needed and lays `kindHeader` over image
// `entry` of `data`. False when the model data has no such image or the
// overlay does not fit.
bool overlayEntry(Q3DModelData& data, int entry, uint8_t* kindHeader);

// The whole frame's step for a model: `kindHeader` over image 0 of `data`,
// then the materials of `model` with lists of their own rewrite them. False
// when the model data has no image 0 or the overlay does not fit.
bool apply(Q3DModelData& data, Q3DModel* model, uint8_t* kindHeader);

} // namespace Game::FamilyTexOverlay
