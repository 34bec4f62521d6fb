// An item that logs the steps of its frame, and a model that counts how it
// was shown or hidden, for the tests of an item's frame and model entry.
#pragma once

#include <string>
#include <vector>

#include "Game/Items/BaseItem.h"
#include "QSystem/Q3D/Q3DModelLoader.h"
#include "SysShape/Model.h"
#include "tests/src/QSystem/QKernel/heap_child.h"
#include "tests/support/model_file_writer.h"

namespace itemframe {

using Log = std::vector<std::string>;

struct Stepping : Game::BaseItem {
    Stepping() : BaseItem(kTypeBarrel) {}
    void doAI() override { log.push_back("ai"); }
    void updateWorkPosition() override { log.push_back("work"); }
    void updateLOD() override { log.push_back("lod"); }
    void bounceCallback(Sys::Triangle*) override { log.push_back("bounce"); }
    void onEntryModel() override { log.push_back("entered"); }
    Log log;
};

struct CountingModel : SysShape::Model {
    using Model::Model;
    void hide() override {
        ++hides;
        Model::hide();
    }
    void show() override {
        ++shows;
        Model::show();
    }
    int hides = 0, shows = 0;
};

// Runs `body` in a child on a heap of its own with the one-triangle model's
// data, as the items' models are made.
template <typename Body>
zbtest::ChildResult withTriangleModel(Body body) {
    return heaptest::inChild([body] {
        heaptest::makeRoot(4u << 20);
        std::vector<uint8_t> file = zbtest::buildModelFile(zbtest::oneTriangleModel()).bytes;
        Q3DModelData* data = Q3DModelLoader::load(file.data(), uint32_t(file.size()), 0x20000);
        HCHECK(data != nullptr);
        if (data) body(data);
    });
}

} // namespace itemframe
