#include "osinfo/osinfo.h"

#include "exports/cached_text.h"
#include "osinfo/product_table.h"
#include "platform/platform.h"
#include "sysfacts.h"

#if defined(SYSFACTS_TESTING)
#include "exports/reset_for_testing.h"
#endif

namespace sysfacts {
namespace {

static_assert(longestProductName() < ProductName::capacity(), "the snapshot holds every name");

// Null when the table has no row for this version.
const wchar_t* runningProductName(const platform::VersionInfo& v) {
    return productName(productRowFor(
        v.major, v.minor, v.productType, [] { return platform::processorArchitecture(); },
        [] { return platform::getSystemMetrics(platform::kSmServerR2); }));
}

// Name (45 units at most), " (", version (35), ")" and the quotes.
using DetailText = FixedText<96>;
// "65535" and the quotes.
using LanguageText = FixedText<16>;

Composed osDetailValue(DetailText& text, const platform::Progress&) {
    const SystemSnapshot snapshot = takeSystemSnapshot();
    return lastingIf(text.append(snapshot.osName.view()) && text.append(L" (") &&
                     text.append(snapshot.osVersion.view()) && text.append(L')'));
}

Composed osLanguageValue(LanguageText& text, const platform::Progress&) {
    return lastingIf(appendDecimal(text, takeSystemSnapshot().uiLanguage));
}

// Process-wide state, constant-initialised.
platform::OnceSlot<SystemSnapshot> snapshot;
CachedText<DetailText> detailText;
CachedText<LanguageText> languageText;

}  // namespace

void readOsIdentity(ProductName& name, VersionText& version) {
    platform::VersionInfo v = platform::getVersionEx();
    // GetVersionExW reports at most 6.2 to programs without a manifest that
    // names newer systems; ntdll always tells the truth.
    std::uint32_t major = 0, minor = 0, build = 0;
    if (platform::rtlGetNtVersionNumbers(major, minor, build)) {
        v.major = major;
        v.minor = minor;
        v.build = build & 0xFFFF;  // the upper bits flag checked/free builds
    }
    // "%d.%d.%d": the numbers as signed decimals; always fits in the 50 units.
    VersionText text;
    if (appendDecimal(text, static_cast<std::int32_t>(v.major)) && text.append(L'.') &&
        appendDecimal(text, static_cast<std::int32_t>(v.minor)) && text.append(L'.') &&
        appendDecimal(text, static_cast<std::int32_t>(v.build)))
        version = text;
    else
        version.clear();
    if (const wchar_t* product = runningProductName(v)) name.assign(product);
}

SystemSnapshot takeSystemSnapshot() {
    if (const SystemSnapshot* kept = platform::publishedValue(snapshot)) return *kept;
    // Racing first callers wait for the one that gathers it, but only while
    // that one gets on: the ntdll version and the product table's calls wait
    // for the loader lock, which a caller in another DLL's DllMain holds
    // while it may be waiting for this very snapshot (platform/once.h).
    platform::FirstCall<SystemSnapshot> first(snapshot);
    if (const SystemSnapshot* kept = first.published()) return *kept;
    SystemSnapshot gathered;
    readOsIdentity(gathered.osName, gathered.osVersion);
    gathered.uiLanguage = platform::getSystemDefaultUILanguage();
    return first.keep(gathered);
}

#if defined(SYSFACTS_TESTING)
void resetOsInfoForTesting() noexcept {
    resetCachedText(languageText);
    resetCachedText(detailText);
    platform::resetSlot(snapshot);
    snapshot.value = SystemSnapshot{};
}
#endif

}  // namespace sysfacts

int SYSFACTS_CALL osDetail(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::detailText, sysfacts::osDetailValue, buffer, capacity);
}

int SYSFACTS_CALL osLanguage(wchar_t* buffer, int capacity) noexcept {
    return sysfacts::copyCachedText(sysfacts::languageText, sysfacts::osLanguageValue, buffer,
                                    capacity);
}
