// The updater against a real HTTPS feed on the loopback: what a good feed stages and installs, and the tampered,
// unsigned, insecure and stale feeds that must stage nothing.
#include "app/updates/UpdateService.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/services/FileLoggingService.h"
#include "app/updates/UpdateManifest.h"
#include "app/updates/UpdateStaging.h"
#include "support/LoopbackHttpsFeed.h"
#include "support/TempFolder.h"

namespace orv::app {
namespace {

namespace fs = std::filesystem;
using testing::PublishRelease;
using testing::ReadWholeFile;
using testing::Release;
using testing::ReleaseKey;
using testing::WriteFile;

// Runs the updater end to end: a release is signed and published into a folder, a loopback HTTPS
// server serves that folder, and a service built from the fixture's config checks it. A check that
// succeeds leaves one staging folder inside the install root and a pending update, and installing
// moves the staged files over the old program and removes the staging folder. The refusal tests
// spoil one thing at a time and expect root, pending state and program to stay as they were. The
// remaining tests need no feed: they cover the clean-up of leftovers, the restart by exec, and the
// parsing of versions and manifests.
std::vector<fs::path> StagingFolders(const fs::path& root) {
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(root)) {
        if (entry.path().filename().string().starts_with(kUpdateStagingPrefix)) found.push_back(entry.path());
    }
    return found;
}

// Every test starts with an installation that holds only "old program" and with an empty feed, so
// a test must call Publish before a check can find anything. The order of the members matters:
// feed_, root_ and key_ are built from folder_, and server_ is destroyed before folder_.
class UpdateServiceTest : public ::testing::Test {
protected:
    // The feed folder has to exist before the server is given it, and the server has to exist
    // before the config can take its address and certificate from it.
    UpdateServiceTest() {
        fs::create_directories(feed_);
        fs::create_directories(root_);
        WriteFile(root_ / "orrinvale", "old program");
        // The owner's executable bit is set here so that the install test can tell whether it
        // survives the replacement of the program.
        fs::permissions(root_ / "orrinvale", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
        server_ = std::make_unique<testing::LoopbackHttpsServer>(feed_, folder_.Path());
        config_.UpdateFeedUrl = server_->Url();
        config_.UpdatePublicKey = key_.PublicKeyBase64();
        config_.UpdateCaFile = server_->CertificateFile().string();
        config_.UpdateInstallRoot = root_.string();
        config_.LogFilePath = (folder_ / "orrinvale.log").string();
    }

    // Signs with key_ unless the release names another key. A second call publishes into the same
    // folder, which is how a test offers a newer version to a running service.
    void Publish(const Release& release) { PublishRelease(feed_, key_, release); }

    // Waits for the check to finish. An empty result stands both for a refused feed and for one
    // with nothing newer, so tests tell the two apart by the log.
    std::optional<wire::UpdateCheckResult> Check(const UpdateService& service) { return service.CheckAsync().Get(); }
    // The service gets a copy of config_ as it is at this moment. A test that changes config_ has
    // to do so before this call, since later changes do not reach the service.
    UpdateService MakeService() {
        return UpdateService(std::make_shared<Config>(config_),
                             std::make_shared<FileLoggingService>(config_.LogFilePath));
    }
    // Reads the file config_ names now, so it shows a service's log only while LogFilePath is the
    // one that service was made with.
    std::string Log() const { return ReadWholeFile(config_.LogFilePath); }

    testing::TempFolder folder_;
    fs::path feed_ = folder_ / "feed";
    fs::path root_ = folder_ / "install";
    ReleaseKey key_{folder_ / "release-key.pem"};
    std::unique_ptr<testing::LoopbackHttpsServer> server_;
    Config config_;
};

TEST_F(UpdateServiceTest, AGoodFeedStagesThePackageAndInstallingPutsItInPlace) {
    Publish(Release{});
    const UpdateService service = MakeService();

    const auto result = Check(service);
    ASSERT_TRUE(result) << Log();
    EXPECT_EQ(result->Version, "1.3.0");
    ASSERT_TRUE(service.HasPendingUpdate());
    const auto staged = StagingFolders(root_);
    // Asserted rather than expected, because the next line indexes the first folder.
    ASSERT_EQ(staged.size(), 1u);
    EXPECT_EQ(ReadWholeFile(staged[0] / "files" / "share" / "notes.txt"), "new notes");
    EXPECT_FALSE(fs::exists(staged[0] / "packages")) << "the downloaded archives outlive the unpacking";
    EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "old program") << "a check alone must not touch the installation";

