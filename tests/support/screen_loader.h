// A synchronous stand-in for the screen-resource manager the scene manager
// loads through: a load finishes at once (its callback runs in the call, as
// the loader thread would run it) unless the test holds it, and nothing is
// read. A named load brings an empty archive, made in the current heap, or
// the bytes the test gave for that archive's name.
#pragma once

#include <cstdio>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "QSystem/QKernel/QKRHeap.h"
#include "ResourceMgr.h"
#include "Screen/ScreenMgr.h"
#include "tests/support/rarc_writer.h"

namespace zbtest {

class SyncSceneLoader final : public Screen::SceneLoader {
public:
    static constexpr int kMaxLoads = 16;

    void load(Resource::MgrCommand& command, const char* path) override {
        char* kept = paths[loads % kMaxLoads];
        std::snprintf(kept, sizeof paths[0], "%s", path);
        ++loads;
        command.name = kept;
        command.type = Resource::MgrCommand::kFromDvd;
        if (path[0] && !missing) giveArchive(command);
        held = holdLoads ? &command : nullptr;
        if (!held) finish(command);
    }
    bool isFinished(Resource::MgrCommand& command) override {
        return command.type != Resource::MgrCommand::kIdle && held != &command;
    }
    QKRHeap* heapOf(Resource::MgrCommand&) override { return QKRHeap::getCurrentHeap(); }
    void release(Resource::MgrCommand& command) override {
        ++releases;
        if (node && command.node == &*node) node.reset(); // the node's end resets the command
        command.type = Resource::MgrCommand::kIdle;
        command.callback = nullptr;
    }
    void releaseAll() override { ++releaseAlls; }

    // Lets a held load finish.
    void finishHeld() {
        Resource::MgrCommand* command = held;
        held = nullptr;
        if (command) finish(*command);
    }
    const char* lastPath() const { return loads ? paths[(loads - 1) % kMaxLoads] : ""; }

    // A load whose path ends in the name brings these bytes (an archive of
    // the sample disc's, for a scene whose objects read their layouts).
    void serve(const char* name, const std::vector<std::uint8_t>& bytes) { served.emplace_back(name, bytes); }

    // Named loads fail (no data), as a file missing from the disc would.
    bool missing = false;
    // Named loads bring these bytes instead of an empty archive (a damaged
    // or cut file); the test keeps them alive.
    std::uint8_t* damaged = nullptr;
    bool holdLoads = false;
    Resource::MgrCommand* held = nullptr;
    int loads = 0;
    int releases = 0;
    int releaseAlls = 0;
    char paths[kMaxLoads][128] = {};

private:
    void giveArchive(Resource::MgrCommand& command) {
        if (node) node.reset();
        if (!image) {
            const std::vector<std::uint8_t> built = RarcWriter("arc").build();
            image = new std::uint8_t[built.size()];
            std::memcpy(image, built.data(), built.size());
        }
        node.emplace(command.name, QKRHeap::getCurrentHeap(), std::uint8_t(1));
        node->data = damaged ? damaged : servedFor(command.name);
        node->command = &command;
        command.node = &*node;
    }

    std::uint8_t* servedFor(const char* path) {
        const std::string name(path);
        for (auto& [ending, bytes] : served) {
            if (name.size() >= ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0)
                return bytes.data();
        }
        return image;
    }

    std::optional<Resource::Node> node;
    std::uint8_t* image = nullptr;
    std::vector<std::pair<std::string, std::vector<std::uint8_t>>> served;

    void finish(Resource::MgrCommand& command) {
        if (command.callback) {
            IDelegate1<Resource::MgrCommand*>* callback = command.callback;
            command.callback = nullptr;
            callback->invoke(&command);
        }
    }
};

} // namespace zbtest
