// The sweep of unreferenced inline images: candidates from the folder, references from one database snapshot.
#include "app/images/InlineImageSweeper.h"

#include <algorithm>
#include <exception>
#include <stdexcept>
#include <system_error>

#include "app/images/ImageFormats.h"
#include "base/Errors.h"

namespace orv::app {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kSource = "InlineImageSweeper";
// Every stored embed of an image names its key; texts without the word cannot refer to an inline image.
constexpr std::string_view kMarker = "image";
constexpr std::size_t kIdDigits = 32;

bool IsLowerHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

}  // namespace

std::string DeltaColumn::Text() const {
    return std::string(Table) + "." + std::string(Column);
}

const std::vector<DeltaColumn>& InlineImageSweeper::ScannedColumns() {
    // Besides the manuscript's texts, rich-text form field values and the glossary's longer texts are scanned:
    // an image still shown there must not be removed.
    static const std::vector<DeltaColumn> columns = {
        {"draft", "copyright"},
        {"draft", "dedication"},
        {"draft", "foreword"},
        {"draft", "introduction"},
        {"chapter", "content"},
        {"scene", "content"},
        {"scene_snapshot", "content"},
        {"note", "content"},
        {"back_matter_section", "content"},
        {"shared_back_matter_section", "content"},
        {"field", "value"},
        {"glossary_entry", "definition"},
        {"glossary_entry", "etymology"},
        {"glossary_entry", "usage_example"},
    };
    return columns;
}

InlineImageSweeper::InlineImageSweeper(std::shared_ptr<storage::WorldConnectionManager> worlds,
                                       std::shared_ptr<ILoggingService> log)
    : InlineImageSweeper(std::move(worlds), std::move(log), Clock{}) {}

InlineImageSweeper::InlineImageSweeper(std::shared_ptr<storage::WorldConnectionManager> worlds,
                                       std::shared_ptr<ILoggingService> log, Clock clock)
    : worlds_(std::move(worlds)), log_(std::move(log)), clock_(std::move(clock)) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

InlineImageSweeper::~InlineImageSweeper() {
    std::vector<Worker> workers;
    {
        std::lock_guard guard(workersMutex_);
        workers.swap(workers_);
    }
    // The jthreads join here, so no sweep outlives the members it uses.
    workers.clear();
}

void InlineImageSweeper::FindReferencedIds(std::string_view text, std::set<std::string, std::less<>>& ids) {
    // Any spelling of the embed counts ("image" : "…", escaped quotes of JSON kept inside JSON): a file is kept
    // whenever its name appears in a scanned text at all.
    for (auto dot = text.find('.', kIdDigits); dot != std::string_view::npos; dot = text.find('.', dot + 1)) {
        const std::string_view digits = text.substr(dot - kIdDigits, kIdDigits);
        if (!std::all_of(digits.begin(), digits.end(), IsLowerHex)) continue;
        for (const std::string_view extension : kAcceptedImageExtensions) {
            if (text.substr(dot).starts_with(extension)) {
                ids.emplace(text.substr(dot - kIdDigits, kIdDigits + extension.size()));
                break;
            }
        }
    }
}

std::set<std::string, std::less<>> InlineImageSweeper::CollectReferencedIds(storage::UnitOfWork& work) {
    std::set<std::string, std::less<>> ids;
    // All columns are read inside the one unit: the same state of the database, so text moved from one table to
    // another while the sweep runs is still seen in one of them.
    storage::Connection& connection = work.GetConnection();
    for (const DeltaColumn& column : ScannedColumns()) {
        const std::string table(column.Table);
        const std::string name(column.Column);
        auto query = connection.Prepare("SELECT \"" + name + "\" FROM \"" + table + "\" WHERE instr(\"" + name +
                                        "\", @marker) > 0;");
        query.Bind("@marker", kMarker);
        while (query.Step()) {
            if (query.IsNull(0)) continue;
            FindReferencedIds(query.GetString(0), ids);
        }
    }
    return ids;
}