    ASSERT_TRUE(service.InstallPendingUpdate());
    EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "new program");
    EXPECT_EQ(ReadWholeFile(root_ / "share" / "notes.txt"), "new notes");
    // The archive's program replaces a file that was executable, and without the owner's bit the
    // updated program could not be started again. Masking with owner_exec leaves the other
    // permission bits out of the comparison.
    EXPECT_NE(fs::status(root_ / "orrinvale").permissions() & fs::perms::owner_exec, fs::perms::none)
        << "the replaced program lost its executable bit";
    // Installing uses up the staged files: the folder is gone, nothing is pending, and a second
    // install has nothing to work on and answers false.
    EXPECT_TRUE(StagingFolders(root_).empty());
    EXPECT_FALSE(service.HasPendingUpdate());
    EXPECT_FALSE(service.InstallPendingUpdate()) << "an update installs once";
}

// One service checks twice with a newer release published in between. The second check must drop
// the first staged package, or the install could put 1.3.0 in place and its folder would stay in
// the root.
TEST_F(UpdateServiceTest, ALaterCheckReplacesThePendingUpdate) {
    Publish(Release{});
    const UpdateService service = MakeService();
    ASSERT_TRUE(Check(service));
    Release newer;
    newer.Version = "1.4";
    newer.FileName = "orrinvale-1.4.zip";
    // The content differs from the first release's "new program", so the last expectation shows
    // which of the two packages was installed.
    newer.Files = {{"orrinvale", "newest program"}};
    Publish(newer);

    const auto result = Check(service);
    ASSERT_TRUE(result) << Log();
    EXPECT_EQ(result->Version, "1.4.0") << "the version is answered in its normalized form";
    ASSERT_EQ(StagingFolders(root_).size(), 1u) << "the first staging folder was left behind";
    ASSERT_TRUE(service.InstallPendingUpdate());
    EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "newest program");
}

// One way to spoil a feed that would otherwise be accepted. Spoil runs before the release is
// published and before the service is made, so it can change what gets signed, change the config,
// or leave an AfterSigning hook that alters the files once the signature exists.
struct RefusedFeed {
    const char* Name;
    std::function<void(Release&, Config&, const ReleaseKey& otherKey)> Spoil;
    // Otherwise a part of the message that must occur somewhere in the log.
    const char* LogSays;  // nullptr: the log says nothing
};

