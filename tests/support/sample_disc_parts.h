// The pieces the sample disc's files are made of, shared by its source files
// (sample_disc.cpp, sample_disc_pellets.cpp, sample_disc_enemy.cpp): one home for each.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/course_files.h"
#include "tests/support/model_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc.h"

namespace zbtest {

// A colour-register animation of 30 frames that changes no register: an
// onion's boot look, the ship's looks.
std::vector<uint8_t> still_look();

// One joint standing still for two frames (or `frames`), as a key animation
// (the captains', the Zibbis' and the course creatures' motions).
std::vector<uint8_t> still_key_animation(int frames = 2);

// The archive packed as the disc keeps its archives.
std::vector<uint8_t> compressed_archive(RarcWriter& w);

// A model file of one box in one unlit colour, `width` across and `height`
// tall, standing on its origin.
std::vector<uint8_t> box_model(sample_colours::Rgb colour, float width, float height);

// A joint of a box model below its root, placed in the box's frame (z
// forward, y up), turned about y by `turnY` (0x10000 a whole turn).
struct BoxJoint {
    const char* name;
    float x, y, z;
    int16_t turnY = 0;
};
// Hangs these joints below the root of a box model's contents, each drawing
// the box, for a box that also needs its own materials.
void add_box_joints(ModelFileContents& s, const std::vector<BoxJoint>& joints);
// The box model with these joints below its root, each drawing the box (an
// enemy looks its joints up by name; the box stands for its whole body).
std::vector<uint8_t> jointed_box_model(sample_colours::Rgb colour, float width, float height,
                                       const std::vector<BoxJoint>& joints);

// An item generator's entry at (x, z), there from the start: the item
// kind's id, its turn about y (`turn` degrees), the kind's local version
// "0001", then the kind's own fields (`fields`, as its generator read takes
// them) and the object's empty parameter list.
GeneratorRecord item_generator(const std::string& name, const char* itemId, float x, float z, const std::string& fields,
                               float turn = 0.0f);

// The course generators' entry of an onion (type 0-2, its colour) or the
// ship (type 4) standing at (x, z), there from the start.
GeneratorRecord onyon_generator(int type, float x, float z);

// The three Onions (booted) and the ship where the first course has them,
// which every course's captains land beside.
std::vector<GeneratorRecord> onyons_and_ship();

} // namespace zbtest
