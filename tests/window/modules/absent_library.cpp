// A library that the tests leave where the loader cannot find it.
extern "C" int vortanex_absent_library_answer() { return 42; }