TEST_F(UpdateServiceTest, AFeedThatIsNotTrustworthyStagesNothing) {
    // Declared before the cases and kept for the whole test, because the release stores a pointer
    // to it in SignedBy.
    const ReleaseKey otherKey(folder_ / "other-key.pem");
    const std::vector<RefusedFeed> cases = {
        {"a byte of the package flipped after signing",
         [](Release& r, Config&, const ReleaseKey&) {
             // The hook runs later, during publishing, so it takes its own copy of the file name.
             r.AfterSigning = [name = r.FileName](const fs::path& feed) {
                 std::fstream file(feed / name, std::ios::in | std::ios::out | std::ios::binary);
                 file.seekg(40);
                 // Flipping the lowest bit always yields a different byte and keeps the file's
                 // length, so the size check passes and only the digest can catch the change.
                 // Reading moved the position on to 41, and a file stream needs a seek between
                 // reading and writing, hence the second seek to 40.
                 const char byte = static_cast<char>(file.get() ^ 0x01);
                 file.seekp(40);
                 file.put(byte);
             };
         },
         "does not match its SHA-256 digest"},
        {"signed with another key", [](Release& r, Config&, const ReleaseKey& other) { r.SignedBy = &other; },
         "signature does not verify"},
        {"the manifest changed after signing",
         [](Release& r, Config&, const ReleaseKey&) {
             // A trailing space leaves the JSON with the same meaning, so a refusal here shows
             // that the signature covers the exact bytes of the manifest and not just its parsed
             // content.
             r.AfterSigning = [](const fs::path& feed) { std::ofstream(feed / "manifest.json", std::ios::app) << " "; };
         },
         "signature does not verify"},
        {"no signature published",
         [](Release& r, Config&, const ReleaseKey&) {
             // The manifest itself is intact, so the check fails on fetching the signature and
             // logs the general failure message.
             r.AfterSigning = [](const fs::path& feed) { fs::remove(feed / "manifest.json.sig"); };
         },
         "Update check failed"},
        {"a package larger than the manifest says", [](Release& r, Config&, const ReleaseKey&) { r.StatedSize = 100; },
         "larger than expected"},
        {"a package shorter than the manifest says",
         [](Release& r, Config&, const ReleaseKey&) { r.StatedSize = 1'000'000; }, "shorter than the manifest says"},
        {"a package name that leaves the feed's folder",
         [](Release& r, Config&, const ReleaseKey&) { r.FileName = "../evil.zip"; }, "unsafe package file"},
        {"an http:// feed", [](Release&, Config& c, const ReleaseKey&) { c.UpdateFeedUrl.replace(0, 5, "http"); },
         "Update feed ignored: only https:// addresses are trusted"},
        {"a certificate nobody vouches for", [](Release&, Config& c, const ReleaseKey&) { c.UpdateCaFile.clear(); },
         "Update check failed"},
        {"no release key in this build", [](Release&, Config& c, const ReleaseKey&) { c.UpdatePublicKey.clear(); },
         "no update signing key is configured"},
        {"an older version", [](Release& r, Config&, const ReleaseKey&) { r.Version = "1.1.9"; }, nullptr},
        {"the running version", [](Release& r, Config&, const ReleaseKey&) { r.Version = "1.2"; }, nullptr},
    };
    // The cases change the config as well as the release. Each one starts again from this copy, so
    // that a cleared key or an http address does not carry over and hide what the next case is
    // about.
    const Config good = config_;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const RefusedFeed& refused = cases[i];
        SCOPED_TRACE(refused.Name);
        config_ = good;
        // A log file per case keeps the message of an earlier case from satisfying this one, and
        // lets the silent cases demand an entirely empty log.
        config_.LogFilePath = (folder_ / ("case-" + std::to_string(i) + ".log")).string();
        Release release;
        refused.Spoil(release, config_, otherKey);
        Publish(release);
        const UpdateService service = MakeService();

        EXPECT_FALSE(Check(service));
        EXPECT_FALSE(service.HasPendingUpdate());
        // Some cases fail only after a download has begun, such as the flipped byte and the wrong
        // sizes, so this also shows that a failed check clears away its own folder.
        EXPECT_TRUE(StagingFolders(root_).empty());
        EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "old program");
        service.ApplyUpdateAndRestart();  // nothing pending: nothing happens
        EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "old program");
        if (refused.LogSays) {
            EXPECT_NE(Log().find(refused.LogSays), std::string::npos) << Log();
        } else {
            // A feed without anything newer is an ordinary outcome and must not fill the log.
            // Against the running version 1.2, both 1.1.9 and an equal 1.2 end here.
            EXPECT_EQ(Log(), "");
        }
    }
}

