// The platform's handle types are distinct: a registry key cannot be passed
// where a device context is expected, nor the other way round. Checked when
// this file compiles.
#include "platform/platform.h"

#include <type_traits>

namespace sysfacts::platform {

static_assert(!std::is_convertible_v<RegKey, DeviceContext>);
static_assert(!std::is_convertible_v<DeviceContext, RegKey>);
static_assert(!std::is_convertible_v<void*, RegKey>, "no raw pointer passes for a key");
static_assert(!std::is_convertible_v<void*, DeviceContext>, "no raw pointer passes for a context");

}  // namespace sysfacts::platform
