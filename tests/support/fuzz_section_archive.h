// A harness input mounted as a memory archive on a section heap of its own,
// as a section's resources are: the body gets the mounted archive (none when
// the input is no archive), and the heap goes with the input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "QSystem/QKernel/QKRArchive.h"
#include "QSystem/QKernel/QKRExpHeap.h"
#include "tests/support/fuzz_heap.h"

namespace zbfuzz {

template <typename Body>
void with_section_archive(const uint8_t* data, std::size_t size, std::size_t root_bytes, uint32_t section_bytes,
                          Body body) {
    QKRHeap* root = root_heap(root_bytes);
    QKRHeap* section = QKRExpHeap::create(section_bytes, root, false);
    QKRHeap* previous = section->becomeCurrentHeap();
    auto* image = static_cast<uint8_t*>(std::malloc(size));
    std::memcpy(image, data, size);
    QKRArchive* arc = QKRArchive::mount(image, uint32_t(size), section, 1);
    if (arc && arc->isMounted()) body(arc);
    if (arc) arc->unmount();
    std::free(image);
    previous->becomeCurrentHeap();
    section->destroy();
}

} // namespace zbfuzz
