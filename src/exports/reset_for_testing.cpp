#include "exports/reset_for_testing.h"

namespace sysfacts {

void resetForTesting() noexcept {
    // The reverse of the order in which the exports create their state.
    resetSurveyForTesting();
    resetRegionForTesting();
    resetOsInfoForTesting();
}

}  // namespace sysfacts
