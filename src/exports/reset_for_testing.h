// One door back to a freshly loaded library, for the native tests: every
// process-wide state (the kept texts, the system and region snapshots) is
// made "not yet computed" again. Compiled into the native test build only;
// the DLL carries none of it.
#pragma once

#if !defined(SYSFACTS_TESTING)
#error "reset_for_testing.h belongs to the native test build"
#endif

namespace sysfacts {

// All of the library's process-wide state.
void resetForTesting() noexcept;

// Each subsystem's share, called by resetForTesting.
void resetOsInfoForTesting() noexcept;
void resetRegionForTesting() noexcept;
void resetSurveyForTesting() noexcept;

}  // namespace sysfacts
