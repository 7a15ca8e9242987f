// The survey's answer worked out the plain way, from the fake machine's
// keys rather than through the library: every entry of both views, its
// "ParentKeyName" read first, then its "DisplayName", each surviving name
// into an ordered set, and the set's watched names lowered into a report.
// The library must give the same report with fewer registry calls.
#pragma once

#include "exports/texts.h"
#include "platform/fake_platform.h"
#include "software/uninstall_scan.h"
#include "software/watched_report.h"

#include <cwchar>
#include <optional>
#include <set>
#include <string>

namespace sysfacts::model {

// What reading a value hands over, up to its first NUL: nothing when the
// read fails (denied, or too long for the library's offer of
// kValueOfferBytes, counted in bytes of UTF-16, as the fake answers).
inline std::optional<std::wstring> readValue(const std::optional<std::wstring>& value, const fake::State& s) {
    if (!value || s.queryValueFails) return std::nullopt;
    const std::size_t offerUnits = kValueOfferBytes / 2;
    std::wstring read = *value;
    if (s.queryValueFillsBuffer) {
        read = fake::repeated(*value, offerUnits);
    } else if (value->size() + 1 > offerUnits) {
        return std::nullopt;
    }
    return read.substr(0, read.find(L'\0'));
}

inline bool watched(const std::wstring& low) {
    if (low.find(loweredText(makerWord)) != std::wstring::npos) return true;
    for (const wchar_t* product : watchedProductNames)
        if (low.find(loweredText(product)) != std::wstring::npos) return true;
    return false;
}

// One view's names, each index from the first to the last.
inline void scanKey(const fake::State& s, const fake::UninstallKey* key, std::set<std::wstring>& names) {
    if (key == nullptr || key->openFails || key->infoFails) return;
    for (std::size_t index = 0; index < key->entries.size(); ++index) {
        if (key->enumFailsAt.count(static_cast<std::uint32_t>(index)) != 0) continue;
        const std::wstring& full = key->entries[index].name;
        // RegEnumKeyExW into a zeroed buffer of 512 units: a name that does
        // not fit with its NUL fails; one filling the buffer (the fake's
        // switch) names a key only if its last unit is a NUL.
        std::wstring buffer;
        if (s.enumFillsName) {
            buffer = fake::repeated(full, kScanBufferUnits);
        } else if (full.size() + 1 > kScanBufferUnits) {
            continue;
        } else {
            buffer = full + std::wstring(kScanBufferUnits - full.size(), L'\0');
        }
        if (buffer[kScanBufferUnits - 1] != L'\0') continue;
        const std::wstring name = buffer.substr(0, buffer.find(L'\0'));
        std::optional<std::wstring> parent, display;
        if (name.empty()) {
            display = key->ownDisplayName;  // "" opens the uninstall key itself
        } else {
            const fake::RegEntry* entry = nullptr;
            for (const fake::RegEntry& e : key->entries)
                if (e.name == name) {
                    entry = &e;
                    break;
                }
            if (entry == nullptr || entry->openFails) continue;
            parent = entry->parentKeyName;
            display = entry->displayName;
        }
        const std::optional<std::wstring> readParent = readValue(parent, s);
        if (readParent && !readParent->empty()) continue;
        const std::optional<std::wstring> readName = readValue(display, s);
        if (!readName || readName->empty() || readName->find(L"Microsoft") != std::wstring::npos) continue;
        names.insert(*readName);
    }
}

inline const fake::UninstallKey* keyAt(const std::map<std::wstring, fake::UninstallKey>& view,
                                       const wchar_t* path) {
    const auto found = view.find(path);
    return found == view.end() ? nullptr : &found->second;
}

// The report of the machine as the fake holds it now. Texts of code units
// below 0x10000, so std::wstring's order is the unsigned order of UTF-16.
inline std::wstring report(const fake::State& s) {
    std::set<std::wstring> names;
    const bool wow64 = s.wow64 && !s.isWow64ProcessMissing;
    scanKey(s, keyAt(s.keysWithoutWow64_64Key, kUninstallPath), names);
    scanKey(s, wow64 ? keyAt(s.keysWithWow64_64Key, kUninstallPath)
                     : keyAt(s.keysWithoutWow64_64Key, kWow6432NodeUninstallPath),
            names);
    std::wstring text;
    for (const std::wstring& name : names) {
        const std::wstring low = loweredText(name);
        if (watched(low)) text += low + L", ";
    }
    return text;
}

}  // namespace sysfacts::model
