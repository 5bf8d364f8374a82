#include "XDesktop.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/select.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace xdesk {
namespace {

std::string Why = "not started";
pid_t Server = 0, Manager = 0;

bool OnPath(const char* tool) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p(path);
    for (size_t start = 0; start <= p.size();) {
        const size_t end = p.find(':', start);
        const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!dir.empty() && ::access((dir + "/" + tool).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

pid_t Spawn(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t parent = ::getpid();
    const pid_t pid = ::fork();
    if (pid != 0) return pid > 0 ? pid : 0;
    // The server and the window manager end with the test program, even when it crashes.
    ::prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (::getppid() != parent) ::_exit(1);
    // Their chatter stays out of the test output.
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp(argv[0], argv.data());
    ::_exit(127);
}

// The output of a command of fixed arguments (window ids are numbers).
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.append(buf, n);
        if (::pclose(f) != 0) return {};
    }
    return out;
}

template <class F> bool WaitFor(F ok, int ms) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        if (ok()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return ok();
}

} // namespace

const std::string& Missing() { return Why; }

namespace {
pid_t Extra = 0;

// Starts Xvfb on a free display (it writes the number to a pipe): ":N", or "".
std::string Serve(int depth, pid_t& pid) {
    int fds[2];
    if (::pipe(fds) != 0) return {};
    pid = Spawn({"Xvfb", "-displayfd", std::to_string(fds[1]), "-screen", "0", "1280x1024x" + std::to_string(depth),
                 "-nolisten", "tcp"});
    ::close(fds[1]);
    std::string number;
    if (pid) {
        // Under load the server may take a while; 30 s at most.
        fd_set set;
        timeval tv{30, 0};
        FD_ZERO(&set);
        FD_SET(fds[0], &set);
        char c;
        if (::select(fds[0] + 1, &set, nullptr, nullptr, &tv) > 0)
            while (::read(fds[0], &c, 1) == 1 && c != '\n') number += c;
    }
    ::close(fds[0]);
    return number.empty() ? std::string() : ":" + number;
}

void End(pid_t& pid) {
    if (pid <= 0) return;
    ::kill(pid, SIGTERM);
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(pid, &status, WNOHANG) == pid; }, 5000)) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
    }
    pid = 0;
}
} // namespace

std::string Start() {
    for (const char* tool : {"Xvfb", "openbox", "xprop", "xdotool"})
        if (!OnPath(tool)) return Why = std::string(tool) + " is not installed";
    // Two servers starting at once may reach for the same display: the loser
    // ends at once, and tries again.
    std::string display;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
        End(Server);
        display = Serve(24, Server);
    }
    if (display.empty()) {
        Stop();
        return Why = "Xvfb did not start";
    }
    ::setenv("DISPLAY", display.c_str(), 1);
    Manager = Spawn({"openbox"});
    // The window manager is there once it announces itself on the root window.
    if (!Manager || !WaitFor([] { return RootProperty("_NET_SUPPORTING_WM_CHECK").find("window id") != std::string::npos; },
                             30000)) {
        Stop();
        return Why = "openbox did not start";
    }
    Why.clear();
    return Why;
}

std::string StartServer(int depth) {
    std::string display;
    for (int attempt = 0; attempt < 5 && display.empty(); ++attempt) {
        EndServer();
        display = Serve(depth, Extra);
    }
    return display;
}

void EndServer() { End(Extra); }

void Stop() {
    EndServer();
    End(Manager);
    End(Server);
}

std::string Property(unsigned long window, const char* name) {
    return Output("xprop -id " + std::to_string(window) + " " + name + " 2>/dev/null");
}

std::string RootProperty(const char* name) { return Output(std::string("xprop -root ") + name + " 2>/dev/null"); }

std::vector<unsigned long> Stacking() {
    const std::string s = RootProperty("_NET_CLIENT_LIST_STACKING");
    std::vector<unsigned long> ids;
    for (size_t at = s.find("0x"); at != std::string::npos; at = s.find("0x", at + 2))
        ids.push_back(std::strtoul(s.c_str() + at, nullptr, 16));
    return ids;
}

int StackPlace(unsigned long w) {
    const std::vector<unsigned long> ids = Stacking();
    for (size_t i = 0; i < ids.size(); ++i)
        if (ids[i] == w) return int(i);
    return -1;
}

} // namespace xdesk
