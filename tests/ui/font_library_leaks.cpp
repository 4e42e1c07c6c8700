// The font library keeps its configuration for the whole process and frees it only when a
// program asks it to, which Qt does not do. The leak checker is told to expect that block,
// and nothing else of ours.
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libfontconfig.so\n";
}
