// Linked into the test programs that open a GL context: Mesa leaks a little at exit, which
// LeakSanitizer would report as our failure. Everything else keeps leak checking.
extern "C" const char* __asan_default_options() { // NOLINT(bugprone-reserved-identifier): the name ASan calls
    return "detect_leaks=0";
}
