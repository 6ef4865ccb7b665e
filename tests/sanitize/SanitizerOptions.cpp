// Sanitizer settings built into every test executable, so that they hold
// however the test is started (ctest, the binary by hand, a debugger).

#ifndef TRELVOX_LSAN_SUPP
#error "TRELVOX_LSAN_SUPP must name the leak suppression file"
#endif

extern "C" {

// Mesa's drivers leave dynamic thread-local blocks the leak checker's own
// walk of them trips over at exit; our code keeps nothing there.
const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }

const char* __lsan_default_options() { return "suppressions=" TRELVOX_LSAN_SUPP; }

const char* __ubsan_default_options() { return "print_stacktrace=1"; }
}
