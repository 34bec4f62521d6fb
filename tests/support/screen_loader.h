// A synchronous stand-in for the screen-resource manager the scene manager
// loads through: a load finishes at once (its callback runs in the call, as
// the loader thread would run it) unless the test holds it, and nothing is
// read. The loaded data are the image the test handed over, if any.
#pragma once

#include <cstdio>
#include <cstring>

#include "QSystem/QKernel/QKRHeap.h"
#include "ResourceMgr.h"
#include "Screen/ScreenMgr.h"

namespace zbtest {

class SyncSceneLoader final : public Screen::SceneLoader {
public:
    static constexpr int kMaxLoads = 16;

    void load(Resource::MgrCommand& command, const char* path) override {
        std::snprintf(paths[loads % kMaxLoads], sizeof paths[0], "%s", path);
        ++loads;
        command.type = Resource::MgrCommand::kFromDvd;
        held = holdLoads ? &command : nullptr;
        if (!held) finish(command);
    }
    bool isFinished(Resource::MgrCommand& command) override {
        return command.type != Resource::MgrCommand::kIdle && held != &command;
    }
    QKRHeap* heapOf(Resource::MgrCommand&) override { return QKRHeap::getCurrentHeap(); }
    void release(Resource::MgrCommand& command) override {
        ++releases;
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

    bool holdLoads = false;
    Resource::MgrCommand* held = nullptr;
    int loads = 0;
    int releases = 0;
    int releaseAlls = 0;
    char paths[kMaxLoads][128] = {};

private:
    void finish(Resource::MgrCommand& command) {
        if (command.callback) {
            IDelegate1<Resource::MgrCommand*>* callback = command.callback;
            command.callback = nullptr;
            callback->invoke(&command);
        }
    }
};

} // namespace zbtest
