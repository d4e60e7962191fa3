// The scene service: the save path with its snapshot rule, and the scene edits that need a rule of their own.
#include "app/manuscript/SceneService.h"

#include <utility>

#include "app/manuscript/BookTextRules.h"
#include "export/delta/QuillDelta.h"
#include "export/delta/QuillDeltaText.h"

namespace orv::app {

namespace {

using storage::UnitOfWork;
using storage::WorkKind;

// Runs scene edits as units of work on the scene repository and decides after a save whether the
// text also becomes a snapshot. Most methods open one unit through storage::Complete and hand the
// change to the repository inside it. A content save goes further: the text and a look at the
// newest snapshot share a first unit, then AutoSnapshot settles the rule in a second one.
// AutoSnapshot and RestoreSnapshot hold their unit themselves and call Commit once they have
// written. Snapshot ages are fractional minutes, with both times converted to UTC first.
double MinutesBetween(const json::DateTime& earlier, const json::DateTime& later) {
    constexpr double kTicksPerMinute = 60.0 * json::DateTime::TicksPerSecond;
    return static_cast<double>(later.ToUniversalTime().TicksValue() - earlier.ToUniversalTime().TicksValue()) /
           kTicksPerMinute;
}

}  // namespace

SceneService::SceneService(std::shared_ptr<storage::SceneRepository> scenes,
                           std::shared_ptr<AppSettingsService> settings, UtcClock utcNow)
    : scenes_(std::move(scenes)), settings_(std::move(settings)), utcNow_(std::move(utcNow)) {
    // The default argument is an empty function, and calling one throws std::bad_function_call, so
    // the real clock stands in.
    if (!utcNow_) utcNow_ = [] { return json::DateTime::UtcNow(); };
}

wire::Scene SceneService::NewScene(std::int32_t chapterId, std::optional<std::string> name, double position) {
    wire::Scene scene;
    scene.Name = std::move(name);
    scene.ChapterId = chapterId;
    scene.Position = position;
    scene.Content = exporting::delta::EmptyDeltaJson;
    scene.LastCursorPosition = 0;
    // A static method cannot reach utcNow_: a replaced clock changes snapshot ages but not this
    // creation time.
    scene.CreatedOn = json::DateTime::UtcNow();
    return scene;
}

std::optional<wire::Scene> SceneService::CreateScene(std::int32_t chapterId,
                                                     const std::optional<std::string>& name) const {
    if (IsBlank(name)) return std::nullopt;
    return storage::Complete(scenes_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        // Reading the highest position and inserting share one write unit; a highest position of 4
        // puts the new scene at 5, after the others.
        return scenes_->Insert(work, NewScene(chapterId, name, scenes_->GetMaxPosition(work, chapterId) + 1));
    });
}

wire::UpdateSceneContentResult SceneService::UpdateSceneContent(std::int32_t sceneId,
                                                                const std::optional<std::string>& content,
                                                                std::int32_t cursorPosition) const {
    wire::UpdateSceneContentResult result;
    SnapshotHint hint;
    result.Success = storage::Complete(scenes_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        const bool updated = scenes_->UpdateContent(work, sceneId, content, cursorPosition);
        // Looking here uses the unit that is already open. A failed look only leaves the hint
        // unknown, so it cannot fail the save of the text.
        if (updated && content) hint = LookAtLatestSnapshot(work, sceneId);
        return updated;
    });
    if (!result.Success || !content) return result;
    // The saved text stays saved even when the snapshot step below fails, so the snapshot is a unit of its own; that
    // error still reaches the page. A row that took the update holds text: the store refuses absent content.
    const storage::SnapshotRules rules = settings_->GetSnapshotRules();
    // Most saves come seconds after the last snapshot: too recent for another whatever the text, which settles the
    // rule without a second unit or comparing the whole text.
    if (hint.Known && hint.Latest && MinutesBetween(*hint.Latest, utcNow_()) < rules.TimeoutMinutes) return result;
    // Reached when the look failed, when there is no snapshot yet, or when the newest is old
    // enough. With a timeout of 10 minutes, a snapshot 4 minutes old has returned above and one 12
    // minutes old comes here. The text has not been compared yet; AutoSnapshot does that and
    // checks the age again in its own unit.
    result.SnapshotCreated = AutoSnapshot(sceneId, *content, rules);
    return result;
}

SceneService::SnapshotHint SceneService::LookAtLatestSnapshot(UnitOfWork& work, std::int32_t sceneId) const noexcept {
    try {
        return SnapshotHint{true, scenes_->GetLatestSnapshotTime(work, sceneId)};
    } catch (const std::exception&) {
        // Left to the snapshot's own unit, which reports the failure after the text is committed.
        return SnapshotHint{};
    }
}

bool SceneService::AutoSnapshot(std::int32_t sceneId, const std::string& content) const {
    // Reads the rules afresh for outside callers; the save path passes the rules it has already
    // used, so both of its age checks work with the same timeout.
    return AutoSnapshot(sceneId, content, settings_->GetSnapshotRules());
}

