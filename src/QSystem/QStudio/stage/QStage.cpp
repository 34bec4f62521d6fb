/*
 * Answers a node matrix query with a zeroed matrix and false.
 */
#include "QSystem/QStudio/QStage.h"

#include <cstring>

namespace QStage {

bool TObject::getNodeMatrix(std::uint32_t, pc_mtx34 out) const {
    std::memset(out, 0, sizeof(pc_mtx34));
    return false;
}

} // namespace QStage
