// The single-instance handoff over real lock files and sockets in a temporary folder.
#include "host/singleinstance/SingleInstanceCoordinator.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <condition_variable>
#include <fstream>
#include <mutex>
#include <random>

#include "support/TempFolder.h"

namespace orv::host {
namespace {

using orv::testing::TempFolder;
using std::chrono::milliseconds;

// A stand-in wire form: type, cwd and args separated by newlines; "-" marks an absent member.
ActivationCodec LineCodec() {
    ActivationCodec codec;
    // Type, then folder, then arguments: type "activate", folder "/x" and argument "a" become
    // "activate\n/x\na". An empty argument list and an absent one give the same text, so both
    // decode as absent.
    codec.Encode = [](const ActivationMessage& message) {
        std::string text = message.Type + "\n" + message.Cwd.value_or("-");
        for (const std::string& arg : message.Args.value_or(std::vector<std::string>{})) text += "\n" + arg;
        return text;
    };
    codec.Decode = [](std::string_view text) -> std::optional<ActivationMessage> {
        // Gives the tests a text that the codec refuses, so the listener's handling of undecodable
        // input can be reached.
        if (text.starts_with("{")) return std::nullopt;  // not our form
        std::vector<std::string> lines;
        size_t start = 0;
        // The <= keeps a last empty line: "a\n" yields "a" and "". Empty text still yields one
        // empty line, so lines[0] below exists.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            lines.emplace_back(text.substr(start, end - start));
            start = end + 1;
        }
        ActivationMessage message;
        message.Type = lines[0];
        if (lines.size() > 1 && lines[1] != "-") message.Cwd = lines[1];
        if (lines.size() > 2) message.Args = std::vector<std::string>(lines.begin() + 2, lines.end());
        return message;
    };
    return codec;
}

std::string UniqueName() {
    std::random_device device;
    // The process id and a random number keep parallel runs and successive tests from meeting on
    // the same socket name.
    return "orv-test-" + std::to_string(getpid()) + "-" + std::to_string(device());
}

// A dispatcher running actions on a thread of its own, recording what the first process saw.
struct Primary {
    // Guards activations and secondStarts, which the callbacks change while the test thread waits
    // or reads. The callbacks keep a pointer to this object, so it must outlive the coordinator;
    // the tests declare it first for that reason.
    std::mutex mutex;
    std::condition_variable changed;
    int activations = 0;
    std::vector<std::pair<std::vector<std::string>, std::string>> secondStarts;

    SingleInstanceCoordinator::Dispatcher Dispatcher() {
        // Runs the action at once on whichever thread calls the dispatcher, so the callbacks can
        // arrive on a thread other than the test's.
        return [](std::function<void()> action) { action(); };
    }
    std::function<void()> Activate() {
        return [this] {
            std::lock_guard lock(mutex);
            ++activations;
            changed.notify_all();
        };
    }
    SingleInstanceCoordinator::SecondInstance OnSecond() {
        return [this](const std::vector<std::string>& args, const std::string& cwd) {
            std::lock_guard lock(mutex);
            secondStarts.emplace_back(args, cwd);
            changed.notify_all();
        };
    }
    bool WaitForActivations(int count, milliseconds patience = milliseconds(10000)) {
        std::unique_lock lock(mutex);
        // The predicate is checked before waiting as well, so a callback that came earlier is not
        // missed. The comparison is >=, so tests that need an exact count check it separately.
        return changed.wait_for(lock, patience, [&] { return activations >= count; });
    }
    bool WaitForSecondStarts(size_t count, milliseconds patience = milliseconds(10000)) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, patience, [&] { return secondStarts.size() >= count; });
    }
};

struct SingleInstanceFixture : ::testing::Test {
    TempFolder temp;
    // An abstract name has no file on disk, so nothing is left over to remove. One test replaces
    // this value before it calls Make.
    SocketAddress address{UniqueName(), true};

