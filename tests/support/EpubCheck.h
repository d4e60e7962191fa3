// Runs epubcheck on one EPUB file for tests, through java: Debian installs it as a bare jar that only a
// binfmt handler could start by its name.
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace orv::testing {

inline constexpr const char* kEpubcheckJar = "/usr/share/java/epubcheck.jar";

inline bool HaveEpubcheck() {
    return std::filesystem::exists(kEpubcheckJar) && std::system("command -v java > /dev/null 2>&1") == 0;
}

struct EpubcheckResult {
    int Status = -1;
    std::string Report;

    bool Clean() const { return Status == 0 && Report.find("No errors or warnings detected") != std::string::npos; }
};

inline EpubcheckResult RunEpubcheck(const std::filesystem::path& epub) {
    EpubcheckResult result;
    const std::string command = std::string("java -jar ") + kEpubcheckJar + " '" + epub.string() + "' 2>&1";
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[4096];
        std::size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) result.Report.append(buffer, n);
        result.Status = ::pclose(pipe);
    }
    return result;
}

}  // namespace orv::testing