std::vector<fs::path> InlineImageSweeper::ListCandidates(const fs::path& folder,
                                                         std::chrono::system_clock::time_point now) {
    std::vector<fs::path> candidates;
    std::error_code error;
    if (!fs::is_directory(folder, error)) return candidates;
    const auto cutoff = now - kInlineImageMinimumAge;
    for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const fs::directory_entry& entry = *it;
        std::error_code entryError;
        if (!entry.is_regular_file(entryError) || entryError) continue;
        if (!IsValidInlineImageId(entry.path().filename().string())) continue;
        const auto written = fs::last_write_time(entry.path(), entryError);
        // A file whose age cannot be told is kept.
        if (entryError) continue;
        if (std::chrono::file_clock::to_sys(written) < cutoff) candidates.push_back(entry.path());
    }
    if (error) throw fs::filesystem_error("Could not list the inline images", folder, error);
    return candidates;
}

SweepResult InlineImageSweeper::Sweep() {
    SweepResult result;
    try {
        // One reading of the open world: the folder is the database's own, so a world opened or closed meanwhile
        // cannot pair one world's files with another's texts.
        const auto database = worlds_->DatabasePath();
        if (!database) return result;
        const fs::path inlineFolder = database->parent_path() / "Images" / "Inline";

        const std::vector<fs::path> candidates = ListCandidates(inlineFolder, clock_());
        result.Candidates = static_cast<int>(candidates.size());
        if (candidates.empty()) return result;

        // Never creates a database: a world whose file went away leaves its images alone.
        if (!fs::is_regular_file(*database)) throw base::NotFoundError("The world's database is missing");
        std::set<std::string, std::less<>> referenced;
        {
            auto work = worlds_->BeginWork(storage::WorkKind::Read);
            // Another world opened since the folder was read: its texts say nothing about these files.
            if (work.GetConnection().Path() != *database) throw base::InvalidOperationError("The open world changed");
            referenced = CollectReferencedIds(work);
            work.Commit();
        }

        for (const fs::path& candidate : candidates) {
            if (referenced.contains(candidate.filename().string())) continue;
            if (fs::remove(candidate)) ++result.Removed;
        }
        if (result.Removed > 0) {
            log_->Write(kLogInfo, kSource,
                        "Removed " + std::to_string(result.Removed) + " unreferenced inline image(s)");
        }
    } catch (const std::exception& error) {
        log_->Error(kSource, "Inline image sweep failed", error);
    } catch (...) {
        log_->Error(kSource, "Inline image sweep failed", std::current_exception());
    }
    return result;
}

void InlineImageSweeper::JoinFinishedWorkers() {
    std::vector<Worker> finished;
    {
        std::lock_guard guard(workersMutex_);
        for (auto it = workers_.begin(); it != workers_.end();) {
            if (it->Done->load()) {
                finished.push_back(std::move(*it));
                it = workers_.erase(it);
            } else {
                ++it;
            }
        }
    }
    // Joined outside the lock; these threads have already returned.
}

void InlineImageSweeper::SweepInBackground() {
    JoinFinishedWorkers();
    try {
        std::lock_guard guard(lock_);
        std::packaged_task<SweepResult()> task([this] { return Sweep(); });
        std::future<SweepResult> future = task.get_future();
        auto done = std::make_shared<std::atomic<bool>>(false);
        {
            std::lock_guard workersGuard(workersMutex_);
            workers_.push_back(Worker{std::jthread([task = std::move(task), done]() mutable {
                                          task();
                                          done->store(true);
                                      }),
                                      done});
        }
        // An earlier sweep still running is neither waited for nor stopped; only the latest is remembered.
        slot_ = std::move(future);
    } catch (const std::exception& error) {
        log_->Error(kSource, "Inline image sweep failed", error);
    }
}

void InlineImageSweeper::WaitForBackgroundSweep() {
    std::optional<std::future<SweepResult>> task;
    {
        std::lock_guard guard(lock_);
        task.swap(slot_);
    }
    if (!task || !task->valid()) return;
    if (task->wait_for(kBackgroundSweepWait) != std::future_status::ready) return;
    try {
        task->get();
    } catch (const std::exception& error) {
        log_->Error(kSource, "Background sweep did not finish cleanly", error);
    } catch (...) {
        log_->Error(kSource, "Background sweep did not finish cleanly", std::current_exception());
    }
}

}  // namespace orv::app
