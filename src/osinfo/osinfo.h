// Which Windows runs, and its default UI language.
#pragma once

#include <cstdint>
#include <string>

namespace sysfacts {

struct SystemSnapshot {
    std::wstring osName;
    std::wstring osVersion;
    std::uint32_t uiLanguage = 0;
};

// Sets version to "major.minor.build" and, when the product table knows the
// running version, name to the product's name; otherwise name stays as it is.
void readOsIdentity(std::wstring& name, std::wstring& version);

// A copy of the process-wide snapshot, gathered on the first call.
SystemSnapshot takeSystemSnapshot();

}  // namespace sysfacts
