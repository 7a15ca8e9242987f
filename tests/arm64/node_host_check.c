/* sysfacts.node in a host that exports the Node-API functions it calls, as
 * node.exe does, each a small fake here: the addon finds them in this
 * program while it attaches (its DllMain, which the ARM64 entry point must
 * call), registers NAME() and quoted.NAME() for each export, and each gives
 * sysfacts.dll's answer in this same process, without and with its quotes.
 * Loaded twice, with FreeLibrary between.
 *   node_host_check Z:PATH-TO-sysfacts.node   (sysfacts.dll beside this program) */
#include "harness.h"

/* The fakes' values: an object's properties or a string's units. */
enum { kValues = 64, kProperties = 32 };
typedef struct Value Value;
typedef void* (*Callback)(void* env, void* info);
struct Value {
    int isObject;
    Callback callback; /* a function's */
    const char* propertyNames[kProperties];
    Value* propertyValues[kProperties];
    int propertyCount;
    wchar_t units[kTextUnits];
    int unitCount;
};
static Value values[kValues];
static int valueCount;
static int thrownErrors;
static char lastCode[64], lastMessage[192];
static int fakeEnv;

static Value* newValue(void) {
    if (valueCount == kValues) return NULL;
    Value* value = &values[valueCount++];
    value->isObject = 0;
    value->callback = NULL;
    value->propertyCount = 0;
    value->unitCount = 0;
    return value;
}

static Value* property(const Value* object, const char* name) {
    for (int i = 0; object != NULL && i < object->propertyCount; ++i)
        if (lstrcmpA(object->propertyNames[i], name) == 0) return object->propertyValues[i];
    return NULL;
}

/* napi_status is 0 (napi_ok) or 1 (napi_invalid_arg) here. */
__declspec(dllexport) int napi_create_function(void* env, const char* name, size_t length, Callback callback,
                                               void* data, Value** result) {
    (void)name, (void)length, (void)data;
    Value* value = env == &fakeEnv ? newValue() : NULL;
    if (value == NULL) return 1;
    value->callback = callback;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_create_object(void* env, Value** result) {
    Value* value = env == &fakeEnv ? newValue() : NULL;
    if (value == NULL) return 1;
    value->isObject = 1;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_create_string_utf16(void* env, const wchar_t* text, size_t length, Value** result) {
    Value* value = env == &fakeEnv && length < kTextUnits ? newValue() : NULL;
    if (value == NULL) return 1;
    for (size_t i = 0; i < length; ++i) value->units[i] = text[i];
    value->units[length] = L'\0';
    value->unitCount = (int)length;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_create_string_utf8(void* env, const char* text, size_t length, Value** result) {
    Value* value = env == &fakeEnv ? newValue() : NULL;
    if (value == NULL) return 1;
    int count = 0;
    for (; text[count] != '\0' && (size_t)count != length && count < kTextUnits - 1; ++count)
        value->units[count] = (wchar_t)(unsigned char)text[count];
    value->units[count] = L'\0';
    value->unitCount = count;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_set_named_property(void* env, Value* object, const char* name, Value* value) {
    if (env != &fakeEnv || object == NULL || !object->isObject || object->propertyCount == kProperties) return 1;
    object->propertyNames[object->propertyCount] = name;
    object->propertyValues[object->propertyCount++] = value;
    return 0;
}

__declspec(dllexport) int napi_throw_error(void* env, const char* code, const char* message) {
    (void)env;
    ++thrownErrors;
    lstrcpynA(lastCode, code != NULL ? code : "(no code)", sizeof lastCode);
    lstrcpynA(lastMessage, message != NULL ? message : "", sizeof lastMessage);
    return 0;
}

typedef void*(__cdecl* Register)(void*, void*);

static void checkLoad(const wchar_t* path, HMODULE dll, int round) {
    setContext("sysfacts.node in a Node-API host, load %d", round);
    valueCount = 0;
    thrownErrors = 0;
    HMODULE addon = LoadLibraryW(path);
    if (!ok(addon != NULL, "LoadLibraryW failed: error %u", (unsigned)GetLastError())) return;
    const Register start = (Register)(void*)GetProcAddress(addon, "napi_register_module_v1");
    Value* exports = NULL;
    napi_create_object(&fakeEnv, &exports);
    Value* registered = start != NULL ? (Value*)start(&fakeEnv, exports) : NULL;
    ok(registered == exports, "napi_register_module_v1 did not answer its exports object (errors thrown: %d, %s %s)",
       thrownErrors, lastCode, lastMessage);
    const Value* quoted = property(registered, "quoted");
    ok(registered == NULL || (quoted != NULL && quoted->isObject), "no object quoted");
    const Value* version = property(registered, "version");
    ok(registered == NULL || (version != NULL && version->unitCount > 0), "no version text");
    for (int i = 0; registered != NULL && i < kExportCount; ++i) {
        const char* name = kExports[i].name;
        setContext("sysfacts.node in a Node-API host, load %d, export %s", round, name);
        static wchar_t expected[kTextUnits];
        const Export function = resolveExport(dll, name);
        const int length = function != NULL ? function(expected, kTextUnits) : -1;
        if (!ok(length >= 2 && length < kTextUnits, "sysfacts.dll answered length %d", length)) continue;
        for (int form = 0; form < 2; ++form) {
            const Value* callable = property(form == 0 ? registered : quoted, name);
            if (!ok(callable != NULL && callable->callback != NULL, "%s%s is no function", form ? "quoted." : "", name))
                continue;
            const Value* text = (const Value*)callable->callback(&fakeEnv, NULL);
            const wchar_t* want = form == 0 ? expected + 1 : expected;
            const int wantUnits = form == 0 ? length - 2 : length;
            /* Static: a large frame would need a stack probe, which no runtime here has. */
            static char got[1000], wanted[1000];
            static wchar_t wantText[kTextUnits];
            lstrcpynW(wantText, want, wantUnits + 1);
            ok(text != NULL && text->unitCount == wantUnits && textEqual(text->units, wantText),
               "%s%s() gave \"%s\" (%d units), sysfacts.dll \"%s\" (%d)", form ? "quoted." : "", name,
               text != NULL ? utf8(text->units, got) : "(null)", text != NULL ? text->unitCount : -1,
               utf8(wantText, wanted), wantUnits);
        }
    }
    setContext("sysfacts.node in a Node-API host, load %d", round);
    ok(thrownErrors == 0, "%d errors thrown, the last %s %s", thrownErrors, lastCode, lastMessage);
    ok(FreeLibrary(addon) != 0, "FreeLibrary failed: error %u", (unsigned)GetLastError());
    ok(GetModuleHandleW(path) == NULL, "still loaded after FreeLibrary");
}

int checkMain(int argc, wchar_t** argv) {
    if (argc != 2) {
        say("usage: node-host-check Z:PATH-TO-sysfacts.node\n");
        return 2;
    }
    HMODULE dll = loadSysfacts();
    for (int round = 1; round <= 2; ++round) checkLoad(argv[1], dll, round);
    return finish();
}
