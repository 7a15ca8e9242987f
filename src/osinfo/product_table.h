// The product names osDetail gives, by major and minor version, product
// type, and for 5.2 the processor architecture and SM_SERVERR2. Header-only
// and free of Windows: the library names the running system with it, and
// the probe names the row it chose.
#pragma once

#include "platform/platform.h"

#include <cstddef>
#include <cstdint>

namespace sysfacts {

// Every row of the table, in its order; the No... rows give no name.
enum class ProductRow : std::uint8_t {
    Windows2000,     // 5.0
    WindowsXp,       // 5.1
    WindowsXpX64,    // 5.2, workstation, AMD64
    Server2003,      // 5.2, otherwise, SM_SERVERR2 0
    Server2003R2,    // 5.2, otherwise, SM_SERVERR2 nonzero
    NoName5,         // 5.3 and above
    Vista,           // 6.0 workstation
    Server2008,      // 6.0 server
    Windows7,        // 6.1 workstation
    Server2008R2,    // 6.1 server
    Windows8,        // 6.2 workstation
    Server2012,      // 6.2 server
    Windows81,       // 6.3 workstation
    Server2012R2,    // 6.3 server
    NoName6,         // 6.4 and above
    NoNameMajor0,    // 0.x
    Windows10,       // any other major version, minor 0, workstation
    Server2016,      // any other major version, minor 0, server
    NoNameOther,     // any other major version, minor not 0
};
inline constexpr int kProductRowCount = static_cast<int>(ProductRow::NoNameOther) + 1;

// The row for these numbers. The last rows test only that the major version
// is neither 0, 5 nor 6, so 1.0 to 4.0 and 7.0 and above are named like
// 10.0, and Windows 11, which reports 10.0 too, reads "Windows 10".
// architecture() (GetSystemInfo's wProcessorArchitecture, as the calling
// process sees it) and serverR2() (GetSystemMetrics(SM_SERVERR2)) are asked
// for on 5.2 alone.
template <typename Architecture, typename ServerR2>
constexpr ProductRow productRowFor(std::uint32_t major, std::uint32_t minor, std::uint8_t productType,
                                   Architecture&& architecture, ServerR2&& serverR2) {
    // A domain controller (2) and a server (3) take the server rows.
    const bool workstation = productType == platform::kVerNtWorkstation;
    switch (major) {
    case 0:
        return ProductRow::NoNameMajor0;
    case 5:
        switch (minor) {
        case 0: return ProductRow::Windows2000;
        case 1: return ProductRow::WindowsXp;
        case 2:
            // A 32-bit process under WOW64 is told x86, so on 64-bit XP it
            // reads "Server 2003" as the table's condition says.
            if (workstation && architecture() == platform::kProcessorArchitectureAmd64) return ProductRow::WindowsXpX64;
            return serverR2() != 0 ? ProductRow::Server2003R2 : ProductRow::Server2003;
        default: return ProductRow::NoName5;
        }
    case 6:
        switch (minor) {
        case 0: return workstation ? ProductRow::Vista : ProductRow::Server2008;
        case 1: return workstation ? ProductRow::Windows7 : ProductRow::Server2008R2;
        case 2: return workstation ? ProductRow::Windows8 : ProductRow::Server2012;
        case 3: return workstation ? ProductRow::Windows81 : ProductRow::Server2012R2;
        default: return ProductRow::NoName6;
        }
    default:
        if (minor != 0) return ProductRow::NoNameOther;
        return workstation ? ProductRow::Windows10 : ProductRow::Server2016;
    }
}

// The row's product name; null for the rows that give none.
constexpr const wchar_t* productName(ProductRow row) {
    switch (row) {
    case ProductRow::Windows2000: return L"Microsoft Windows 2000";
    case ProductRow::WindowsXp: return L"Microsoft Windows XP";
    case ProductRow::WindowsXpX64: return L"Microsoft Windows XP Professional x64 Edition";
    case ProductRow::Server2003: return L"Microsoft Windows Server 2003";
    case ProductRow::Server2003R2: return L"Microsoft Windows Server 2003 R2";
    case ProductRow::Vista: return L"Microsoft Windows Vista";
    case ProductRow::Server2008: return L"Microsoft Windows Server 2008";
    case ProductRow::Windows7: return L"Microsoft Windows 7";
    case ProductRow::Server2008R2: return L"Microsoft Windows Server 2008 R2";
    case ProductRow::Windows8: return L"Microsoft Windows 8";
    case ProductRow::Server2012: return L"Microsoft Windows Server 2012";
    case ProductRow::Windows81: return L"Microsoft Windows 8.1";
    case ProductRow::Server2012R2: return L"Microsoft Windows Server 2012 R2";
    case ProductRow::Windows10: return L"Microsoft Windows 10";
    case ProductRow::Server2016: return L"Microsoft Windows Server 2016";
    case ProductRow::NoName5:
    case ProductRow::NoName6:
    case ProductRow::NoNameMajor0:
    case ProductRow::NoNameOther: break;
    }
    return nullptr;
}

// The longest name, for the room the snapshot keeps for it.
constexpr std::size_t longestProductName() {
    std::size_t longest = 0;
    for (int row = 0; row < kProductRowCount; ++row) {
        const wchar_t* name = productName(static_cast<ProductRow>(row));
        std::size_t length = 0;
        while (name != nullptr && name[length] != L'\0') ++length;
        if (length > longest) longest = length;
    }
    return longest;
}

}  // namespace sysfacts
