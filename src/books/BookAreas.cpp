#include "books/BookAreas.h"

#include "books/BookDrill.h"
#include "books/BookUtil.h"

namespace gl::books {

void RegisterBookAreas()
{
    // Shared targets.
    registerDrillTarget(drillVoucher(), [](const DrillRequest& r) { OpenVoucherOfRow(r); });

    // Book areas.
}

} // namespace gl::books
