/*
 * Collects each formatted engine log line in one shared list, cutting a line to the 1023
 * characters its buffer holds.
 */
#include "log_stub.h"

#include <cstdarg>
#include <cstdio>

#include "engine/Log.h"

std::vector<std::string>& testlog::lines() {
    static std::vector<std::string> l;
    return l;
}

void eng::log(const char* fmt, ...) {
    char buf[1024];
    va_list ap;
    va_start(ap, fmt);
    std::vsnprintf(buf, sizeof buf, fmt, ap);
    va_end(ap);
    testlog::lines().emplace_back(buf);
}