bool SceneService::AutoSnapshot(std::int32_t sceneId, const std::string& content,
                                const storage::SnapshotRules& rules) const {
    auto work = scenes_->BeginWork(WorkKind::Write);
    bool take = false;
    if (const auto latest = scenes_->CheckLatestSnapshot(work, sceneId, content)) {
        const double ageMinutes = MinutesBetween(latest->CreatedOn, utcNow_());
        // The boundary counts as old enough, matching the strict comparison in UpdateSceneContent:
        // with a timeout of 10, an age of 10.0 with changed text takes a snapshot and 9.9 does
        // not.
        take = ageMinutes >= rules.TimeoutMinutes && !latest->SameContent;
    } else {
        // A first snapshot has no age or earlier text to compare with, so only a document without
        // content is turned away.
        take = exporting::delta::QuillDeltaText::HasContent(content);
    }
    if (!take) return false;
    const auto taken = scenes_->InsertSnapshot(work, sceneId, content);
    scenes_->PruneSnapshots(work, sceneId, rules.Count);
    // A count that leaves no room for the new snapshot prunes it at once; the page must not be told it exists.
    const bool kept = scenes_->GetSnapshotById(work, taken.Id).has_value();
    // Commits even when the new snapshot was pruned, so whatever else the pruning removed stays
    // removed.
    work.Commit();
    return kept;
}

void SceneService::CreateSnapshot(std::int32_t sceneId, const std::optional<std::string>& content,
                                  std::int32_t keepCount) const {
    storage::Complete(scenes_->BeginWork(WorkKind::Write),
                      [&](UnitOfWork& work) { TakeSnapshot(work, sceneId, content, keepCount); });
}

// Leaves the commit to whoever opened the unit, which lets RestoreSnapshot keep the old text and
// write the new one together. Inserting before pruning makes the new snapshot count towards
// keepCount.
void SceneService::TakeSnapshot(UnitOfWork& work, std::int32_t sceneId, const std::optional<std::string>& content,
                                std::int32_t keepCount) const {
    scenes_->InsertSnapshot(work, sceneId, content);
    scenes_->PruneSnapshots(work, sceneId, keepCount);
}

std::vector<wire::Scene> SceneService::GetScenes(std::int32_t chapterId) const {
    return storage::Complete(scenes_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return scenes_->GetByChapterId(work, chapterId); });
}

std::optional<wire::Scene> SceneService::GetScene(std::int32_t sceneId) const {
    return storage::Complete(scenes_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return scenes_->GetById(work, sceneId); });
}

std::vector<wire::SceneSnapshot> SceneService::GetSnapshots(std::int32_t sceneId) const {
    return storage::Complete(scenes_->BeginWork(WorkKind::Read),
                             [&](UnitOfWork& work) { return scenes_->GetSnapshots(work, sceneId); });
}

wire::MoveResult SceneService::ReorderScene(std::int32_t sceneId, double position) const {
    return storage::Complete(scenes_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return scenes_->UpdatePosition(work, sceneId, position); });
}

wire::MoveResult SceneService::MoveScene(std::int32_t sceneId, std::int32_t chapterId, double position) const {
    return storage::Complete(scenes_->BeginWork(WorkKind::Write),
                             [&](UnitOfWork& work) { return scenes_->Move(work, sceneId, chapterId, position); });
}

wire::FunctionResult SceneService::UpdateSceneName(std::int32_t sceneId, const std::optional<std::string>& name) const {
    // Must come before the unit below, which dereferences the name.
    if (IsBlank(name)) return wire::MakeFunctionResult(false, kNameCannotBeEmpty);
    return wire::MakeFunctionResult(storage::Complete(scenes_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return scenes_->UpdateName(work, sceneId, *name);
    }));
}

wire::FunctionResult SceneService::UpdateSceneWordCountTarget(std::int32_t sceneId,
                                                              std::optional<std::int32_t> target) const {
    return wire::MakeFunctionResult(storage::Complete(scenes_->BeginWork(WorkKind::Write), [&](UnitOfWork& work) {
        return scenes_->UpdateWordCountTarget(work, sceneId, target);
    }));
}

wire::FunctionResult SceneService::DeleteScene(std::int32_t sceneId) const {
    const bool deleted = storage::Complete(scenes_->BeginWork(WorkKind::Write),
                                           [&](UnitOfWork& work) { return scenes_->Delete(work, sceneId); });
    if (!deleted) return wire::MakeFunctionResult(false, "Scene not found");
    return wire::MakeFunctionResult(true);
}

wire::FunctionResult SceneService::RestoreSnapshot(std::int32_t snapshotId, std::int32_t keepCount) const {
    auto work = scenes_->BeginWork(WorkKind::Write);
    // Read in full before TakeSnapshot, because its pruning may delete this very row: restoring
    // the oldest of 3 snapshots with a keepCount of 3 first adds a fourth. The text to restore
    // then survives only in this copy.
    const auto snapshot = scenes_->GetSnapshotById(work, snapshotId);
    if (!snapshot) return wire::MakeFunctionResult(false, "Snapshot not found");
    if (const auto scene = scenes_->GetById(work, snapshot->SceneId)) {
        // The replaced text becomes the newest snapshot, so a restore can itself be undone.
        TakeSnapshot(work, scene->Id, scene->Content.value_or(std::string()), keepCount);
    }
    scenes_->UpdateContent(work, snapshot->SceneId, snapshot->Content.value_or(std::string()), 0);
    work.Commit();
    return wire::MakeFunctionResult(true);
}

}  // namespace orv::app
