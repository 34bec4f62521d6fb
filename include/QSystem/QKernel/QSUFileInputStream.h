// A random-access input stream over an open file of the kernel (a disc file).
// It lives with the kernel, whose file it reads through; the stream bases it
// derives from stay in the support library below.
#pragma once

#include <cstdint>

#include "QSystem/QSupport/QSUInputStream.h"

class QKRFile;

class QSUFileInputStream : public QSURandomInputStream {
public:
    explicit QSUFileInputStream(QKRFile* file) : mFile(file) {}
    ~QSUFileInputStream() override = default;

    // Nothing while the file is closed; at most up to the end of the file; a
    // failed read gives 0.
    int32_t readData(void* buffer, int32_t count) override;
    int32_t getLength() override;
    int32_t getPosition() override { return mPosition; }
    int32_t seekPos(int32_t offset, int32_t origin) override {
        return movePosition(mPosition, getLength(), offset, origin);
    }

private:
    QKRFile* mFile;
    int32_t mPosition = 0;
};
