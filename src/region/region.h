// The machine's time zone and the country of the user's locale.
#pragma once

#include "platform/platform.h"

#include <string>

namespace sysfacts {

struct RegionSnapshot {
    std::wstring country;
    std::wstring timeZone;
};

// "GMT", the sign and hh:mm of the standard offset, then the standard name in
// parentheses: "GMT+08:00(China Standard Time)". An offset of zero is "-".
std::wstring timeZoneText(const platform::TimeZoneInfo& zone);

// A copy of the process-wide record, gathered again whenever its country is
// still empty.
RegionSnapshot takeRegionSnapshot();

}  // namespace sysfacts
