// The updater: signed manifest, checked downloads, staging with the safe ZIP extractor, install and restart.
#include "app/updates/UpdateService.h"

#include <algorithm>
#include <cctype>
#include <exception>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/commands/CommandPool.h"
#include "app/commands/SettingsCommands.h"
#include "app/updates/HttpsClient.h"
#include "app/updates/UpdateCrypto.h"
#include "app/updates/UpdateManifest.h"
#include "app/updates/UpdateStaging.h"
#include "base/Errors.h"
#include "base/StdioFile.h"
#include "export/zip/ZipExtractor.h"
#include "export/zip/ZipReader.h"

namespace orv::app {
namespace fs = std::filesystem;

namespace {

// Finds a newer signed release, prepares it on disk and later installs it. CheckAsync posts
// State::Check to a pool thread; that verifies the manifest, compares versions, downloads and
// unpacks the packages through Stage and records the outcome in Pending. InstallPendingUpdate
// takes that record out again and moves the files into place, and ApplyUpdateAndRestart adds the
// restart. The service and its running checks share one State, where CheckMutex serialises whole
// checks and PendingMutex guards just the record.
constexpr const char* kSource = "UpdateService";
// 1 << 20 is 1,048,576 bytes. The manifest is held in memory before its signature is checked, so
// its size needs a bound of its own.
constexpr std::uint64_t kMaxManifestBytes = 1 << 20;
// The signature file holds the raw 64 bytes, not text: a longer one, even by a newline, exceeds
// the cap and fails the download.
constexpr std::uint64_t kEd25519SignatureBytes = 64;

using CheckResult = std::optional<wire::UpdateCheckResult>;

// Whoever takes this record out of Pending also takes over the staging folder and has to remove
// it.
struct PendingUpdate {
    std::string Version;
    fs::path StagingFolder;
};

// A feed ending in "feed" and one ending in "feed/" both give "feed/manifest.json".
std::string FeedFile(std::string feed, std::string_view name) {
    if (!feed.ends_with('/')) feed += '/';
    return feed + std::string(name);
}

std::string Lower(std::string text) {
    // The unsigned char parameter matters: tolower is undefined for negative char values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

}  // namespace

struct UpdateService::State {
    std::shared_ptr<Config> Settings;
    std::shared_ptr<ILoggingService> Log;
    std::mutex CheckMutex;  // one check at a time: two would race for the staging folder and the pending update
    std::mutex PendingMutex;
    std::optional<PendingUpdate> Pending;

    // Just the CA file comes from the configuration; the timeouts keep their defaults of 15 and 30
    // seconds.
    HttpsOptions Https() const { return HttpsOptions{Settings->UpdateCaFile}; }

    UpdateManifest FetchVerifiedManifest() const {
        if (Settings->UpdatePublicKey.empty()) throw base::NotSupportedError("no update signing key is configured");
        const std::string manifestText =
            FetchHttpsText(FeedFile(Settings->UpdateFeedUrl, "manifest.json"), kMaxManifestBytes, Https());
        const std::string signature =
            FetchHttpsText(FeedFile(Settings->UpdateFeedUrl, "manifest.json.sig"), kEd25519SignatureBytes, Https());
        // The check covers the bytes exactly as received, and parsing comes after it, so
        // unverified content does not reach the JSON reader.
        if (!VerifyEd25519(Settings->UpdatePublicKey, Bytes(manifestText), Bytes(signature))) {
            throw base::FormatError("the manifest's signature does not verify");
        }
        return ParseUpdateManifest(manifestText);
    }

    // Downloads one package to path, hashing it on the way; refuses it at the first byte past its stated size.
    void Download(const UpdatePackage& package, const fs::path& path) const {
        // The x makes opening fail if the file already exists, so nothing is overwritten.
        auto file = base::OpenStdioFile(path, "wbx");
        if (!file) throw base::IoError("cannot write " + path.string());
        Sha256 digest;
        std::uint64_t received = 0;
        // The stated size doubles as the byte cap, so an oversized body is stopped inside
        // FetchHttps and just a short one is left to detect below.
        FetchHttps(FeedFile(Settings->UpdateFeedUrl, package.FileName), static_cast<std::uint64_t>(package.Size),
                   Https(), [&](std::span<const std::uint8_t> bytes) {
                       digest.Update(bytes);
                       received += bytes.size();
                       if (std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size()) {
                           // FetchHttps carries this exception past libcurl and rethrows it here
                           // unchanged.
                           throw base::IoError("cannot write " + path.string());
                       }
                   });
        // fwrite may only have filled the buffer; a full disk can first show up when it is
        // flushed.
        if (std::fflush(file.get()) != 0) throw base::IoError("cannot write " + path.string());
        if (received != static_cast<std::uint64_t>(package.Size)) {
            throw base::FormatError(package.FileName + " is shorter than the manifest says");
        }
        // The manifest may give its digest in upper case, while FinishHex writes lower case.
        if (digest.FinishHex() != Lower(package.Sha256)) {
            throw base::FormatError(package.FileName + " does not match its SHA-256 digest");
        }
    }

