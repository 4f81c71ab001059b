// A stand-in for libcurl.so.4, for the tests: every call goes to the real library, except that
// curl_easy_setopt refuses the option whose number is in SNIPDOCK_TEST_REFUSED_OPTION, as an
// older libcurl or one built without a feature does. The program finds it through
// LD_LIBRARY_PATH, the way it would find any other libcurl.
#include <curl/curl.h>

#include <cstdarg>
#include <cstdlib>
#include <dlfcn.h>

namespace {

void* realLibrary() {
    static void* const library = dlopen(SNIPDOCK_REAL_LIBCURL, RTLD_NOW | RTLD_LOCAL);
    return library;
}

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(dlsym(realLibrary(), name));
}

} // namespace

extern "C" {

CURLcode curl_global_init(long flags) {
    return real<CURLcode (*)(long)>("curl_global_init")(flags);
}

CURL* curl_easy_init() {
    return real<CURL* (*)()>("curl_easy_init")();
}

void curl_easy_cleanup(CURL* handle) {
    real<void (*)(CURL*)>("curl_easy_cleanup")(handle);
}

CURLcode curl_easy_perform(CURL* handle) {
    return real<CURLcode (*)(CURL*)>("curl_easy_perform")(handle);
}

// Every option value (a long, a pointer, a curl_off_t) travels as one 64-bit argument.
CURLcode curl_easy_setopt(CURL* handle, CURLoption option, ...) {
    va_list arguments;
    // libcurl's header declares the option an enum, so this signature has to be libcurl's own (which reads its
    // options so too); an enum before the ellipsis is passed as an int on every ABI Debian builds. clang's
    // -Wvarargs (a compiler warning, an error under -Werror, so no NOLINT reaches it) is answered here.
#ifdef __clang__
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wvarargs"
#endif
    va_start(arguments, option);
#ifdef __clang__
#pragma clang diagnostic pop
#endif
    void* const value = va_arg(arguments, void*);
    va_end(arguments);
    const char* refused = std::getenv("SNIPDOCK_TEST_REFUSED_OPTION");
    if (refused && std::atoi(refused) == int(option))
        return CURLE_UNKNOWN_OPTION;
    return real<CURLcode (*)(CURL*, CURLoption, ...)>("curl_easy_setopt")(handle, option, value);
}

} // extern "C"
