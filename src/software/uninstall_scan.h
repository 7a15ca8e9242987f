// Display names of the programs installed for the machine, from the
// uninstall keys of both registry views.
#pragma once

#include <cstdint>
#include <set>
#include <string>

namespace sysfacts {

// Ordered by UTF-16 code units as unsigned numbers, a prefix first,
// case-sensitive: "Syncios" sorts before "iTunes". (On the native build's
// 32-bit wchar_t, code units 0 to 0xFFFF compare the same way.)
using DisplayNameSet = std::set<std::wstring>;

// Adds the display names of the sub-keys of HKEY_LOCAL_MACHINE\path, opened
// with access, leaving out entries with a "ParentKeyName", entries without a
// "DisplayName" and names that contain "Microsoft".
void scanUninstallKey(const wchar_t* path, std::uint32_t access, DisplayNameSet& set);

// Both views: the process's own, then the other one.
DisplayNameSet collectInstalledNames();

}  // namespace sysfacts