// Three checks share one service and one install root. Each must answer with the full result, and
// the later ones replace what the earlier ones staged, so a single folder is left to install.
TEST_F(UpdateServiceTest, ChecksAtTheSameTimeRunOneAfterTheOther) {
    Publish(Release{});
    const UpdateService service = MakeService();
    std::vector<host::Task<std::optional<wire::UpdateCheckResult>>> checks;
    // All three are started before the first is waited for. Calling Get inside this loop would run
    // them in sequence anyway and prove nothing.
    for (int i = 0; i < 3; ++i) checks.push_back(service.CheckAsync());
    for (auto& check : checks) {
        const auto result = check.Get();
        ASSERT_TRUE(result) << Log();
        EXPECT_EQ(result->Version, "1.3.0");
    }
    // Checks that overlapped could each leave a folder behind, or remove one that another was
    // still filling.
    EXPECT_EQ(StagingFolders(root_).size(), 1u);
    ASSERT_TRUE(service.InstallPendingUpdate());
    EXPECT_EQ(ReadWholeFile(root_ / "orrinvale"), "new program");
}

TEST(UpdateStartHook, RemovesLeftoverStagingFoldersWithoutFollowingLinks) {
    testing::TempFolder folder;
    const fs::path root = folder / "install";
    const fs::path outside = folder / "outside";
    fs::create_directories(root / ".update-staging-abc123" / "files");
    WriteFile(root / ".update-staging-abc123" / "files" / "orrinvale", "staged");
    fs::create_directories(outside);
    WriteFile(outside / "keep.txt", "keep");
    // The link's name carries the staging prefix, so the clean-up has to remove it, but only the
    // link: the folder it points to lies outside the root and must keep its content.
    fs::create_directory_symlink(outside, root / ".update-staging-link");
    fs::create_directories(root / "share");
    WriteFile(root / "orrinvale", "program");

    // The hook itself would also arm the restart of this test process; its clean-up is what is checked.
    RemoveLeftoverStagingFolders(root);

    EXPECT_FALSE(fs::exists(root / ".update-staging-abc123"));
    // symlink_status looks at the link itself. A plain exists follows it, and would call a link
    // left dangling by a deleted target absent.
    EXPECT_FALSE(fs::exists(fs::symlink_status(root / ".update-staging-link")));
    EXPECT_EQ(ReadWholeFile(outside / "keep.txt"), "keep");
    // Entries without the prefix belong to the installation and stay.
    EXPECT_TRUE(fs::exists(root / "share"));
    EXPECT_EQ(ReadWholeFile(root / "orrinvale"), "program");
}

