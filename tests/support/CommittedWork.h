// Tests: one store call as a command of its own, in a unit that commits when the statement ends.
//
//   const auto id = world.Scenes.Insert(Committed(world.Scenes), scene).Id;
//
// Units made while another is alive on the thread (a store call inside another's arguments) join it, so that one
// statement never waits on its own write lock; the first one made commits for all when the statement has run without
// an exception, and rolls back otherwise.
#pragma once

#include <exception>
#include <memory>

#include "storage/UnitOfWork.h"

namespace orv::testing {

class CommittedWork {
public:
    template <class Store>
    explicit CommittedWork(const Store& store) {
        if (Active() != nullptr) {
            work_ = Active();
            return;
        }
        owned_.reset(new storage::UnitOfWork(store.BeginWork(storage::WorkKind::Write)));
        work_ = owned_.get();
        Active() = work_;
    }
    CommittedWork(const CommittedWork&) = delete;
    CommittedWork& operator=(const CommittedWork&) = delete;
    // Commits only when no exception is on its way through the statement; a failed commit fails the test.
    ~CommittedWork() noexcept(false) {
        if (!owned_) return;
        Active() = nullptr;
        if (std::uncaught_exceptions() == exceptions_ && owned_->IsActive()) owned_->Commit();
    }

    operator storage::UnitOfWork&() const { return *work_; }

private:
    static storage::UnitOfWork*& Active() {
        thread_local storage::UnitOfWork* active = nullptr;
        return active;
    }

    int exceptions_ = std::uncaught_exceptions();
    std::unique_ptr<storage::UnitOfWork> owned_;
    storage::UnitOfWork* work_ = nullptr;
};

template <class Store>
CommittedWork Committed(const Store& store) {
    return CommittedWork(store);
}
template <class Store>
CommittedWork Committed(const std::shared_ptr<Store>& store) {
    return CommittedWork(*store);
}

}  // namespace orv::testing
