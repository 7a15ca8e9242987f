// Which Windows runs, and its default UI language.
#pragma once

#include "exports/fixed_text.h"

#include <cstdint>

namespace sysfacts {

// The longest product name has 45 units (checked against the table).
using ProductName = FixedText<64>;
// Formatted into a zero-filled buffer of 50 units; three 32-bit numbers in
// decimal take at most 35.
using VersionText = FixedText<50>;

struct SystemSnapshot {
    ProductName osName;
    VersionText osVersion;
    std::uint32_t uiLanguage = 0;
};

// Sets version to "major.minor.build" and, when the product table knows the
// running version, name to the product's name; otherwise name stays as it is.
void readOsIdentity(ProductName& name, VersionText& version);

// A copy of the process-wide snapshot, gathered on the first call.
SystemSnapshot takeSystemSnapshot();

}  // namespace sysfacts
