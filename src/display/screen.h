// The primary screen's size in pixels and its diagonal in inches, read
// afresh on every call.
#pragma once

// getScreenPixel and getScreenInch are declared in sysfacts.h; the diagonal's
// arithmetic is in display/diagonal.h.
#include "display/diagonal.h"
