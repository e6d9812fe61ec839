// Mesa's software driver keeps a few allocations of a multisampled context
// until the process ends; the leak checker (sanitizer builds) is told they
// are not ours. Every executable that can make a GL context links this file.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_suppressions() {
    return "leak:swrast_dri.so\nleak:libGLX_mesa.so\n";
}

// Reading the registers of Mesa's worker threads at exit crashes the leak
// checker's tracer after an ES context has drawn with multisampling. Leaving
// registers out only makes the check stricter: nothing it finds is hidden.
extern "C" __attribute__((used, visibility("default"))) const char* __lsan_default_options() {
    return "use_registers=0";
}
