// The BookCommands group: the books of the open world.
#include <memory>
#include <optional>
#include <string>

#include "app/commands/CommandGroups.h"
#include "app/commands/CommandRegistrar.h"
#include "app/manuscript/BookService.h"

namespace orv::app {

// Publishes the commands for listing, reading, creating, changing and deleting books, each
// forwarded to BookService with no checks in between. The create and update requests and the new
// title are optionals, so an absent value reaches the service as an empty optional and is the
// service's to answer.
host::BraskBuilder& AddBookCommands(host::BraskBuilder& builder) {
    using Service = std::shared_ptr<BookService>;
    // Rows register from left to right. In updateCurrentDraftId the book id comes before the draft
    // id; both are 32-bit integers, so swapping them would compile.
    return RegisterCommands(
        builder, Function("getBookSummaries", [](Service books) { return books->GetBookSummaries(); }),
        Function("getBook", [](std::int32_t id, Service books) { return books->GetBook(id); }),
        Function("createBook", [](std::optional<wire::CreateBookRequest> request,
                                  Service books) { return books->CreateBook(request); }),
        Function("updateBook", [](std::optional<wire::UpdateBookRequest> request,
                                  Service books) { return books->UpdateBook(request); }),
        Function("updateBookTitle", [](std::int32_t id, std::optional<std::string> title,
                                       Service books) { return books->UpdateBookTitle(id, title); }),
        Function("updateCurrentDraftId", [](std::int32_t bookId, std::int32_t draftId,
                                            Service books) { return books->UpdateCurrentDraftId(bookId, draftId); }),
        Function("deleteBook", [](std::int32_t id, Service books) { return books->DeleteBook(id); }));
}

}  // namespace orv::app