// The restart replaces the process by the same executable with the arguments the start hook saw. A child of this
// test plays the application: it runs the hook with arguments that make the test binary list one test and exit,
// then restarts; the listing shows that the executable and the arguments survived the exec.
TEST(UpdateRestart, ExecutesTheSameProgramWithTheStartArguments) {
    // Should the arguments ever get lost, the restarted binary runs every test: this one must not fork again.
    if (std::getenv("ORV_UPDATE_RESTART_CHILD") != nullptr) GTEST_SKIP();
    testing::TempFolder folder;
    const fs::path listing = folder / "listing.txt";
    // The restart replaces the whole process, so it has to happen in a child while the parent
    // waits and judges the outcome.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const int out = open(listing.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        // An exec keeps open descriptors, so the restarted binary's standard output lands in the
        // listing file. Code 98 marks a failed set-up and 99 a failed restart. The child leaves
        // through _exit so that it neither runs the parent's exit handlers nor flushes output
        // buffers it inherited.
        if (out < 0 || dup2(out, 1) < 0) _exit(98);
        const std::vector<std::string> arguments = {"--gtest_list_tests", "--gtest_filter=UpdateRestart.*"};
        RunUpdateStartHook(folder.Path(), arguments);
        // Set before the exec because the new process inherits the environment, which is where the
        // guard at the top of this test finds it.
        setenv("ORV_UPDATE_RESTART_CHILD", "1", 1);
        try {
            // A successful exec does not return, so the exit code the parent sees is that of the
            // listing run.
            RestartInPlace();
        } catch (...) {
        }
        _exit(99);  // only reached when the restart failed
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    const std::string text = ReadWholeFile(listing);
    // The listing prints the suite's name with a dot and each test indented by two spaces below
    // it. Finding this pair shows that the list argument arrived, and the next check that the
    // filter did.
    EXPECT_NE(text.find("UpdateRestart.\n  ExecutesTheSameProgramWithTheStartArguments\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("UpdateServiceTest."), std::string::npos) << "the filter argument was lost: " << text;
}

TEST(ReleaseVersion, ParsesDottedNumbersAndComparesThemAsNumbers) {
    EXPECT_EQ(ReleaseVersion::Parse("1.2")->ToString(), "1.2.0");
    EXPECT_EQ(ReleaseVersion::Parse("1.2.3.4")->ToString(), "1.2.3.4");
    // Compared as text, "1.10.0" would sort before "1.9.0", and an update from 1.9 to 1.10 would
    // be taken for an older version.
    EXPECT_LT(*ReleaseVersion::Parse("1.9.0"), *ReleaseVersion::Parse("1.10.0"));
    // Missing parts count as zero in a comparison, although printing fills up to three parts only.
    EXPECT_EQ(*ReleaseVersion::Parse("1.2"), *ReleaseVersion::Parse("1.2.0.0"));
    // One to four plain numbers are accepted. An empty part, a fifth part, a sign, a letter or a
    // number too large for 32 bits makes the whole text invalid instead of being cut down to a
    // version that looks valid.
    for (const char* bad : {"", "1.", ".1", "1..2", "1.2.3.4.5", "v1.2", "1.2-beta", "1.-2", "99999999999.0"}) {
        EXPECT_FALSE(ReleaseVersion::Parse(bad)) << bad;
    }
}

TEST(UpdateManifestParsing, ReadsThePackagesAndRefusesWhatCouldMisleadTheUpdater) {
    // A SHA-256 digest is 256 bits, which makes 64 hexadecimal digits.
    const std::string digest(64, 'a');
    // The nested "notes" and the null "extra" are members the parser does not know. It must skip
    // them, so that a feed can gain fields without breaking installed programs.
    const auto manifest = ParseUpdateManifest(R"({"notes":{"a":[1]},"version":"2.0","packages":[{"fileName":"a.zip",)"
                                              R"("size":10,"sha256":")" +
                                              digest + R"(","extra":null}]})");
    EXPECT_EQ(manifest.Version, "2.0");
    ASSERT_EQ(manifest.Packages.size(), 1u);
    EXPECT_EQ(manifest.Packages[0].FileName, "a.zip");
    EXPECT_EQ(manifest.Packages[0].Size, 10);

    // The size is inserted as bare JSON text and not as a string. With "a.zip", "1" and the full
    // digest the entry is valid, so each refused manifest below fails for the one thing its name
    // states.
    const auto package = [&](const std::string& name, const std::string& size, const std::string& sha) {
        return R"({"fileName":")" + name + R"(","size":)" + size + R"(,"sha256":")" + sha + R"("})";
    };
    const std::vector<std::pair<const char*, std::string>> refused = {
        {"not JSON", "{"},
        {"no version", R"({"packages":[)" + package("a.zip", "1", digest) + "]}"},
        {"no packages", R"({"version":"2.0","packages":[]})"},
        {"a path for a name", R"({"version":"2.0","packages":[)" + package("../a.zip", "1", digest) + "]}"},
        {"a hidden name", R"({"version":"2.0","packages":[)" + package(".a.zip", "1", digest) + "]}"},
        {"no size", R"({"version":"2.0","packages":[)" + package("a.zip", "0", digest) + "]}"},
        {"a short digest", R"({"version":"2.0","packages":[)" + package("a.zip", "1", "abc") + "]}"},
        {"a name twice", R"({"version":"2.0","packages":[)" + package("a.zip", "1", digest) + "," +
                             package("a.zip", "1", digest) + "]}"},
        {"a version that is no string", R"({"version":2,"packages":[)" + package("a.zip", "1", digest) + "]}"},
    };
    // A refusal is an exception and not an empty manifest, so a caller cannot go on with half-read
    // packages.
    for (const auto& [name, text] : refused) EXPECT_ANY_THROW(ParseUpdateManifest(text)) << name;
}

}  // namespace
}  // namespace orv::app
