/* sysfacts.node in a host that exports the Node-API functions it calls, as
 * node.exe does, each a small fake here: the addon finds them in this
 * program while it attaches (its DllMain, which the ARM64 entry point must
 * call), registers NAME() and quoted.NAME() for each export, and each gives
 * sysfacts.dll's answer in this same process, without and with its quotes;
 * getInstallSoftAsync() and allAsync() give it through a Promise (the
 * fakes run the work at once). Registered, the addon stays loaded after
 * FreeLibrary (pinned); loaded and registered again, the same.
 *   node_host_check Z:PATH-TO-sysfacts.node   (sysfacts.dll beside this program) */
#include "harness.h"

/* The fakes' values: an object's properties or a string's units. */
enum { kValues = 96, kProperties = 32 };
typedef struct Value Value;
typedef void* (*Callback)(void* env, void* info);
/* One struct stands for every kind of value: a set callback makes it a function, isObject marks an
   object, a Promise or an error, and otherwise the units hold a string. */
struct Value {
    int isObject;
    Callback callback; /* a function's */
    const char* propertyNames[kProperties];
    Value* propertyValues[kProperties];
    int propertyCount;
    wchar_t units[kTextUnits];
    int unitCount;
    Value* settled; /* a Promise's value, once resolved or rejected */
    int rejected;
};
/* Slots are handed out in order and none is given back singly. checkLoad empties the whole pool by
   setting valueCount to 0, so a Value pointer holds good for one round only. */
static Value values[kValues];
static int valueCount;
static int thrownErrors;
static char lastCode[64], lastMessage[192];
static int fakeEnv;

/* Slots are used again in the second round, so the fields that tell a value's kind and length are
   cleared here. The arrays keep their old contents, which the counts of 0 mark as unused. Gives
   NULL once all 96 slots are taken. */
static Value* newValue(void) {
    if (valueCount == kValues) return NULL;
    Value* value = &values[valueCount++];
    value->isObject = 0;
    value->callback = NULL;
    value->propertyCount = 0;
    value->unitCount = 0;
    value->settled = NULL;
    value->rejected = 0;
    return value;
}

/* A NULL object simply has no properties, so a lookup on a registration or Promise that failed
   gives NULL and the caller needs no test of its own. */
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
    /* The length must leave a unit for the NUL, hence < and not <=. NAPI_AUTO_LENGTH, the largest
       size_t, is refused too, and a refused call takes no slot. */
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
    /* Stops at the NUL, at length or before the buffer's last unit, whichever comes first. With
       NAPI_AUTO_LENGTH, the largest size_t, count never equals length and the NUL ends the copy. A
       longer text is cut, not refused. */
    for (; text[count] != '\0' && (size_t)count != length && count < kTextUnits - 1; ++count)
        value->units[count] = (wchar_t)(unsigned char)text[count];
    value->units[count] = L'\0';
    value->unitCount = count;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_set_named_property(void* env, Value* object, const char* name, Value* value) {
    if (env != &fakeEnv || object == NULL || !object->isObject || object->propertyCount == kProperties) return 1;
    /* The name is kept as a pointer, not copied, so the caller's text must stay in place as long
       as property() may search this object. */
    object->propertyNames[object->propertyCount] = name;
    object->propertyValues[object->propertyCount++] = value;
    return 0;
}

__declspec(dllexport) int napi_throw_error(void* env, const char* code, const char* message) {
    (void)env;
    /* Nothing is thrown: the call is only counted and its texts kept, cut to fit if need be.
       checkLoad fails the round later when the count is not 0. */
    ++thrownErrors;
    lstrcpynA(lastCode, code != NULL ? code : "(no code)", sizeof lastCode);
    lstrcpynA(lastMessage, message != NULL ? message : "", sizeof lastMessage);
    return 0;
}

/* Promises and async work: the work runs when it is queued. */
typedef void (*Execute)(void* env, void* data);
typedef void (*Complete)(void* env, int status, void* data);
typedef struct {
    Execute execute;
    Complete complete;
    void* data;
} Work;
static Work works[4];
static int workCount;

