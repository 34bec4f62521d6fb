/*
 * Assigning one pointer list to another copies no elements; the operator only passes its signature
 * on to QKRUnimplemented().
 */
#include "QSystem/QGadget/QGDPointerList.h"

#include "QSystem/QKernel/QKRLog.h"

namespace QGadget {

void listAssignmentUnavailable(const char* signature) { QKRUnimplemented(signature); }

TList_pointer_void& TList_pointer_void::operator=(const TList_pointer_void&) {
    listAssignmentUnavailable(
        "QGadget::TList_pointer_void& QGadget::TList_pointer_void::operator=(const QGadget::TList_pointer_void&)");
}

} // namespace QGadget
