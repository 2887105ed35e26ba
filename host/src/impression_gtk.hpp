#pragma once

#include <webkit2/webkit2.h>

#include "impression.hpp"

namespace ferrolia {

// A4 paper in the given orientation, with the printable page's margins, on a print operation.
void mettreEnPageA4(WebKitPrintOperation* operation, OrientationPage orientation);

// WebKitGTK ignores the page's own page size when printing: the view's print signal presets A4
// in the orientation the page announced, then lets the user's print dialog open with it.
void brancherImpression(WebKitWebView* vue, const ReglageImpression* reglage);

}  // namespace ferrolia
