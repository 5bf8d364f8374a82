// The leak check at exit survives a dynamic thread-local block that lands 16
// bytes past a page start. There the sanitizer runtime (up to LLVM 16) takes the
// block for one of glibc 2.19 with a size header in front, reads the two words
// before it as a range and scans that: "Tracer caught signal 11", exit 1, a test
// that passed reported as failed. Where the block lands depends on every small
// allocation before it, so a machine with other libraries or plugins either
// always or never hits it. The options the tests run with must keep the leak
// check working here.
//
// The parent runs children that make N small allocations before loading the
// library, for N from 0 up, until one child's block lands at a page start + 16;
// that child must end with 0 after the leak check. No such N: skipped (77).
#include <dlfcn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

void* Kept[4096];

// The child: N blocks of 16 bytes (the allocator class of the library's block),
// kept so that they are no leak, then the library's block. Exit 10 when the
// block did not land at a page start + 16.
int Child(const char* module, int n) {
    for (int i = 0; i < n; ++i) Kept[i] = std::malloc(16);
    void* lib = dlopen(module, RTLD_NOW);
    if (!lib) {
        std::fprintf(stderr, "dlopen: %s\n", dlerror());
        return 2;
    }
    auto touch = reinterpret_cast<char* (*)()>(dlsym(lib, "TouchBlock"));
    if (!touch) return 2;
    auto at = reinterpret_cast<std::uintptr_t>(touch());
    return at % 4096 == 16 ? 0 : 10;
}

int RunChild(const char* self, const char* module, int n) {
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        std::string count = std::to_string(n);
        execl(self, self, module, count.c_str(), static_cast<char*>(nullptr));
        _exit(3);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 3) return Child(argv[1], std::atoi(argv[2]));
    if (argc != 2) return 2;
    for (int n = 0; n < 4096; ++n) {
        int rc = RunChild("/proc/self/exe", argv[1], n);
        if (rc == 10) continue;
        if (rc == 0) {
            std::printf("block at a page start + 16 after %d allocations: the leak check ended cleanly\n", n);
            return 0;
        }
        std::printf("block at a page start + 16 after %d allocations: the child ended with %d\n", n, rc);
        return 1;
    }
    std::printf("no child's block landed at a page start + 16\n");
    return 77;
}
