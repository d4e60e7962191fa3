// The service container: lifetimes, constructor injection, last registration winning, resolution failures.
#include "host/ServiceProvider.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace orv::host {
namespace {

// Registers small types in a ServiceCollection, builds a ServiceProvider from it and checks which
// instances come back. Clock counts its constructions in a static that the tests share, so they
// compare with a value read beforehand and not with a fixed number. Repository receives its Clock
// through its Inject list, while Service takes the provider and asks it for a Repository, so one
// request for a Service goes through both ways of construction.
struct Clock {
    static inline std::atomic<int> Made{0};
    Clock() { ++Made; }
};

struct Repository {
    using Inject = ServiceList<Clock>;
    explicit Repository(std::shared_ptr<Clock> clock) : Time(std::move(clock)) {}
    std::shared_ptr<Clock> Time;
};

struct Service {
    explicit Service(ServiceProvider& provider) : Repo(provider.GetRequiredService<Repository>()) {}
    std::shared_ptr<Repository> Repo;
};

struct Missing {};

TEST(ServiceProvider, LifetimesAndInjection) {
    ServiceCollection services;
    services.AddSingleton<Clock>();
    services.AddTransient<Repository>();
    services.AddTransient<Service>();
    ServiceProvider provider(services);

    int before = Clock::Made;
    auto a = provider.GetRequiredService<Service>();
    auto b = provider.GetRequiredService<Service>();
    EXPECT_NE(a, b);
    EXPECT_NE(a->Repo, b->Repo);
    EXPECT_EQ(a->Repo->Time, b->Repo->Time);
    // Two requests make two Services and two Repositories, yet both chains end at the same Clock,
    // so the count rises by 1.
    EXPECT_EQ(Clock::Made - before, 1);
}

TEST(ServiceProvider, LastRegistrationWinsAndInstancesAreKept) {
    ServiceCollection services;
    auto first = std::make_shared<Clock>();
    auto second = std::make_shared<Clock>();
    services.AddSingletonInstance<Clock>(first);
    services.AddSingletonInstance<Clock>(second);
    ServiceProvider provider(services);
    // Compares pointers, so a copy of the registered instance would fail too.
    EXPECT_EQ(provider.GetRequiredService<Clock>(), second);
}

TEST(ServiceProvider, UnregisteredTypeFailsWithItsName) {
    ServiceCollection services;
    ServiceProvider provider(services);
    try {
        provider.GetRequiredService<Missing>();
        FAIL();
    } catch (const ServiceResolutionError& e) {
        // The message holds the fully qualified type name, so renaming Missing or moving it to
        // another namespace changes the expected text.
        EXPECT_STREQ(e.what(), "No service for type 'orv::host::(anonymous namespace)::Missing' has been registered.");
    }
}

TEST(ServiceProvider, SingletonIsMadeOnceUnderConcurrentFirstUse) {
    ServiceCollection services;
    services.AddSingleton<Clock>();
    ServiceProvider provider(services);
    int before = Clock::Made;
    std::vector<std::thread> threads;
    // Sized before the threads start, so each thread writes its own element and nothing
    // reallocates. The elements are read only after all joins.
    std::vector<std::shared_ptr<Clock>> seen(8);
    for (int i = 0; i < 8; ++i) threads.emplace_back([&, i] { seen[i] = provider.GetRequiredService<Clock>(); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(Clock::Made - before, 1);
    for (const auto& s : seen) EXPECT_EQ(s, seen[0]);
}

}  // namespace
}  // namespace orv::host
