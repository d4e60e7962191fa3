// The two steps of a manuscript import: parse a Word file into the pending store, then commit it as a new book.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "app/manuscript/PendingManuscriptStore.h"
#include "app/services/FileLoggingService.h"
#include "export/delta/QuillDelta.h"
#include "host/ServiceProvider.h"
#include "storage/repositories/AppSettingsRepository.h"
#include "storage/repositories/BookRepository.h"
#include "wire/contracts/ImportManuscriptRequest.h"
#include "wire/contracts/ManuscriptImportResult.h"
#include "wire/contracts/ManuscriptParseResult.h"

namespace orv::app {

inline constexpr const char* kManuscriptUnreadable =
    "The file could not be read. Make sure it is a valid Word (.docx) document.";
inline constexpr const char* kManuscriptEmpty = "No readable content was found in the document.";
inline constexpr const char* kImportExpired = "The import session has expired. Select the file again.";
inline constexpr const char* kBookNotCreated = "The book could not be created.";

class ImportService {
public:
    // A larger file is refused before it is read.
    static constexpr std::uintmax_t kFileCap = 256ull << 20;

    using Inject = host::ServiceList<PendingManuscriptStore, storage::BookRepository, storage::AppSettingsRepository,
                                     ILoggingService>;

    ImportService(std::shared_ptr<PendingManuscriptStore> pending, std::shared_ptr<storage::BookRepository> books,
                  std::shared_ptr<storage::AppSettingsRepository> settings, std::shared_ptr<ILoggingService> log);

    // Never throws: every failure is an answer with its fixed message.
    wire::ManuscriptParseResult ParseManuscript(const std::string& path) const;
    wire::ManuscriptImportResult CommitImport(const wire::ImportManuscriptRequest& request) const;

    // Underlined ops become italic without underline, bold and strike kept.
    static exporting::delta::QuillDelta ConvertUnderlineToItalics(const exporting::delta::QuillDelta& delta);

private:
    std::shared_ptr<PendingManuscriptStore> pending_;
    std::shared_ptr<storage::BookRepository> books_;
    std::shared_ptr<storage::AppSettingsRepository> settings_;
    std::shared_ptr<ILoggingService> log_;
};

}  // namespace orv::app