    std::unique_ptr<SingleInstanceCoordinator> Make() {
        // Coordinators made here share the lock file and the address, so two of them in one test
        // act as two starts of the program.
        return std::make_unique<SingleInstanceCoordinator>(temp / "Brask" / "app" / "instance.lock", address,
                                                           LineCodec());
    }

    // The listener may hang up on an oversized message before it is all written, so writing is not checked.
    void SendRaw(const std::string& bytes) {
        auto connection = ConnectLocal(address, milliseconds(2000));
        // A failed ASSERT leaves this helper but not the calling test, which then carries on.
        ASSERT_TRUE(connection.has_value());
        WriteAll(connection->Get(), bytes, milliseconds(2000));
    }
};

TEST_F(SingleInstanceFixture, LockIsExclusiveCreatesItsFolderAndOutlivesItsHolder) {
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    EXPECT_TRUE(std::filesystem::exists(temp / "Brask" / "app" / "instance.lock"));
    // Both holders live in one process and must still exclude each other. A lock owned by the
    // process as a whole, such as a POSIX fcntl record lock, would let this second one through.
    auto second = Make();
    EXPECT_FALSE(second->TryAcquire());
    // Dispose gives up the lock while the object itself still exists, so the release does not
    // depend on destruction.
    first->Dispose();
    EXPECT_TRUE(std::filesystem::exists(temp / "Brask" / "app" / "instance.lock")) << "the file stays on disk";
    auto third = Make();
    EXPECT_TRUE(third->TryAcquire()) << "a left-over lock file must not block the next start";
}

TEST_F(SingleInstanceFixture, UncreatableLockFolderMeansSecondInstance) {
    // A regular file stands where a parent folder is needed, so creating the folder fails even for
    // root, which a folder without write permission would not ensure.
    std::ofstream(temp / "plain-file") << "x";
    SingleInstanceCoordinator coordinator(temp / "plain-file" / "Brask" / "instance.lock", address, LineCodec());
    EXPECT_FALSE(coordinator.TryAcquire());
}

TEST_F(SingleInstanceFixture, SecondStartActivatesTheFirstWithItsCommandLineAndFolder) {
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());

    auto second = Make();
    ASSERT_FALSE(second->TryAcquire());
    second->SendActivateToPrimary({"orrinvale", "--flag", "ünïcode"}, "/home/writer");
    ASSERT_TRUE(primary.WaitForSecondStarts(1));
    // Declared after first, so the mutex is released before first is destroyed. Holding it longer
    // could leave a late callback blocked while the listener is being shut down.
    std::lock_guard lock(primary.mutex);
    ASSERT_EQ(primary.secondStarts.size(), 1u);
    EXPECT_EQ(primary.secondStarts[0].first, (std::vector<std::string>{"orrinvale", "--flag", "ünïcode"}));
    EXPECT_EQ(primary.secondStarts[0].second, "/home/writer");
}

TEST_F(SingleInstanceFixture, IgnoredMessagesDoNotStopTheListener) {
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());

    SendRaw("");                                                               // connects and closes without a word
    // It decodes well, with type "Activate", so it is the coordinator that must refuse it by
    // comparing the case of the type.
    SendRaw("Activate\n/tmp");                                                 // type in capitals
    SendRaw("{\"not\":\"ours\"}");                                             // undecodable
    SendRaw(std::string(SingleInstanceCoordinator::kMessageLimit + 10, 'a'));  // too large
    // Sent last, and the one message of the five that counts. Its arrival shows that the listener
    // survived the other four. With a single line, the codec leaves both folder and arguments
    // absent, and the callback must receive them as empty values.
    SendRaw("activate");                                                       // neither args nor folder
    ASSERT_TRUE(primary.WaitForSecondStarts(1));
    // Time for a wrongly accepted message to show up before the exact counts are checked.
    std::this_thread::sleep_for(milliseconds(100));
    std::lock_guard lock(primary.mutex);
    EXPECT_EQ(primary.activations, 1);
    ASSERT_EQ(primary.secondStarts.size(), 1u);
    EXPECT_TRUE(primary.secondStarts[0].first.empty());
    EXPECT_EQ(primary.secondStarts[0].second, "");
}