__declspec(dllexport) int napi_create_promise(void* env, Value** deferred, Value** promise) {
    /* The deferred and the Promise are one and the same Value, so what settle() writes through the
       first is what promised() reads from the second. */
    Value* value = env == &fakeEnv ? newValue() : NULL;
    if (value == NULL) return 1;
    value->isObject = 1;
    *deferred = *promise = value;
    return 0;
}

static int settle(void* env, Value* deferred, Value* value, int rejected) {
    /* A deferred settles once: a second resolve or reject gets 1 and leaves the first outcome as
       it was. */
    if (env != &fakeEnv || deferred == NULL || deferred->settled != NULL) return 1;
    deferred->settled = value;
    deferred->rejected = rejected;
    return 0;
}

__declspec(dllexport) int napi_resolve_deferred(void* env, Value* deferred, Value* value) {
    return settle(env, deferred, value, 0);
}

__declspec(dllexport) int napi_reject_deferred(void* env, Value* deferred, Value* value) {
    return settle(env, deferred, value, 1);
}

__declspec(dllexport) int napi_create_error(void* env, Value* code, Value* message, Value** result) {
    (void)code;
    /* Making an error already counts as one thrown, so a Promise rejected with it also shows up in
       checkLoad's final count. */
    ++thrownErrors;
    Value* value = env == &fakeEnv ? newValue() : NULL;
    if (value == NULL || message == NULL) return 1;
    /* The bound includes unitCount itself, which copies the closing NUL as well: 3 units give 4
       bytes. The limit of 190 keeps the copy inside lastMessage. */
    for (int i = 0; i <= message->unitCount && i < 190; ++i) lastMessage[i] = (char)message->units[i];
    value->isObject = 1;
    *result = value;
    return 0;
}

__declspec(dllexport) int napi_create_async_work(void* env, void* resource, Value* name, Execute execute,
                                                 Complete complete, void* data, Work** result) {
    (void)resource, (void)name;
    if (env != &fakeEnv || workCount == 4) return 1;
    /* Deleting a work does not give its slot back. workCount starts from 0 again with each
       checkLoad, so one round has room for four works. */
    Work* work = &works[workCount++];
    work->execute = execute;
    work->complete = complete;
    work->data = data;
    *result = work;
    return 0;
}

__declspec(dllexport) int napi_queue_async_work(void* env, Work* work) {
    /* Both steps run on the calling thread before this returns, so a Promise settled in complete
       is already settled when the addon's function hands it back. The work is not touched after
       complete, which may delete it. */
    work->execute(env, work->data);
    work->complete(env, 0, work->data);
    return 0;
}

__declspec(dllexport) int napi_delete_async_work(void* env, Work* work) {
    (void)env;
    work->execute = NULL;
    return 0;
}

typedef void*(__cdecl* Register)(void*, void*);

/* The value a Promise from NAME() of the addon resolved to. */
static const Value* promised(const Value* registered, const char* name) {
    const Value* function = property(registered, name);
    if (!ok(function != NULL && function->callback != NULL, "%s is no function", name)) return NULL;
    const Value* promise = (const Value*)function->callback(&fakeEnv, NULL);
    ok(promise != NULL && promise->settled != NULL && !promise->rejected, "%s()'s Promise was %s", name,
       promise == NULL ? "not made" : promise->settled == NULL ? "left pending" : "rejected");
    /* A rejected Promise gives NULL, so its error object cannot be taken for an answer. A pending
       one gives NULL too, as settled is still unset. */
    return promise != NULL && !promise->rejected ? promise->settled : NULL;
}

