// The leak rules of every sanitizer-built program that may reach libgit2:
// libgit2 1.5 keeps the PCRE2 match data of a configuration search that
// finds nothing (remote look-ups, clones and branch deletions search that
// way). The leak is theirs and mended in later releases. LeakSanitizer
// asks the program itself for these rules, so each program links them.
extern "C" __attribute__((visibility("default"))) const char* __lsan_default_suppressions() {
  return "leak:libpcre2-8.so\n";
}
