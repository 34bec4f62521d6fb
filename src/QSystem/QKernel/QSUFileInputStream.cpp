/*
 * Reads a file from a running position, cutting requests at the file's end; failures count as zero
 * bytes.
 */
#include "QSystem/QKernel/QSUFileInputStream.h"

#include "QSystem/QKernel/QKRDvdFile.h"

int32_t QSUFileInputStream::getLength() { return mFile ? mFile->getFileSize() : 0; }

int32_t QSUFileInputStream::readData(void* buffer, int32_t count) {
    if (!mFile || !mFile->isOpen()) return 0;
    const int32_t size = mFile->getFileSize();
    int32_t n = count;
    // The 64-bit sum keeps a large count from overflowing.
    if (int64_t(mPosition) + count > size) n = size - mPosition;
    if (n <= 0) return 0;
    const int32_t got = mFile->readData(buffer, n, mPosition);
    if (got < 0) return 0;
    mPosition += got;
    return got;
}
