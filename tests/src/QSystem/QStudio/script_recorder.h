// A script object that writes every hook it gets into a log, and the factory
// that makes one for every block; shared by the script tests.
#pragma once

#include <string>
#include <vector>

#include "QSystem/QStudio/QSTControl.h"

namespace zbtest {

// Turns each hook call into one line of text, so a test can compare a whole run with a list of
// strings. The log is borrowed and must outlive the object.
class ScriptRecorder : public QStudio::stb::TObject {
public:
    ScriptRecorder(const QStudio::stb::TBlock& block, std::vector<std::string>* log) : TObject(block), log_(log) {}
    void onBegin() override { log_->push_back("begin"); }
    void onEnd() override { log_->push_back("end"); }
    void onWait(std::uint32_t frames) override { log_->push_back("wait " + std::to_string(frames)); }
    void onParagraph(std::uint32_t type, const void*, std::uint32_t size) override {
        log_->push_back("paragraph " + std::to_string(type) + " size " + std::to_string(size));
    }
    // An id is copied by its length and so needs no terminating zero; a null id is logged as "-".
    void onData(const void* id, std::uint32_t idSize, const void*, std::uint32_t size) override {
        log_->push_back("data " + (id ? std::string(static_cast<const char*>(id), idSize) : std::string("-")) +
                        " size " + std::to_string(size));
    }

private:
    std::vector<std::string>* log_;
};

class ScriptRecorderFactory : public QStudio::stb::TFactory {
public:
    std::vector<std::string> log_;
    // Owned by the factory: its destructor deletes each of them, so a test must not delete one
    // itself.
    std::vector<ScriptRecorder*> made_;
    QStudio::stb::TObject* create(const QStudio::stb::TBlock& block) override {
        auto* object = new ScriptRecorder(block, &log_);
        made_.push_back(object);
        return object;
    }
    ~ScriptRecorderFactory() override {
        for (ScriptRecorder* o : made_) delete o;
    }
    // The swap leaves log_ empty, so the next take returns just the lines written since this one.
    std::vector<std::string> take() {
        std::vector<std::string> out;
        out.swap(log_);
        return out;
    }
};

// A cutscene control with the recording factory and its function values.
struct ScriptRig {
    // Members are destroyed in reverse order, so the factory deletes its objects while the control
    // still exists.
    QStudio::TControl control;
    ScriptRecorderFactory factory;
    QStudio::fvb::TFactory values;
    std::vector<uint8_t> file;

    ScriptRig() {
        control.setFactory(&factory);
        control.fvb_referControl().setFactory(&values);
        control.setSecondPerFrame(double(1.0f / 30.0f));
    }
    // The bytes move into a member, so the parsed buffer lives as long as the rig; another call
    // replaces it.
    bool parse(std::vector<uint8_t> bytes, std::uint32_t flags = QStudio::stb::kParseSkipUnaccepted) {
        file = std::move(bytes);
        QStudio::TParse parser(&control);
        return parser.parse(file.data(), std::uint32_t(file.size()), flags);
    }
};

} // namespace zbtest
