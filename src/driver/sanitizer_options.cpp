// Under the sanitizers an allocation that cannot be had must fail as it does in the plain
// build (a table too large for the machine is refused with an error line), not end the run.
#if defined(__SANITIZE_ADDRESS__)
extern "C" const char* __asan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
#if defined(__SANITIZE_THREAD__)
extern "C" const char* __tsan_default_options() {
    return "allocator_may_return_null=1";
}
#endif
