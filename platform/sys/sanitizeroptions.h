// The options of the sanitizer build (RAFORDIT_SANITIZE), carried by every
// program of it, the two programs and the test programs alike: each stops at
// its first report, leaks included, and reads the leak suppressions kept in
// the source tree (third-party libraries only). Options in the environment
// still win over these. Included by one source file of each program (the
// one holding its main); in the ordinary build it defines nothing.
#pragma once

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define RAFORDIT_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define RAFORDIT_ASAN 1
#endif

#ifdef RAFORDIT_ASAN
// Leaks are matched against the whole stack of their allocation: the quick
// unwinder stops inside the C library, where a suppression for the library
// that called it could not see its name.
extern "C" const char* __asan_default_options()
{
    return "halt_on_error=1:detect_leaks=1:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_options()
{
    return "suppressions=" RAFORDIT_SOURCE_DIR "/tests/lsan.supp:print_suppressions=0";
}
extern "C" const char* __ubsan_default_options()
{
    return "halt_on_error=1:print_stacktrace=1";
}
#endif