static void checkLoad(const wchar_t* path, HMODULE dll, int round) {
    setContext("sysfacts.node in a Node-API host, load %d", round);
    /* Emptied before the addon loads, so that the second round has all slots free and counts only
       its own errors. */
    valueCount = 0;
    workCount = 0;
    thrownErrors = 0;
    HMODULE addon = LoadLibraryW(path);
    if (!ok(addon != NULL, "LoadLibraryW failed: error %u", (unsigned)GetLastError())) return;
    const Register start = (Register)(void*)GetProcAddress(addon, "napi_register_module_v1");
    Value* exports = NULL;
    /* This takes the first slot of the emptied pool, so it cannot fail and exports is not NULL. A
       missing entry point leaves registered NULL, which differs from exports and fails the check
       below. */
    napi_create_object(&fakeEnv, &exports);
    Value* registered = start != NULL ? (Value*)start(&fakeEnv, exports) : NULL;
    ok(registered == exports, "napi_register_module_v1 did not answer its exports object (errors thrown: %d, %s %s)",
       thrownErrors, lastCode, lastMessage);
    const Value* quoted = property(registered, "quoted");
    ok(registered == NULL || (quoted != NULL && quoted->isObject), "no object quoted");
    const Value* version = property(registered, "version");
    ok(registered == NULL || (version != NULL && version->unitCount > 0), "no version text");
    const Value* survey = registered != NULL ? promised(registered, "getInstallSoftAsync") : NULL;
    const Value* facts = registered != NULL ? promised(registered, "allAsync") : NULL;
    for (int i = 0; registered != NULL && i < kExportCount; ++i) {
        const char* name = kExports[i].name;
        setContext("sysfacts.node in a Node-API host, load %d, export %s", round, name);
        static wchar_t expected[kTextUnits];
        const Export function = resolveExport(dll, name);
        /* An export that was not found gets -1, so the range check below reports it. The shortest
           answer that passes is 2 units, the quotes alone. */
        const int length = function != NULL ? function(expected, kTextUnits) : -1;
        if (!ok(length >= 2 && length < kTextUnits, "sysfacts.dll answered length %d", length)) continue;
        /* Form 0 is the plain function, form 1 the one under quoted. If sysfacts.dll answers "ab"
           with its quotes, length is 4: form 0 wants the 2 units from expected + 1, form 1 all 4
           from the start. */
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
            /* lstrcpynW's count includes the NUL, hence the + 1. For form 0 this also cuts off the
               closing quote, which still follows in expected. */
            lstrcpynW(wantText, want, wantUnits + 1);
            ok(text != NULL && text->unitCount == wantUnits && textEqual(text->units, wantText),
               "%s%s() gave \"%s\" (%d units), sysfacts.dll \"%s\" (%d)", form ? "quoted." : "", name,
               text != NULL ? utf8(text->units, got) : "(null)", text != NULL ? text->unitCount : -1,
               utf8(wantText, wanted), wantUnits);
        }
        /* The Promises' answers: getInstallSoftAsync()'s, and allAsync()'s for every export. */
        static wchar_t bare[kTextUnits];
        /* Copies length - 2 units and a NUL: a length of 4 gives 2 units, and a length of 2 leaves
           an empty text. */
        lstrcpynW(bare, expected + 1, length - 1);
        const Value* viaAll = property(facts, name);
        ok(viaAll != NULL && viaAll->unitCount == length - 2 && textEqual(viaAll->units, bare),
           "allAsync().%s is not sysfacts.dll's answer", name);
        if (lstrcmpA(name, "getInstallSoft") == 0)
            ok(survey != NULL && survey->unitCount == length - 2 && textEqual(survey->units, bare),
               "getInstallSoftAsync() is not sysfacts.dll's answer");
    }
    setContext("sysfacts.node in a Node-API host, load %d", round);
    ok(thrownErrors == 0, "%d errors thrown, the last %s %s", thrownErrors, lastCode, lastMessage);
    ok(FreeLibrary(addon) != 0, "FreeLibrary failed: error %u", (unsigned)GetLastError());
    /* Registered in a Node-API host, it stays for the process's life. */
    ok(GetModuleHandleW(path) != NULL, "unloaded by FreeLibrary: its registration did not pin it");
}

int checkMain(int argc, wchar_t** argv) {
    if (argc != 2) {
        say("usage: node-host-check Z:PATH-TO-sysfacts.node\n");
        return 2;
    }
    HMODULE dll = loadSysfacts();
    /* The second round meets an addon that the first has pinned, so LoadLibraryW gives the module
       already loaded and its registration runs once more. */
    for (int round = 1; round <= 2; ++round) checkLoad(argv[1], dll, round);
    return finish();
}
