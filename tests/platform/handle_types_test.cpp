// The platform's handle types are distinct: a registry key cannot be passed
// where a device context is expected, nor the other way round (checked when
// this file compiles); and the one owner all handle kinds share releases
// each handle once.
#include "platform/platform.h"

#include <cstdint>
#include <type_traits>

namespace sysfacts::platform {

static_assert(!std::is_convertible_v<RegKey, DeviceContext>);
static_assert(!std::is_convertible_v<DeviceContext, RegKey>);
static_assert(!std::is_convertible_v<void*, RegKey>, "no raw pointer passes for a key");
static_assert(!std::is_convertible_v<void*, DeviceContext>, "no raw pointer passes for a context");

}  // namespace sysfacts::platform

// ---- one owner for every handle kind -------------------------------------

#include <gtest/gtest.h>

#include <vector>

namespace sysfacts::platform {
namespace {

struct ThingTag;
using Thing = ThingTag*;
std::vector<Thing>& released() {
    static std::vector<Thing> log;
    return log;
}
void releaseThing(Thing thing) noexcept { released().push_back(thing); }
using UniqueThing = UniqueHandle<Thing, releaseThing>;

Thing thing(std::uintptr_t n) { return reinterpret_cast<Thing>(n); }

TEST(UniqueHandle, ReleasesWhatItHoldsOnceAtTheEndOfItsScope) {
    released().clear();
    {
        const UniqueThing held(thing(1));
        EXPECT_TRUE(held);
        EXPECT_EQ(held.get(), thing(1));
        EXPECT_TRUE(released().empty());
    }
    EXPECT_EQ(released(), std::vector<Thing>{thing(1)});
}

TEST(UniqueHandle, NeverReleasesANullHandle) {
    released().clear();
    {
        UniqueThing empty;
        EXPECT_FALSE(empty);
        *empty.receive() = nullptr;  // a call that failed and wrote null
        empty.reset();
    }
    EXPECT_TRUE(released().empty());
}

TEST(UniqueHandle, ReleasesTheOldHandleBeforeReceivingOrHoldingANewOne) {
    released().clear();
    {
        UniqueThing held(thing(1));
        *held.receive() = thing(2);
        EXPECT_EQ(released(), std::vector<Thing>{thing(1)});
        held.reset(thing(3));
        EXPECT_EQ(released(), (std::vector<Thing>{thing(1), thing(2)}));
    }
    EXPECT_EQ(released(), (std::vector<Thing>{thing(1), thing(2), thing(3)}));
}

static_assert(!std::is_copy_constructible_v<UniqueThing>, "a handle has one owner");
static_assert(!std::is_copy_assignable_v<UniqueThing>, "a handle has one owner");

}  // namespace
}  // namespace sysfacts::platform
