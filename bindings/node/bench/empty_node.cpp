// The floor of the Node benchmarks: an addon built and loaded exactly as
// sysfacts.node, without the library, whose one function returns a
// constant text as long as a typical osDetail answer.
#include "node_api_table.h"

namespace {

const char16_t kConstant[] = u"Microsoft Windows 10 (10.0.19045)";

napi_value constant(napi_env env, napi_callback_info) noexcept {
    napi_value result = nullptr;
    if (sysfacts::node::api.napi_create_string_utf16(env, kConstant, sizeof kConstant / sizeof kConstant[0] - 1,
                                                     &result) != napi_ok)
        return nullptr;
    return result;
}

napi_value start(napi_env env, napi_value exports) noexcept {
    napi_value function = nullptr;
    if (sysfacts::node::api.napi_create_function(env, "constant", NAPI_AUTO_LENGTH, constant, nullptr, &function) !=
            napi_ok ||
        sysfacts::node::api.napi_set_named_property(env, exports, "constant", function) != napi_ok)
        return nullptr;
    return exports;
}

}  // namespace

SYSFACTS_NODE_MODULE(start)
