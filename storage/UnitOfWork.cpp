// One connection and one transaction for the whole of a command.
#include "storage/UnitOfWork.h"

#include "storage/ConnectionPool.h"

namespace orv::storage {

UnitOfWork::UnitOfWork(Connection connection, WorkKind kind)
    : connection_(std::move(connection)),
      transaction_(connection_, kind == WorkKind::Write ? TransactionKind::Immediate : TransactionKind::Deferred),
      kind_(kind) {}

void UnitOfWork::Commit() {
    transaction_.Commit();
}

UnitOfWork BeginWork(const std::filesystem::path& databasePath, WorkKind kind) {
    return UnitOfWork(OpenConnection(databasePath), kind);
}

}  // namespace orv::storage
