// Writing statistics and the last edited scene.
#include "app/activity/ActivityService.h"

#include <algorithm>
#include <exception>
#include <string>

#include "app/activity/WritingDay.h"
#include "app/library/WorldFolders.h"
#include "json/DateTime.h"
#include "storage/ConnectionPool.h"
#include "storage/Timestamps.h"
#include "storage/repositories/LastEditedSceneQuery.h"

namespace orv::app {

namespace {

// Adds reported writing time and words to one row per local day and world, lists the rows of a
// range of days, and finds the newest scene over all worlds. Both statistics methods take their
// day from the injected clock and do their database work in a single unit, a read unit for the
// listing and a write unit for the report. The scene search reads the world list first, then
// queries each world's database in turn and keeps the best candidate so far.
constexpr const char* kSource = "ActivityService";

// True only for the report that carries the day's total from below the goal to it or past it.
bool Crosses(std::int32_t goal, std::int64_t before, std::int64_t increment) {
    // With a goal of 500, a total of 450 and an increment of 60 give true; the next report starts
    // from 510 and gives false. A goal of 0 or less is never reached.
    return goal > 0 && before < goal && storage::SaturatingAdd(before, increment) >= goal;
}

}  // namespace

// An empty Clock tests false and is replaced by the system clock, so clock_ can always be called.
ActivityService::ActivityService(std::shared_ptr<storage::ActivityRepository> activity,
                                 std::shared_ptr<storage::AppSettingsRepository> settings,
                                 std::shared_ptr<storage::WorldRepository> worlds, std::shared_ptr<ILoggingService> log,
                                 Clock clock)
    : activity_(std::move(activity)),
      settings_(std::move(settings)),
      worlds_(std::move(worlds)),
      log_(std::move(log)),
      clock_(clock ? std::move(clock) : Clock([] { return std::chrono::system_clock::now(); })) {}

wire::WritingStatsResponse ActivityService::GetWritingStats(std::int64_t days) const {
    // The cutoff counts today: 7 days on 2026-03-29 start at 2026-03-23.
    const std::string cutoff = RangeStartDay(LocalDate(clock_()), days);
    auto work = activity_->BeginWork(storage::WorkKind::Read);
    wire::WritingStatsResponse response;
    // Makes the list present even when no row follows, so an empty range answers an empty list and
    // not a missing one.
    response.Stats.emplace();
    for (auto& row : activity_->GetStats(work, cutoff)) response.Stats->push_back(std::move(row));
    // Asked without the cutoff, so the page can tell an empty range from having no statistics at
    // all.
    response.HasAnyStats = activity_->HasAny(work);
    work.Commit();
    return response;
}

wire::WritingStatsResult ActivityService::UpdateWritingStats(std::int32_t worldId, std::int64_t seconds,
                                                             std::int64_t words) const {
    const std::int64_t addedSeconds = std::max<std::int64_t>(seconds, 0);
    // A report of -20 words adds 0 to the words written and -20 to the net count, which uses the
    // raw value below.
    const std::int64_t addedWords = std::max<std::int64_t>(words, 0);
    // Settings, worlds and statistics share the application database, so one unit holds the whole report.
    auto work = activity_->BeginWork(storage::WorkKind::Write);
    const auto settings = settings_->Get(work);
    // Without a settings row the goals become 0, which Crosses treats as no goal.
    const std::int32_t timeGoal = settings ? settings->WritingTimeGoalSeconds : 0;
    const std::int32_t wordsGoal = settings ? settings->WordsPerDayGoal : 0;
    const std::int32_t netWordsGoal = settings ? settings->NetWordsPerDayGoal : 0;

    // Computed once and used for lookup, insert and totals, so a report that runs across midnight
    // stays on one day.
    const std::string today = DayKey(LocalDate(clock_()));
    auto row = activity_->GetByDateAndWorldId(work, today, worldId);
    if (!row) {
        wire::WritingStatsByDay fresh;
        fresh.WorldId = worldId;
        fresh.CreatedOn = json::DateTime::UtcNow();
        row = activity_->Insert(work, today, fresh);
    }
    // Must be read before the updates below. Read after them, 450 plus 60 would arrive as 510,
    // already past a goal of 500, and the crossing would go unreported.
    const auto totals = activity_->GetTotalsForDate(work, today);

    wire::WritingStatsResult result;
    result.Success = true;
    result.TimeGoalReached = Crosses(timeGoal, totals.TotalSeconds, addedSeconds);
    result.WordsGoalReached = Crosses(wordsGoal, totals.WordsWritten, addedWords);
    // The net total can fall, so this goal can be reached twice in a day: 510, then 480 after -30,
    // then 520 after +40.
    result.NetWordsGoalReached = Crosses(netWordsGoal, totals.NetWordsWritten, words);

    // The updates take new totals, not increments, so they build on the row fetched in this same
    // unit.
    activity_->UpdateWritingTime(work, row->Id, storage::SaturatingAdd(row->TotalSeconds, addedSeconds));
    activity_->UpdateWordCount(work, row->Id, storage::SaturatingAdd(row->WordsWritten, addedWords),
                               storage::SaturatingAdd(row->NetWordsWritten, words));
    work.Commit();
    return result;
}

std::optional<wire::LastEditedSceneResult> ActivityService::GetLastEditedScene() const {
    std::optional<wire::LastEditedSceneResult> kept;
    std::string keptStamp;
    const auto worlds = storage::Complete(worlds_->BeginWork(storage::WorkKind::Read),
                                          [&](storage::UnitOfWork& work) { return worlds_->GetAll(work); });
    for (const auto& world : worlds) {
        try {
            const auto database = library::GetDbPath(world.FolderPath.value_or(std::string()));
            // A world without a database path is passed over with no log entry, unlike one whose
            // query throws.
            if (!database) continue;
            const auto scene = storage::QueryLastEditedScene(*database);
            // Stamps are compared as stored text, so their order is that of the strings. On a tie
            // the world listed first stays.
            if (!scene || (kept && scene->UpdatedOn <= keptStamp)) continue;
            wire::LastEditedSceneResult result;
            result.WorldId = world.Id;
            result.WorldName = world.Name;
            result.BookId = scene->BookId;
            result.BookTitle = scene->BookTitle;
            result.ChapterTitle = scene->ChapterTitle;
            result.SceneId = scene->SceneId;
            result.SceneName = scene->SceneName;
            result.UpdatedOn = storage::ReadTimestamp(scene->UpdatedOn);
            // Replaced only once the whole result is built, so an exception while reading the
            // timestamp leaves the earlier candidate and its stamp in place.
            kept = std::move(result);
            keptStamp = scene->UpdatedOn;
        } catch (const std::exception& error) {
            log_->Error(kSource,
                        "Failed to query last edited scene for world '" + world.Name.value_or(std::string()) +
                            "' (Id: " + std::to_string(world.Id) + ")",
                        error);
        }
    }
    // Idle pooled handles would keep other worlds' files open after this query.
    storage::ConnectionPool::Shared().ClearAll();
    return kept;
}

}  // namespace orv::app
