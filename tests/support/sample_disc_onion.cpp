#include "tests/support/sample_disc_onion.h"

#include <cmath>

#include "tests/support/collpart_file_writer.h"
#include "tests/support/rarc_writer.h"
#include "tests/support/sample_disc_parts.h"

namespace zbtest {

namespace sample_onion_legs {
std::vector<float> foot_at(int leg) {
    const float turn = 2.0943951f * float(leg);
    return {kFootReach * std::sin(turn), kFootReach * std::cos(turn)};
}
} // namespace sample_onion_legs

namespace {

using namespace sample_onion_legs;

// A part on the model's root joint at (x, y, z) of the Onion's frame.
CollPartRecord part(const std::string& tag, float radius, float x, float y, float z) {
    CollPartRecord r;
    r.tag = tag;
    r.radius = radius;
    r.offset[0] = x;
    r.offset[1] = y;
    r.offset[2] = z;
    r.joint = 0;
    return r;
}

} // namespace

std::string onion_collision() {
    CollPartRecord body = part("root", kBodyRadius, 0.0f, kTopHeight, 0.0f);
    for (int i = 0; i < 3; ++i) {
        const std::string number = std::to_string(i + 1);
        const std::vector<float> foot = foot_at(i);
        CollPartRecord& leg = body.add(part("leg" + number, kLegRadius, 0.0f, kTopHeight, 0.0f));
        leg.add(part("end" + number, kLegRadius, foot[0], 0.0f, foot[1]));
        body.add(part("fot" + number, kFootRadius, foot[0], 0.0f, foot[1]));
    }
    return collPartFile(body);
}

std::vector<uint8_t> onion_texts_archive() {
    RarcWriter w("texts");
    w.root().file("onyoncoll.txt", onion_collision());
    return compressed_archive(w);
}

std::vector<SampleDiscFile> sample_onion_files() { return {{"user/Tervane/onyon/texts.szs", onion_texts_archive()}}; }

} // namespace zbtest
