// A library with a small dynamic thread-local block, as Qt's plugins and their
// libraries have: loaded with dlopen, its block is allocated by the C library
// on first use.
thread_local char Block[16];

extern "C" char* TouchBlock() {
    Block[0] = 1;
    return Block;
}