TEST_F(SingleInstanceFixture, AClientThatNeverFinishesIsDroppedAfterTheReadTime) {
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());

    auto stalled = ConnectLocal(address, milliseconds(2000));
    ASSERT_TRUE(stalled.has_value());
    // The connection stays open with a partial message, so no end of input arrives and the
    // listener has to give up by its own time limit.
    ASSERT_TRUE(WriteAll(stalled->Get(), "activ", milliseconds(1000)));
    // Sends without trying for the lock first, since sending does not depend on a refused
    // TryAcquire.
    auto second = Make();
    second->SendActivateToPrimary({"b"}, "/b");
    // The new message may have to wait until the stalled client's read time runs out, so the wait
    // is five times that long.
    ASSERT_TRUE(primary.WaitForSecondStarts(1, SingleInstanceCoordinator::kReadPatience * 5));
    std::lock_guard lock(primary.mutex);
    EXPECT_EQ(primary.secondStarts.at(0).first, std::vector<std::string>{"b"});
}

TEST_F(SingleInstanceFixture, AThrowingSecondInstanceCallbackIsIgnored) {
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    // An exception that escaped the listener's thread would end the whole process through
    // std::terminate, so it has to be caught on the way.
    first->StartListener(primary.Dispatcher(), primary.Activate(),
                         [](const std::vector<std::string>&, const std::string&) { throw std::runtime_error("x"); });
    Make()->SendActivateToPrimary({"a"}, "/a");
    ASSERT_TRUE(primary.WaitForActivations(1));
    // The second round is the real check: it shows that the listener still serves connections
    // after the first callback threw.
    Make()->SendActivateToPrimary({"b"}, "/b");
    ASSERT_TRUE(primary.WaitForActivations(2));
}

TEST_F(SingleInstanceFixture, SendingWithoutAListenerGivesUpQuietly) {
    auto second = Make();
    // The steady clock is unaffected by changes of the system time, so the measured span can be
    // trusted as elapsed time.
    auto started = std::chrono::steady_clock::now();
    second->SendActivateToPrimary({"a"}, "/a");
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

TEST_F(SingleInstanceFixture, DisposeStopsTheListenerAndFreesTheName) {
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());
    first->Dispose();
    // With no patience at all, this demands that the name is already free when Dispose returns,
    // not shortly afterwards.
    EXPECT_FALSE(ConnectLocal(address, milliseconds(0)).has_value());
    auto next = Make();
    ASSERT_TRUE(next->TryAcquire());
    // Listening again on the same address works only if the first listener has let go of it.
    next->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());
    Make()->SendActivateToPrimary({"a"}, "/a");
    EXPECT_TRUE(primary.WaitForActivations(1));
}

TEST_F(SingleInstanceFixture, SocketFileInThePrivateRuntimeFolderIsReplacedAndRemoved) {
    // BuildSocketAddress picks a socket file only in a folder closed to other users; with wider
    // permissions it would return an abstract name and this test would check nothing.
    ASSERT_EQ(chmod(temp.Path().c_str(), 0700), 0);
    // Must come before Make, which passes the fixture's address on to the coordinator.
    address = BuildSocketAddress("brask-app-user", geteuid(), temp.Path().c_str());
    ASSERT_FALSE(address.Abstract);
    // A file already at this path makes bind fail with "address in use", so the listener has to
    // remove it first, as it would after a crash.
    std::ofstream(address.Name) << "stale";
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());
    Make()->SendActivateToPrimary({"a"}, "/a");
    ASSERT_TRUE(primary.WaitForActivations(1));
    first->Dispose();
    EXPECT_FALSE(std::filesystem::exists(address.Name));
}

