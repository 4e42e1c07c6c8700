// The leak checker that comes with this compiler crashes at exit while it reads the
// thread-local blocks of libraries that Qt opened at run time (the image format plugins the
// logo brings in). It leaves thread-local blocks out here; what system libraries keep only
// there (the run-time linker's blocks, the event library's per-thread data) and the font
// library's configuration (kept for the whole process) are expected to stay. Nothing of
// ours is excused.
extern "C" const char* __lsan_default_options() {
    return "use_tls=0";
}

extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\nleak:libglib-2.0.so\nleak:tls_get_addr\n";
}
