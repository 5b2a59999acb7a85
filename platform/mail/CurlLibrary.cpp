/*
 * Loads libcurl at run time with dlopen, fills a static CurlLibrary with the easy-interface and
 * slist functions and runs curl_global_init. curlLibrary() does this once under std::call_once and
 * caches the outcome, null included, so a failed load is not retried.
 */
#include "platform/mail/CurlLibrary.h"

#include <dlfcn.h>

#include <mutex>

namespace {

template <typename Function>
bool resolve(void* handle, const char* name, Function& function)
{
    // dlsym yields a void*, cast to the function pointer type; null means the symbol is absent.
    function = reinterpret_cast<Function>(dlsym(handle, name));
    return function != nullptr;
}

const CurlLibrary* load()
{
    // Never closed: curl's global state lives as long as the process.
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        return nullptr;
    static CurlLibrary library;
    CURLcode (*globalInit)(long) = nullptr;
    // Any missing symbol, or a failing global init below, gives null.
    if (!resolve(handle, "curl_global_init", globalInit) || !resolve(handle, "curl_easy_init", library.easyInit)
        || !resolve(handle, "curl_easy_setopt", library.easySetopt) || !resolve(handle, "curl_easy_perform", library.easyPerform)
        || !resolve(handle, "curl_easy_cleanup", library.easyCleanup)
        || !resolve(handle, "curl_slist_append", library.slistAppend)
        || !resolve(handle, "curl_slist_free_all", library.slistFreeAll))
        return nullptr;
    if (globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK)
        return nullptr;
    return &library;
}

} // namespace

const CurlLibrary* curlLibrary()
{
    static std::once_flag loaded;
    static const CurlLibrary* library = nullptr;
    std::call_once(loaded, [] { library = load(); });
    return library;
}
