// The spell-check service: a check from settings to findings, and the settings view's dictionary, ignore and
// rule operations with their fixed messages.
#include "app/spellcheck/SpellCheckService.h"

#include <algorithm>

#include "app/spellcheck/SpellCheckText.h"
#include "checker/Unicode.h"
#include "host/UnicodeSpace.h"
#include "json/JsonError.h"
#include "json/JsonReader.h"

namespace orv::app {

namespace {

// Runs checks on the editor's text and applies the settings view's changes to dictionaries, ignore
// lists and rule switches. A check first hands the session's checker the world's words and both
// dictionaries, then builds the options, runs the checker and maps its results to the wire form,
// dropping ignored findings. Words and rule switches last in the repositories, the ignore lists
// only in the session, and this class holds nothing but pointers to them. Storage work is begun,
// used and then committed; where work on a world or dictionary cannot begin, reads give an empty
// list and changes give a failure message.
constexpr const char* kWorldDictionary = "world";
constexpr const char* kGlobalDictionary = "global";

// The strings of a text-list value (a JSON array); anything that is not such an array adds nothing, and neither
// does an element that is not a string.
void AppendAliasStrings(const std::string& value, std::vector<std::string>& out) {
    // Strings gather here and reach out only once the whole array has been read, so a JsonError
    // after two good strings adds neither of them.
    std::vector<std::string> found;
    try {
        json::JsonReader reader(value);
        if (!reader.Read() || reader.Token() != json::TokenType::StartArray) return;
        while (reader.Read() && reader.Token() != json::TokenType::EndArray) {
            if (reader.Token() == json::TokenType::String) {
                found.push_back(reader.GetString());
            } else {
                // Without this the strings inside a nested array would be taken as aliases, and
                // its closing bracket would end the loop before the outer array does.
                reader.Skip();
            }
        }
    } catch (const json::JsonError&) {
        return;
    }
    out.insert(out.end(), std::make_move_iterator(found.begin()), std::make_move_iterator(found.end()));
}

// Kinds without a case of their own come out as "grammar", so a new kind shows as grammar until it
// is listed here.
std::string KindOf(nolt::IssueKind kind) {
    switch (kind) {
        case nolt::IssueKind::Misspelling:
            return "misspelling";
        case nolt::IssueKind::UnknownName:
            return "unknownName";
        case nolt::IssueKind::OtherDialect:
            return "otherDialect";
        case nolt::IssueKind::Capitalization:
            return "capitalization";
        default:
            return "grammar";
    }
}

// An empty optional equals none of the names, so a missing setting, an unknown one and one in
// other letter case all fall to American.
nolt::Dialect DialectOf(const std::optional<std::string>& name) {
    if (name == "british") return nolt::Dialect::British;
    if (name == "britishIze") return nolt::Dialect::BritishIze;
    if (name == "canadian") return nolt::Dialect::Canadian;
    if (name == "australian") return nolt::Dialect::Australian;
    return nolt::Dialect::American;
}

// Full entries, with the ids that the remove and move requests name.
std::vector<wire::DictionaryWord> AllWords(const storage::DictionaryRepository& dictionary) {
    auto work = dictionary.TryBeginWork(storage::WorkKind::Read);
    if (!work) return {};
    auto words = dictionary.GetAll(*work);
    work->Commit();
    return words;
}

// The bare words for the checker. With no world open the world's list is empty, and a check goes
// on without it.
std::vector<std::string> WordsOf(const storage::DictionaryRepository& dictionary) {
    auto work = dictionary.TryBeginWork(storage::WorkKind::Read);
    if (!work) return {};
    auto words = dictionary.GetWords(*work);
    work->Commit();
    return words;
}

// The wire lists hold optional elements; each item is moved into a filled one, so no empty element
// comes out of here.
template <class T>
json::List<T> ToList(std::vector<T> items) {
    std::vector<std::optional<T>> list;
    list.reserve(items.size());
    for (T& item : items) list.emplace_back(std::move(item));
    return list;
}

wire::DictionaryMoveResult MoveFailure(std::string message) {
    wire::DictionaryMoveResult result;
    result.Success = false;
    result.Message = std::move(message);
    return result;
}

}  // namespace

SpellCheckService::SpellCheckService(std::shared_ptr<SpellCheckSession> session,
                                     std::shared_ptr<storage::SpellCheckRepository> words,
                                     std::shared_ptr<storage::GlobalDictionaryRepository> globalDictionary,
                                     std::shared_ptr<storage::WorldDictionaryRepository> worldDictionary,
                                     std::shared_ptr<storage::SpellCheckRuleRepository> rules,
                                     std::shared_ptr<AppSettingsService> settings)
    : session_(std::move(session)),
      words_(std::move(words)),
      globalDictionary_(std::move(globalDictionary)),
      worldDictionary_(std::move(worldDictionary)),
      rules_(std::move(rules)),
      settings_(std::move(settings)) {}

// The answer is matched to the request by position, so the steps below keep one entry per
// paragraph even where there is nothing to check.
wire::SpellCheckResponse SpellCheckService::Check(const std::optional<wire::SpellCheckRequest>& request) const {
    wire::SpellCheckResponse response;
    // Set before the first return, so a missing or empty request gets an empty list rather than an
    // absent one.
    response.Paragraphs.emplace();
    if (!request || !request->Paragraphs || request->Paragraphs->empty()) return response;

    std::vector<std::u16string> paragraphs;
    paragraphs.reserve(request->Paragraphs->size());
    for (const auto& paragraph : *request->Paragraphs) {
        // A missing paragraph becomes empty text instead of being left out, so the ones after it
        // keep their index: "a", none, "b" is checked as three paragraphs.
        paragraphs.push_back(paragraph ? nolt::unicode::FromUtf8(*paragraph) : std::u16string());
    }

    // One copy serves both the on/off test and ReadOptions, so a settings change during the check
    // cannot mix old and new values.
    const wire::AppSettings settings = settings_->GetAppSettings();
    if (!settings.SpellcheckEnabled) {
        // With checking off the page still gets one blank entry per paragraph, and the checker is
        // neither asked nor made on this path.
        for (std::size_t i = 0; i < paragraphs.size(); ++i)
            response.Paragraphs->emplace_back(wire::SpellCheckParagraph{});
        return response;
    }

    // The word sets live in the shared checker and must be in place before it runs; this is how a
    // word just added to a dictionary counts from the next check on.
    session_->SetWorldItemWords(ReadWorldItemWords());
    const std::vector<std::string> globalWords = WordsOf(*globalDictionary_);
    const std::vector<std::string> worldWords = WordsOf(*worldDictionary_);
    session_->SetDictionaryWords(globalWords, worldWords);

    const nolt::CheckerOptionsPtr options = ReadOptions(settings, request->SpellingOnly);
    // A default stop token never requests a stop, so the check is not cancelled once begun. The
    // cache passed in was made for this same checker.
    const auto results =
        session_->GetChecker().CheckDocument(paragraphs, options, std::stop_token{}, &session_->GetCache());
    // Results pair with paragraphs by index, so this relies on the checker giving them in the
    // order of the paragraphs and no more of them than it was handed. MapParagraph needs the
    // paragraph's own text to build the ignore keys.
    for (std::size_t i = 0; i < results.size(); ++i) {
        response.Paragraphs->emplace_back(MapParagraph(*results[i], paragraphs[i], *session_));
    }
    return response;
}

// Names and languages go in as they are, while each alias row is itself a JSON array that
// AppendAliasStrings unpacks: two names, one language and one alias row of two strings give five
// entries. Duplicates are not removed here.
std::vector<std::string> SpellCheckService::ReadWorldItemWords() const {
    auto work = words_->TryBeginWork();
    if (!work) return {};
    storage::SpellCheckWordRows rows = words_->GetWorldWords(*work);
    work->Commit();
    std::vector<std::string> words = std::move(rows.Names);
    words.insert(words.end(), rows.Languages.begin(), rows.Languages.end());
    for (const std::string& alias : rows.Aliases) AppendAliasStrings(alias, words);
    return words;
}

// Starts from the checker's defaults and replaces only what the settings govern. A setting with an
// unknown value gives American, no fixed quote style and lenient dialogue.
nolt::CheckerOptionsPtr SpellCheckService::ReadOptions(const wire::AppSettings& settings, bool spellingOnly) const {
    nolt::CheckerOptionValues values = nolt::CheckerOptions::Default()->Get();
    values.Dialect = DialectOf(settings.SpellcheckDialect);
    if (settings.SpellcheckQuoteStyle == "double") {
        values.QuoteStyle = nolt::QuoteStyle::Double;
    } else if (settings.SpellcheckQuoteStyle == "single") {
        values.QuoteStyle = nolt::QuoteStyle::Single;
    } else {
        // Cleared rather than left alone, so a quote style set in the checker's defaults cannot
        // show through.
        values.QuoteStyle.reset();
    }
    if (settings.SpellcheckDialogue == "strict") {
        values.DialogueStrictness = nolt::DialogueStrictness::Strict;
    } else if (settings.SpellcheckDialogue == "off") {
        values.DialogueStrictness = nolt::DialogueStrictness::Off;
    } else {
        values.DialogueStrictness = nolt::DialogueStrictness::Lenient;
    }
    // Either condition is enough: a spelling-only request silences these four categories even when
    // grammar is switched on. Categories not listed here, Spelling among them, keep their default.
    if (!settings.SpellcheckGrammar || spellingOnly) {
        for (nolt::RuleCategory category : {nolt::RuleCategory::Mechanics, nolt::RuleCategory::ConfusableWords,
                                            nolt::RuleCategory::Agreement, nolt::RuleCategory::DialoguePunctuation}) {
            values.CategoryOverrides[category] = false;
        }
    }
    // A rule's own switch wins over its category's, so the turned-off rules stay off whatever the categories say.
    auto work = rules_->BeginWork(storage::WorkKind::Read);
    for (const std::string& ruleId : rules_->GetDisabledRuleIds(work)) {
        values.RuleOverrides[ruleId] = false;
    }
    work.Commit();
    return nolt::CheckerOptions::Create(std::move(values));
}

// Texts go out as UTF-8, but the offsets pass through unchanged and count UTF-16 units: in "é cat"
// a finding on "cat" starts at 2, although its UTF-8 bytes start at 3.
wire::SpellCheckParagraph SpellCheckService::MapParagraph(const nolt::ParagraphResult& result,
                                                          const std::u16string& text,
                                                          const SpellCheckSession& session) {
    wire::SpellCheckParagraph paragraph;
    paragraph.Issues.emplace();
    // Asked once per paragraph, so that while nothing is ignored no key has to be built for any
    // finding.
    const bool filtering = session.HasIgnoredIssues();
    for (const nolt::Issue& issue : result.Issues) {
        // Spelling findings skip the ignored-issue test and are sent as not to be turned off;
        // single words are silenced through IgnoreWord or a dictionary instead.
        const bool canTurnOff = issue.Rule->Category != nolt::RuleCategory::Spelling;
        if (filtering && canTurnOff &&
            session.IsIssueIgnored(SpellCheckText::IssueKey(issue.Rule->Id, text, issue.Start, issue.Length))) {
            continue;
        }
        wire::SpellCheckIssue mapped;
        mapped.Start = issue.Start;
        mapped.Length = issue.Length;
        mapped.Text = nolt::unicode::ToUtf8(issue.Text);
        mapped.Kind = KindOf(issue.Kind);
        mapped.RuleId = issue.Rule->Id;
        mapped.RuleName = issue.Rule->Name;
        mapped.Message = nolt::unicode::ToUtf8(issue.Message);
        mapped.Explanation = nolt::unicode::ToUtf8(issue.Explanation);
        mapped.Suggestions.emplace();
        // A suggestion has a Start and Length of its own, so the range to replace must be taken
        // from it and not from the issue.
        for (const nolt::Suggestion& suggestion : issue.Suggestions) {
            wire::SpellCheckSuggestion replacement;
            replacement.Start = suggestion.Start;
            replacement.Length = suggestion.Length;
            replacement.Text = nolt::unicode::ToUtf8(suggestion.Text);
            mapped.Suggestions->emplace_back(std::move(replacement));
        }
        mapped.CanTurnOffRule = canTurnOff;
        paragraph.Issues->emplace_back(std::move(mapped));
    }
    return paragraph;
}

// Trims in the same way as StopIgnoringWord, so a word ignored as " Ann " is found again as "Ann".
// A missing or blank word is dropped without a message.
void SpellCheckService::IgnoreWord(const std::optional<std::string>& word) const {
    if (!word) return;
    const std::string_view trimmed = host::TrimWhiteSpace(*word);
    if (trimmed.empty()) return;
    // The trimmed view points into the caller's string, so the session is given a string of its
    // own.
    session_->IgnoreWord(std::string(trimmed));
}

// A missing or blank word gets the same answer as one that was not ignored, and the session is not
// asked about it.
wire::FunctionResult SpellCheckService::StopIgnoringWord(const std::optional<std::string>& word) const {
    const std::string_view trimmed = word ? host::TrimWhiteSpace(*word) : std::string_view();
    if (!trimmed.empty() && session_->StopIgnoringWord(std::string(trimmed))) return wire::MakeFunctionResult(true);
    return wire::MakeFunctionResult(false, "Word not found");
}

void SpellCheckService::IgnoreIssue(const std::optional<wire::SpellCheckIgnoreIssueRequest>& request) const {
    if (!request || !request->RuleId || request->RuleId->empty() || !request->Paragraph) return;
    const std::u16string paragraph = nolt::unicode::FromUtf8(*request->Paragraph);
    // Widened to 64 bits so that the sum of two large 32-bit values cannot overflow before it is
    // compared with the paragraph's size.
    const std::int64_t start = request->Start;
    const std::int64_t length = request->Length;
    // The range must cover at least one unit and end inside the paragraph: with 10 units, start 8
    // and length 2 pass, while length 3 is turned away.
    if (start < 0 || length <= 0 || start + length > static_cast<std::int64_t>(paragraph.size())) return;
    // The key must be built from the same parts as in MapParagraph, namely rule id, whole
    // paragraph and range, or the next check would not recognise the finding.
    session_->IgnoreIssue(SpellCheckText::IssueKey(*request->RuleId, paragraph, request->Start, request->Length));
}

wire::DictionariesResponse SpellCheckService::GetDictionaries() const {
    wire::DictionariesResponse response;
    // Sent separately because a closed world and an open one with no words both give an empty
    // World list.
    response.WorldOpen = worldDictionary_->IsAvailable();
    response.World = ToList(AllWords(*worldDictionary_));
    response.Global = ToList(AllWords(*globalDictionary_));
    response.Ignored = ToList(session_->IgnoredWords());
    return response;
}

// The names are compared by content, and a missing name equals neither. The pointer is borrowed
// from a member, so callers must not delete it or keep it longer than the service.
const storage::DictionaryRepository* SpellCheckService::FindDictionary(const std::optional<std::string>& name) const {
    if (name == kWorldDictionary) return worldDictionary_.get();
    if (name == kGlobalDictionary) return globalDictionary_.get();
    return nullptr;
}

// Tries every word of the request, then reports those now in the dictionary in Words and the newly
// stored ones in Added. The dictionary is checked first, then the open world, then the words, and
// the first failure gives the message: a blank request for a closed world is told to open a world.
wire::DictionaryAddResult SpellCheckService::AddDictionaryWord(
    const std::optional<wire::DictionaryWordRequest>& request) const {
    wire::DictionaryAddResult result;
    result.Words.emplace();
    result.Added.emplace();
    const storage::DictionaryRepository* dictionary = request ? FindDictionary(request->Dictionary) : nullptr;
    const std::vector<std::string> words = SpellCheckText::SplitDictionaryWords(request ? request->Word : std::nullopt);
    if (dictionary == nullptr) {
        result.Message = "Unknown dictionary";
        return result;
    }
    auto work = dictionary->TryBeginWork(storage::WorkKind::Write);
    if (!work) {
        result.Message = "Open a world to add to its dictionary";
        return result;
    }
    if (words.empty()) {
        result.Message = "There is no word to add";
        return result;
    }
    for (const std::string& word : words) {
        storage::DictionaryAddOutcome outcome = dictionary->Add(*work, word);
        // One refused word does not stop the others; it is missing from Words, and the size
        // comparison below notices that.
        if (!outcome.Word) continue;
        // Copied here before the next line moves the entry into Words; in the other order Added
        // would get a moved-from value.
        if (outcome.IsNew) result.Added->emplace_back(*outcome.Word);
        result.Words->emplace_back(std::move(*outcome.Word));
    }
    work->Commit();
    // A word that was already there counts as a success, being in Words though not in Added. If
    // one of three is refused, Words holds two, Success is false, and the two stay committed.
    result.Success = result.Words->size() == words.size();
    if (!result.Success) result.Message = "The word could not be added";
    return result;
}

// An unknown dictionary, a world that is not open and an id without an entry all end in the same
// message.
wire::FunctionResult SpellCheckService::RemoveDictionaryWord(
    const std::optional<wire::DictionaryWordIdRequest>& request) const {
    const storage::DictionaryRepository* dictionary = request ? FindDictionary(request->Dictionary) : nullptr;
    if (dictionary != nullptr) {
        if (auto work = dictionary->TryBeginWork(storage::WorkKind::Write)) {
            const bool deleted = dictionary->Delete(*work, request->Id);
            work->Commit();
            if (deleted) return wire::MakeFunctionResult(true);
        }
    }
    return wire::MakeFunctionResult(false, "Word not found");
}

// Works as an add to the other dictionary followed by a delete from this one, in two units of work
// that commit separately.
wire::DictionaryMoveResult SpellCheckService::MoveDictionaryWord(
    const std::optional<wire::DictionaryWordIdRequest>& request) const {
    const storage::DictionaryRepository* source = request ? FindDictionary(request->Dictionary) : nullptr;
    if (source == nullptr) return MoveFailure("Unknown dictionary");
    // A source was found, so the request is present and names one of exactly two dictionaries; the
    // other is the target and its lookup cannot fail.
    const std::string targetName = request->Dictionary == kWorldDictionary ? kGlobalDictionary : kWorldDictionary;
    const storage::DictionaryRepository* target = FindDictionary(targetName);

    auto sourceWork = source->TryBeginWork(storage::WorkKind::Write);
    const std::optional<wire::DictionaryWord> word =
        sourceWork ? source->GetById(*sourceWork, request->Id) : std::nullopt;
    auto targetWork = target->TryBeginWork(storage::WorkKind::Write);
    // Tested before the word, so a move to a closed world asks for a world even when the id is
    // unknown. A closed source world leaves the word empty and ends in "Word not found".
    if (!targetWork) return MoveFailure("Open a world to move a word to its dictionary");
    if (!word || !word->Word) return MoveFailure("Word not found");

    // The target keeps the word before the source lets it go, so a failure between the two leaves it in both
    // dictionaries rather than in neither.
    storage::DictionaryAddOutcome added = target->Add(*targetWork, *word->Word);
    // Returning here commits neither side. IsNew is not looked at, so a word the target already
    // held still leaves the source.
    if (!added.Word) return MoveFailure("The word could not be moved");
    targetWork->Commit();
    source->Delete(*sourceWork, word->Id);
    sourceWork->Commit();

    wire::DictionaryMoveResult result;
    result.Success = true;
    result.Dictionary = targetName;
    // This is the entry Add returned for the target, not the deleted source entry, so later
    // requests must use its id with the new dictionary name.
    result.Word = std::move(added.Word);
    return result;
}

// The pointer belongs to the checker's own rule list and is not the caller's to free. The first
// call with a non-empty id may make the checker, and raises the failure if that goes wrong.
const nolt::RuleInfo* SpellCheckService::FindRule(const std::optional<std::string>& ruleId) const {
    if (!ruleId || ruleId->empty()) return nullptr;
    for (const nolt::RuleInfo* rule : session_->GetChecker().Rules()) {
        if (rule->Id == *ruleId) return rule;
    }
    return nullptr;
}

// Unknown rules and spelling rules get the same refusal. The switch is only stored here; it takes
// effect when ReadOptions reads the disabled ids for the next check.
wire::FunctionResult SpellCheckService::SetRuleEnabled(
    const std::optional<wire::SpellCheckRuleRequest>& request) const {
    const nolt::RuleInfo* rule = request ? FindRule(request->RuleId) : nullptr;
    if (rule == nullptr || rule->Category == nolt::RuleCategory::Spelling) {
        return wire::MakeFunctionResult(false, "This rule cannot be turned off");
    }
    auto work = rules_->BeginWork(storage::WorkKind::Write);
    if (request->Enabled) {
        rules_->Enable(work, rule->Id);
    } else {
        rules_->Disable(work, rule->Id);
    }
    work.Commit();
    return wire::MakeFunctionResult(true);
}

std::vector<wire::SpellCheckRule> SpellCheckService::GetDisabledRules() const {
    auto work = rules_->BeginWork(storage::WorkKind::Read);
    const std::vector<std::string> ids = rules_->GetDisabledRuleIds(work);
    // The read is finished before FindRule runs, since that may have to make the checker and would
    // hold the work open meanwhile.
    work.Commit();
    std::vector<wire::SpellCheckRule> rules;
    for (const std::string& id : ids) {
        const nolt::RuleInfo* rule = FindRule(id);
        // An id that no rule of the checker bears is left out of the list but stays stored.
        if (rule == nullptr) continue;
        wire::SpellCheckRule listed;
        listed.RuleId = rule->Id;
        listed.Name = rule->Name;
        listed.Description = rule->Description;
        rules.push_back(std::move(listed));
    }
    // Names equal but for case keep the order in which their ids were read, and a rule without a
    // name sorts as empty text.
    std::stable_sort(rules.begin(), rules.end(), [](const wire::SpellCheckRule& a, const wire::SpellCheckRule& b) {
        return SpellCheckText::LessOrdinalIgnoreCase(a.Name.value_or(""), b.Name.value_or(""));
    });
    return rules;
}

}  // namespace orv::app
