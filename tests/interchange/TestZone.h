#pragma once
// Sets the process's time zone for a test's lifetime.
#include <cstdlib>
#include <ctime>
#include <string>

struct Zone {
    explicit Zone(const char* tz) {
        const char* old = std::getenv("TZ");
        Had = old != nullptr;
        if (old) Old = old;
        setenv("TZ", tz, 1);
        tzset();
    }
    ~Zone() {
        if (Had) setenv("TZ", Old.c_str(), 1);
        else unsetenv("TZ");
        tzset();
    }
    bool Had;
    std::string Old;
};