TEST_F(SingleInstanceFixture, AnotherUsersConnectionIsNotServed) {
    // Without root the child could not switch to another user id.
    if (geteuid() != 0) GTEST_SKIP() << "needs root to connect as another user";
    Primary primary;
    auto first = Make();
    ASSERT_TRUE(first->TryAcquire());
    first->StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());

    // The child has just a copy of this thread and not the listener's, so it must leave through
    // _exit: normal cleanup would run destructors and test-framework code on state copied from the
    // parent.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The group ids go first, because after giving up the root user id the process may no
        // longer change them.
        if (setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0) _exit(2);
        // The address is abstract, so no file permissions stop the connection. Refusing the other
        // user is left to the listener.
        auto connection = ConnectLocal(address, milliseconds(2000));
        if (!connection) _exit(3);
        WriteAll(connection->Get(), "activate\n/intruder", milliseconds(1000));
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    // Code 2 means the ids could not be changed and 3 that no connection was made. Without this
    // check the test would pass even if the other user had not reached the socket.
    ASSERT_EQ(WEXITSTATUS(status), 0);
    // Sent after the child has ended, so its arrival shows that the listener went on serving the
    // right user.
    Make()->SendActivateToPrimary({"mine"}, "/mine");
    ASSERT_TRUE(primary.WaitForSecondStarts(1));
    std::this_thread::sleep_for(milliseconds(100));
    std::lock_guard lock(primary.mutex);
    EXPECT_EQ(primary.activations, 1);
    EXPECT_EQ(primary.secondStarts.at(0).second, "/mine");
}

TEST(JsonActivationCodecTest, WritesDeclaredNamesCompactlyInOrder) {
    ActivationCodec codec = JsonActivationCodec();
    EXPECT_EQ(codec.Encode({"activate", std::vector<std::string>{"orrinvale", "a \"b\""}, "/home/w"}),
              R"({"Type":"activate","Args":["orrinvale","a \u0022b\u0022"],"Cwd":"/home/w"})");
}

TEST(JsonActivationCodecTest, ReadsMessagesAndRefusesTheRest) {
    struct Case {
        const char* text;
        bool decoded;
        std::string type;
        // An absent member and an empty one are different results: a missing Args gives nullopt,
        // while [] gives an empty list.
        std::optional<std::vector<std::string>> args;
        std::optional<std::string> cwd;
    };
    // Type is the one required member. "Activate" with a capital still decodes, because judging
    // the type is the coordinator's task and not the codec's.
    const std::vector<Case> cases = {
        {R"({"Type":"activate","Args":["x","y"],"Cwd":"/w"})", true, "activate", std::vector<std::string>{"x", "y"},
         "/w"},
        {R"({"Type":"activate"})", true, "activate", std::nullopt, std::nullopt},
        {R"({"Type":"Activate","Args":[],"Cwd":""})", true, "Activate", std::vector<std::string>{}, ""},
        {R"({"Args":["x"]})", false, "", std::nullopt, std::nullopt},
        {"not json", false, "", std::nullopt, std::nullopt},
        {"null", false, "", std::nullopt, std::nullopt},
        {"[1,2]", false, "", std::nullopt, std::nullopt},
    };
    ActivationCodec codec = JsonActivationCodec();
    for (const Case& c : cases) {
        auto message = codec.Decode(c.text);
        ASSERT_EQ(message.has_value(), c.decoded) << c.text;
        if (!message) continue;
        EXPECT_EQ(message->Type, c.type) << c.text;
        EXPECT_EQ(message->Args, c.args) << c.text;
        EXPECT_EQ(message->Cwd, c.cwd) << c.text;
    }
}

