// One command's work on a database: one pooled connection and one transaction, opened once by the service and handed
// to every store the command reaches, so that a command's writes land together or not at all.
//
//   auto work = worlds->BeginWork(WorkKind::Write);   // BEGIN IMMEDIATE on one pooled connection
//   const auto draft = drafts->Insert(work, ...);     // every store call joins the same transaction
//   chapters->Insert(work, ...);
//   work.Commit();                                    // nothing is written unless this runs
//
// Steps that must stay apart on purpose (a saved text stays saved when a later snapshot fails) open a second unit.
#pragma once

#include <filesystem>
#include <type_traits>
#include <utility>

#include "storage/Connection.h"

namespace orv::storage {

enum class WorkKind {
    // A deferred transaction: the command reads one consistent snapshot and writes nothing.
    Read,
    // An immediate transaction: writers queue at the start instead of failing on a lock upgrade.
    Write,
};

class UnitOfWork {
public:
    UnitOfWork(Connection connection, WorkKind kind);
    UnitOfWork(const UnitOfWork&) = delete;
    UnitOfWork& operator=(const UnitOfWork&) = delete;
    UnitOfWork(UnitOfWork&&) = delete;
    UnitOfWork& operator=(UnitOfWork&&) = delete;
    // Rolls back unless committed; the connection then goes back to its pool.
    ~UnitOfWork() = default;

    Connection& GetConnection() { return connection_; }
    const Transaction& GetTransaction() const { return transaction_; }
    WorkKind Kind() const { return kind_; }
    bool IsActive() const { return transaction_.IsActive(); }

    // Ends the transaction; a read commits too, which only releases its snapshot.
    void Commit();

private:
    // Declared before the transaction so that the transaction ends before the connection is returned.
    Connection connection_;
    Transaction transaction_;
    WorkKind kind_;
};

// Runs call(work) and commits when it returns; an exception leaves the unit to roll back. For a command that is a
// single store call:  return Complete(scenes->BeginWork(WorkKind::Read), [&](UnitOfWork& work) { return ...; });
template <class Call>
std::invoke_result_t<Call, UnitOfWork&> Complete(UnitOfWork work, Call&& call) {
    if constexpr (std::is_void_v<std::invoke_result_t<Call, UnitOfWork&>>) {
        std::forward<Call>(call)(work);
        work.Commit();
    } else {
        auto result = std::forward<Call>(call)(work);
        work.Commit();
        return result;
    }
}

// A unit on a database file through the shared pool (the application database, another world's file).
UnitOfWork BeginWork(const std::filesystem::path& databasePath, WorkKind kind);

}  // namespace orv::storage