    // A staging folder holding the unpacked release; on any failure nothing of it is left.
    fs::path Stage(const UpdateManifest& manifest) const {
        if (Settings->UpdateInstallRoot.empty()) throw base::NotSupportedError("no install folder is configured");
        const fs::path staging = MakeStagingFolder(Settings->UpdateInstallRoot);
        try {
            const fs::path downloads = staging / "packages";
            fs::create_directory(downloads);
            // Two loops, so that every package has passed its size and digest checks before the
            // first one is unpacked.
            for (const auto& package : manifest.Packages) Download(package, downloads / package.FileName);
            for (const auto& package : manifest.Packages) {
                const auto archive = exporting::zip::ZipReader::OpenFile(downloads / package.FileName);
                exporting::zip::ExtractAll(archive, staging / "files");
            }
            // The archives are no longer needed; "files" is what the install step reads.
            fs::remove_all(downloads);
            return staging;
        } catch (...) {
            std::error_code ignored;
            // The error_code form does not throw for a file system error, so a failed cleanup does
            // not hide the exception rethrown below.
            fs::remove_all(staging, ignored);
            throw;
        }
    }

    CheckResult Check() {
        // Held through the downloads as well, so a second check waits on its thread until the
        // first has ended.
        std::lock_guard checking(CheckMutex);
        try {
            const UpdateManifest manifest = FetchVerifiedManifest();
            const auto offered = ReleaseVersion::Parse(manifest.Version);
            const auto running = ReleaseVersion::Parse(kAppVersion);
            // Versions compare part by part as numbers: 1.10.0 is newer than 1.9.0, and an offered
            // 1.2.0 does not replace a running 1.2.
            if (!offered || !running || *offered <= *running) return std::nullopt;
            PendingUpdate update{offered->ToString(), Stage(manifest)};
            std::optional<PendingUpdate> replaced;
            {
                std::lock_guard lock(PendingMutex);
                // The record appears only once staging is complete, so a pending update has its
                // files unpacked. A repeated check stages the release again and replaces the
                // earlier record.
                replaced = std::exchange(Pending, update);
            }
            // The old folder is deleted outside PendingMutex, so slow disk work does not hold up
            // HasPendingUpdate or an install.
            if (replaced) {
                std::error_code ignored;
                fs::remove_all(replaced->StagingFolder, ignored);
            }
            wire::UpdateCheckResult result;
            result.Version = update.Version;
            return result;
        } catch (const std::exception& error) {
            Log->Warn(kSource, std::string("Update check failed: ") + error.what());
            return std::nullopt;
        }
    }
};

UpdateService::UpdateService(std::shared_ptr<Config> config, std::shared_ptr<ILoggingService> log)
    : state_(std::make_shared<State>()) {
    state_->Settings = std::move(config);
    state_->Log = std::move(log);
}

host::Task<CheckResult> UpdateService::CheckAsync() const {
    const std::string& feed = state_->Settings->UpdateFeedUrl;
    if (feed.empty()) return host::Task<CheckResult>::FromValue(CheckResult{});
    // FetchHttps would refuse such an address too; testing here answers at once, without using a
    // pool thread.
    if (!IsHttpsAddress(feed)) {
        state_->Log->Warn(kSource, "Update feed ignored: only https:// addresses are trusted");
        return host::Task<CheckResult>::FromValue(CheckResult{});
    }
    host::TaskSource<CheckResult> source;
    // The state, not the service, goes to the pool: the container may let the service go while a check runs.
    CommandPool().Post([source, state = state_]() mutable { source.SetValue(state->Check()); });
    return source.GetTask();
}

bool UpdateService::HasPendingUpdate() const {
    std::lock_guard lock(state_->PendingMutex);
    return state_->Pending.has_value();
}

bool UpdateService::InstallPendingUpdate() const {
    std::optional<PendingUpdate> update;
    {
        std::lock_guard lock(state_->PendingMutex);
        // Taking the record out under the lock means that of two simultaneous callers just one
        // gets the update and the other returns false.
        update = std::exchange(state_->Pending, std::nullopt);
    }
    if (!update) return false;
    InstallStagedFiles(update->StagingFolder / "files", state_->Settings->UpdateInstallRoot);
    // The files are already installed by now, so a leftover staging folder does not turn the
    // result into a failure.
    std::error_code ignored;
    fs::remove_all(update->StagingFolder, ignored);
    return true;
}

void UpdateService::ApplyUpdateAndRestart() const {
    try {
        // With nothing pending the application is not restarted.
        if (!InstallPendingUpdate()) return;
        RestartInPlace();
    } catch (const std::exception& error) {
        // A failed install or restart is logged and the caller sees no exception.
        state_->Log->Error(kSource, "Failed to apply the update", error);
    }
}

}  // namespace orv::app