TEST_F(SingleInstanceFixture, JsonMessagesWithAByteOrderMarkActivate) {
    Primary primary;
    // Built directly because Make would supply the line codec.
    SingleInstanceCoordinator first(temp / "lock", address, JsonActivationCodec());
    ASSERT_TRUE(first.TryAcquire());
    first.StartListener(primary.Dispatcher(), primary.Activate(), primary.OnSecond());
    // These three bytes are the UTF-8 byte order mark. The codec tests do not cover it, so the
    // message goes through the real listener. The brace is not a hex digit, so it ends the \xBF
    // escape.
    SendRaw("\xEF\xBB\xBF{\"Type\":\"activate\",\"Args\":[\"o\"],\"Cwd\":\"/c\"}");
    ASSERT_TRUE(primary.WaitForSecondStarts(1));
    std::lock_guard lock(primary.mutex);
    EXPECT_EQ(primary.secondStarts[0].first, std::vector<std::string>{"o"});
    EXPECT_EQ(primary.secondStarts[0].second, "/c");
}

TEST(SingleInstancePathsTest, LockPathFollowsTheDataFolder) {
    TempFolder temp;
    std::filesystem::create_directories(temp / "home" / ".local" / "share");
    std::string data = (temp / "data").string();
    std::filesystem::create_directories(data);
    std::string home = (temp / "home").string();
    // This folder and new-home are not created, which shows that the path is formed even on a
    // first start. The strings are named variables because Case keeps bare pointers into them.
    const std::string fresh = (temp / "fresh").string();
    const std::string newHome = (temp / "new-home").string();
    struct Case {
        const char* name;
        const char* xdgDataHome;
        const char* home;
        std::filesystem::path expected;
    };
    const Case cases[] = {
        {"absolute XDG_DATA_HOME", data.c_str(), home.c_str(), temp / "data" / "Brask/orrinvale/instance.lock"},
        {"relative XDG_DATA_HOME is ignored", "rel", home.c_str(),
         temp / "home" / ".local" / "share" / "Brask" / "orrinvale" / "instance.lock"},
        {"data folder not made yet", fresh.c_str(), nullptr,
         temp / "fresh" / "Brask" / "orrinvale" / "instance.lock"},
        {"fresh home without .local/share", nullptr, newHome.c_str(),
         temp / "new-home" / ".local" / "share" / "Brask" / "orrinvale" / "instance.lock"},
    };
    for (const Case& c : cases) EXPECT_EQ(BuildLockPath("orrinvale", c.xdgDataHome, c.home), c.expected) << c.name;
}

TEST(SingleInstancePathsTest, SocketIsPrivatePathOrAbstractNameWithUid) {
    TempFolder temp;
    ASSERT_EQ(chmod(temp.Path().c_str(), 0700), 0);
    SocketAddress inRuntime = BuildSocketAddress("brask-orrinvale-me", geteuid(), temp.Path().c_str());
    EXPECT_FALSE(inRuntime.Abstract);
    EXPECT_EQ(inRuntime.Name, (temp / "brask-orrinvale-me.sock").string());

    // The same folder becomes readable and enterable for others, which alone switches the result
    // from a file to an abstract name.
    ASSERT_EQ(chmod(temp.Path().c_str(), 0755), 0);
    SocketAddress shared = BuildSocketAddress("brask-orrinvale-me", geteuid(), temp.Path().c_str());
    EXPECT_TRUE(shared.Abstract) << "a folder others can enter is not private";
    // Abstract names are shared by the users of a machine, so the user id is added to keep them
    // apart.
    EXPECT_EQ(shared.Name, "brask-orrinvale-me-" + std::to_string(geteuid()));

    EXPECT_TRUE(BuildSocketAddress("brask-orrinvale-me", geteuid(), nullptr).Abstract);
    EXPECT_TRUE(BuildSocketAddress("brask-orrinvale-me", geteuid(), "relative/dir").Abstract);
    // Checks the prefix alone, leaving the rest of the name open.
    EXPECT_TRUE(BuildPipeName("orrinvale").starts_with("brask-orrinvale-"));
}

}  // namespace
}  // namespace orv::host
