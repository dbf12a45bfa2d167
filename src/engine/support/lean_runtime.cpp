// The engine's C++ runtime support, small on purpose: every setup carries the engine, so the
// standard library's exception machinery (with its unwinder and texts) is left out. The engine
// is compiled without exceptions; allocation goes straight to the process heap, and the few
// places where the standard library would throw end the process with the failed function named,
// as every refused allocation does.
#include <windows.h>

#include <cstddef>
#include <cstdarg>
#include <cstdio>
#include <new>

#include "base/msgbox.h"

void* operator new(std::size_t n) {
    void* p = HeapAlloc(GetProcessHeap(), 0, n ? n : 1);
    if (!p) FatalError("HeapAlloc");
    return p;
}
void* operator new[](std::size_t n) { return operator new(n); }
void* operator new(std::size_t n, const std::nothrow_t&) noexcept { return HeapAlloc(GetProcessHeap(), 0, n ? n : 1); }
void operator delete(void* p) noexcept {
    if (p) HeapFree(GetProcessHeap(), 0, p);
}
void operator delete[](void* p) noexcept { operator delete(p); }
void operator delete(void* p, std::size_t) noexcept { operator delete(p); }
void operator delete[](void* p, std::size_t) noexcept { operator delete(p); }

namespace std {
[[noreturn]] void __throw_bad_alloc() { FatalError("HeapAlloc"); }
[[noreturn]] void __throw_bad_array_new_length() { FatalError("HeapAlloc"); }
[[noreturn]] void __throw_length_error(const char*) { FatalError("length"); }
[[noreturn]] void __throw_logic_error(const char*) { FatalError("logic"); }
[[noreturn]] void __throw_out_of_range(const char*) { FatalError("range"); }
[[noreturn]] void __throw_out_of_range_fmt(const char*, ...) { FatalError("range"); }
[[noreturn]] void __throw_invalid_argument(const char*) { FatalError("argument"); }
[[noreturn]] void __throw_system_error(int) { FatalError("system"); }
[[noreturn]] void __throw_bad_function_call() { FatalError("function"); }
}  // namespace std

// The C library's own formatting: the texts the engine formats are plain ("%s", "%i"), and
// the system's printf spares every setup a second formatter.
extern "C" int __cdecl SystemVsnprintf(char*, std::size_t, const char*, va_list) __asm__("__vsnprintf");
extern "C" int __cdecl SystemVfprintf(FILE*, const char*, va_list) __asm__("_vfprintf");

extern "C" int __cdecl __mingw_vsnprintf(char* buffer, std::size_t n, const char* format, va_list ap) {
    int r = SystemVsnprintf(buffer, n, format, ap);
    if (n && (r < 0 || std::size_t(r) >= n)) buffer[n - 1] = '\0';
    return r;
}
extern "C" int __cdecl __mingw_vfprintf(FILE* file, const char* format, va_list ap) {
    return SystemVfprintf(file, format, ap);
}
