// Running a reader tool from a test: what it printed (errors included) and its exit status, and whether it is there.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

namespace orv::testing {

inline std::string Shell(const std::string& command, int* status = nullptr) {
    std::string out;
    if (FILE* pipe = ::popen((command + " 2>&1").c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
        const int rc = ::pclose(pipe);
        if (status) *status = rc;
    }
    return out;
}

inline bool Have(const char* tool) {
    return std::system((std::string("command -v ") + tool + " > /dev/null 2>&1").c_str()) == 0;
}

}  // namespace orv::testing
