#pragma once

#include <dlfcn.h>

// Libraries that only some runs need (the update check's transfers, the alert sound) are opened
// when first used, so a start-up does not pay for loading and linking them.
namespace DynamicLibrary {

// The library of that name with its symbols kept to itself, or null when it cannot be opened.
inline void* open(const char* soname) {
    return dlopen(soname, RTLD_NOW | RTLD_LOCAL);
}

// Points function at the library's symbol of that name; false when there is none.
template <typename Function> bool bind(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace DynamicLibrary
