// A release feed served over HTTPS on the loopback by `openssl s_server -WWW`, with a self-signed certificate and an
// Ed25519 release key made for the test, for the updater's end-to-end tests.
#pragma once

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/FileDescriptor.h"
#include "export/zip/ZipWriter.h"
#include "support/TempFolder.h"

namespace orv::testing {

// Runs a shell command line; throws when it fails, since every use makes a fixture the test cannot do without.
inline void RunShell(const std::string& command) {
    if (std::system(command.c_str()) != 0) throw std::runtime_error("failed: " + command);
}

inline std::string ReadWholeFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string ShellQuote(const std::filesystem::path& path) {
    return "'" + path.string() + "'";
}

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

inline std::string Sha256Of(const std::filesystem::path& file) {
    const std::filesystem::path out = file.string() + ".sha256";
    RunShell("sha256sum " + ShellQuote(file) + " > " + ShellQuote(out));
    return ReadWholeFile(out).substr(0, 64);
}

// An Ed25519 key pair made by openssl; the public half in the form the updater's key setting takes.
class ReleaseKey {
public:
    explicit ReleaseKey(const std::filesystem::path& privateKeyPath) : privateKey_(privateKeyPath) {
        RunShell("openssl genpkey -algorithm ed25519 -out " + ShellQuote(privateKey_));
        const std::filesystem::path pem = privateKey_.string() + ".pub";
        RunShell("openssl pkey -in " + ShellQuote(privateKey_) + " -pubout -out " + ShellQuote(pem));
        // The Base64 body of the PEM, between its BEGIN and END lines.
        std::ifstream in(pem);
        for (std::string line; std::getline(in, line);) {
            if (!line.starts_with("-----")) publicKeyBase64_ += line;
        }
    }

    const std::string& PublicKeyBase64() const { return publicKeyBase64_; }

    // Writes the detached signature of file to signature with `openssl pkeyutl`.
    void Sign(const std::filesystem::path& file, const std::filesystem::path& signature) const {
        RunShell("openssl pkeyutl -sign -rawin -inkey " + ShellQuote(privateKey_) + " -in " + ShellQuote(file) +
                 " -out " + ShellQuote(signature));
    }

private:
    std::filesystem::path privateKey_;
    std::string publicKeyBase64_;
};

// One release as a test publishes it; every member can be spoilt before PublishRelease writes the feed.
struct Release {
    std::string Version = "1.3.0";
    std::string FileName = "orrinvale-1.3.0.zip";
    std::map<std::string, std::string> Files = {{"orrinvale", "new program"}, {"share/notes.txt", "new notes"}};
    std::optional<std::int64_t> StatedSize;                          // the real size when absent
    std::optional<std::string> StatedDigest;                         // the real digest when absent
    std::function<void(const std::filesystem::path&)> AfterSigning;  // spoils the published feed once signed
    const ReleaseKey* SignedBy = nullptr;                            // the feed's own release key when absent
};

// Writes the release's package (a ZIP of its files), "manifest.json" and its signature "manifest.json.sig" into
// the feed folder.
inline void PublishRelease(const std::filesystem::path& feed, const ReleaseKey& key, const Release& release) {
    exporting::zip::ZipMemoryWriter zip;
    for (const auto& [name, text] : release.Files) zip.AddText(name, text);
    const auto bytes = zip.Finish();
    const std::filesystem::path package = feed / release.FileName;
    std::ofstream(package, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    const std::string manifest = R"({"version":")" + release.Version + R"(","packages":[{"fileName":")" +
                                 release.FileName + R"(","size":)" +
                                 std::to_string(release.StatedSize.value_or(bytes.size())) + R"(,"sha256":")" +
                                 release.StatedDigest.value_or(Sha256Of(package)) + R"("}]})";
    WriteFile(feed / "manifest.json", manifest);
    (release.SignedBy ? *release.SignedBy : key).Sign(feed / "manifest.json", feed / "manifest.json.sig");
    if (release.AfterSigning) release.AfterSigning(feed);
}

// Serves the files of a folder at https://127.0.0.1:<port>/ until it goes.
class LoopbackHttpsServer {
public:
    explicit LoopbackHttpsServer(const std::filesystem::path& folder, const std::filesystem::path& certificateFolder)
        : certificate_(certificateFolder / "cert.pem"), key_(certificateFolder / "cert-key.pem") {
        RunShell(
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=127.0.0.1 -addext subjectAltName=IP:127.0.0.1 -keyout " +
            ShellQuote(key_) + " -out " + ShellQuote(certificate_) + " 2>/dev/null");
        // Another process may take the port between choosing it and the server binding it: such a server exits
        // at once, and a fresh port is tried.
        for (int attempt = 0; attempt < 5; ++attempt) {
            port_ = FreePort();
            Start(folder);
            if (WaitUntilAccepting()) return;
            Stop();
        }
        throw std::runtime_error("openssl s_server did not start");
    }
    ~LoopbackHttpsServer() { Stop(); }
    LoopbackHttpsServer(const LoopbackHttpsServer&) = delete;
    LoopbackHttpsServer& operator=(const LoopbackHttpsServer&) = delete;

    std::string Url(const std::string& scheme = "https") const {
        return scheme + "://127.0.0.1:" + std::to_string(port_) + "/";
    }
    const std::filesystem::path& CertificateFile() const { return certificate_; }

private:
    static int FreePort() {
        base::FileDescriptor fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (bind(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            getsockname(fd.Get(), reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            throw std::runtime_error("no free loopback port");
        }
        return ntohs(address.sin_port);
    }

    void Start(const std::filesystem::path& folder) {
        const std::string accept = "127.0.0.1:" + std::to_string(port_);
        std::vector<std::string> words = {"openssl", "s_server",   "-WWW",  "-quiet",
                                          "-accept", accept,       "-cert", certificate_.string(),
                                          "-key",    key_.string()};
        std::vector<char*> argv;
        for (auto& word : words) argv.push_back(word.data());
        argv.push_back(nullptr);
        pid_ = fork();
        if (pid_ < 0) throw std::runtime_error("fork failed");
        if (pid_ == 0) {
            const int null = open("/dev/null", O_RDWR);
            dup2(null, 0);
            dup2(null, 1);
            dup2(null, 2);
            if (chdir(folder.c_str()) != 0) _exit(127);
            execvp("openssl", argv.data());
            _exit(127);
        }
    }

    bool WaitUntilAccepting() {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(15);
        while (std::chrono::steady_clock::now() < deadline) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                return false;
            }
            base::FileDescriptor fd(socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0));
            sockaddr_in address{};
            address.sin_family = AF_INET;
            address.sin_port = htons(static_cast<std::uint16_t>(port_));
            address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            if (connect(fd.Get(), reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    }

    void Stop() noexcept {
        if (pid_ <= 0) return;
        kill(pid_, SIGTERM);
        int status = 0;
        waitpid(pid_, &status, 0);
        pid_ = -1;
    }

    std::filesystem::path certificate_;
    std::filesystem::path key_;
    int port_ = 0;
    pid_t pid_ = -1;
};

}  // namespace orv::testing
