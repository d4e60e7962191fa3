// The confusable families as one table; the data generator (tools/nolt-data) reads the groups and thresholds from here.
#include "checker/grammar/confusables/ConfusableSets.h"

#include <map>
#include <unordered_map>
#include <utility>

#include "checker/Unicode.h"
#include "checker/grammar/confusables/ConfusableScorer.h"

namespace nolt {
namespace {

// One row per family, in rule order: name, title, groups ("; " between groups, ", " between members), explanation,
// flagged examples, accepted examples. The groups text keeps the table readable and parseable by the generator.
struct FamilyRow {
    // The last part of the family's id: BuildFamilies puts "confusable." in front, so
    // "their-there" becomes "confusable.their-there".
    const char* name;
    // Copied unchanged and not parsed. The words that are really compared come from the groups
    // text, so a member added there needs adding here by hand.
    const char* title;
    // SplitGroups parses this. Words are alternatives to each other only within one group: "lose,
    // loose; loses, looses" pairs "lose" with "loose" but not with "looses". Members are written
    // in lower case with a straight apostrophe, the form the lookups compare exactly.
    const char* groups;
    // One text serves all groups of the row, so inflected forms such as "loses" share the
    // explanation of their base words.
    const char* explanation;
    // Sentences that contain a wrong member, such as "She went over their to look." The vectors
    // make this table one that is filled during static initialization. ConfusableSets::All copies
    // it on its first call and keeps the copy, so that first call must not come from another
    // file's static initializer, which may run earlier.
    std::vector<std::string> flagged;
    // Sentences in which the members are used correctly, many with two of them at once, as in "He
    // was allowed to read aloud."
    std::vector<std::string> accepted;
};

// clang-format off
const FamilyRow kFamilies[] = {
    {"their-there", "Their, there, they're", "their, there, they're",
     "\"Their\" means belonging to them. \"There\" is a place, or opens a statement (\"there is\"). \"They're\" is "
     "short for \"they are\".",
     {"She went over their to look.", "Their was nobody in the house.", "I think there going to be late."},
     {"They took their coats and went there.", "They're over there with their friends."}},
    {"its-its", "Its, it's", "its, it's",
     "\"Its\" means belonging to it. \"It's\" is short for \"it is\" or \"it has\".",
     {"I think its going to rain.", "The dog wagged it's tail.", "The cat licked it's paw and looked away."},
     {"It's a long way to its nest.", "The house had lost its roof, and it's been empty since."}},
    {"your-youre", "Your, you're", "your, you're",
     "\"Your\" means belonging to you. \"You're\" is short for \"you are\".",
     {"I hope your going to tell me.", "Take off you're coat.", "Your not going to believe this."},
     {"You're late, and your dinner is cold."}},
    {"whose-whos", "Whose, who's", "whose, who's",
     "\"Whose\" means belonging to whom. \"Who's\" is short for \"who is\" or \"who has\".",
     {"I wonder whose going to tell him.", "She was a woman who's husband had left."},
     {"Who's there, and whose horse is that?"}},
    {"then-than", "Then, than", "then, than",
     "\"Then\" is about time or what follows. \"Than\" compares (\"taller than\").",
     {"She was taller then her brother.", "He looked at her and than he left."},
     {"She was taller than him then.", "He waited, then walked on, more slowly than before."}},
    {"lose-loose", "Lose, loose", "lose, loose; loses, looses; losing, loosing",
     "\"Lose\" is to no longer have, or to be beaten. \"Loose\" means not tight, or to set free.",
     {"I don't want to loose you.", "One button had come lose."},
     {"He did not want to lose the loose change in his pocket."}},
    {"affect-effect", "Affect, effect", "affect, effect; affects, effects; affected, effected; affecting, effecting",
     "\"Affect\" is usually the verb (to change something). \"Effect\" is usually the noun (the result).",
     {"The medicine had no affect on him.", "It did not effect her at all."},
     {"The effect was slight, and did not affect the others."}},
    {"accept-except", "Accept, except", "accept, except",
     "\"Accept\" is to take or agree to. \"Except\" means leaving out.",
     {"She could not except his offer.", "Everyone came accept for Tom."},
     {"Everyone except Tom was ready to accept the offer."}},
    {"to-too", "To, too", "to, too",
     "\"To\" shows direction or goes before a verb. \"Too\" means also, or more than is wanted (\"too hot\").",
     {"It was to late to go back.", "She wanted too go home.", "He was to tired to argue."},
     {"It was too late to go to the house.", "She wanted to come too."}},
    {"of-off", "Of, off", "of, off",
     "\"Of\" shows belonging or what something is made of. \"Off\" means away from, or not on.",
     {"He walked of without a word.", "She got out off the car.", "He turned of the light."},
     {"He took off his hat at the end of the day."}},
    {"lead-led", "Lead, led", "lead, led",
     "\"Led\" is the past of \"lead\" (\"she led the way\"). \"Lead\" is the present, or the metal.",
     {"He lead her into the room.", "This would led to trouble."},
     {"She led the way, and the path would lead them home."}},
    {"past-passed", "Past, passed", "past, passed",
     "\"Passed\" is the verb (\"she passed the house\"). \"Past\" is a time before now, or means beyond (\"walked "
     "past\").",
     {"She walked passed the house.", "The years had past quickly."},
     {"She passed the house and walked past the church."}},
    {"breath-breathe", "Breath, breathe", "breath, breathe; breaths, breathes",
     "\"Breath\" is the noun (\"a deep breath\"). \"Breathe\" is the verb (\"to breathe\").",
     {"She could hardly breath.", "He took a deep breathe."},
     {"He took a breath and tried to breathe slowly."}},
    {"quite-quiet", "Quite, quiet", "quite, quiet",
     "\"Quite\" means fairly or completely. \"Quiet\" means making little noise.",
     {"She was quiet sure of it.", "The house was very quite."},
     {"The house was quite quiet."}},
    {"peek-peak", "Peek, peak, pique", "peek, peak, pique; peeks, peaks; peeked, peaked, piqued",
     "\"Peek\" is a quick look. \"Peak\" is the top. \"Pique\" is to stir up (interest) or a feeling of hurt pride.",
     {"She took a peak through the curtains.", "They climbed to the peek of the mountain."},
     {"She took a peek at the peak, and it piqued her interest."}},
    {"wander-wonder", "Wander, wonder", "wander, wonder; wanders, wonders; wandered, wondered; wandering, wondering",
     "\"Wander\" is to walk about with no aim. \"Wonder\" is to ask yourself, or a feeling of amazement.",
     {"I wander if she knows.", "He wondered through the streets for hours."},
     {"I wonder where they wander at night."}},
    {"desert-dessert", "Desert, dessert", "desert, dessert; deserts, desserts",
     "\"Desert\" is dry empty land, or to abandon. \"Dessert\" is the sweet course of a meal.",
     {"She ordered desert.", "They were lost in the dessert sands."},
     {"They ate dessert before crossing the desert."}},
    {"brake-break", "Brake, break", "brake, break; brakes, breaks; braking, breaking",
     "\"Brake\" is what slows a vehicle. \"Break\" is to damage, to stop for a rest, or a gap.",
     {"She was afraid it would brake.", "The breaks failed on the hill."},
     {"He hit the brake before anything could break."}},
    {"principal-principle", "Principal, principle", "principal, principle; principals, principles",
     "\"Principal\" means main, or the head of a school. \"Principle\" is a rule or belief.",
     {"Their principle concern was money.", "The principle reason was money."},
     {"The principal reason was a matter of principle."}},
    {"compliment-complement", "Compliment, complement", "compliment, complement; compliments, complements; complimented, complemented",
     "\"Compliment\" is praise. \"Complement\" is something that completes or goes well with another.",
     {"She paid him a complement.", "The ship had its full compliment of men."},
     {"He paid her a compliment on how the wine complemented the meal."}},
    {"whether-weather", "Whether, weather", "whether, weather",
     "\"Whether\" introduces a choice or a doubt (\"whether he will come\"). \"Weather\" is rain, wind and sun.",
     {"I don't know weather he will come."},
     {"Whether the weather holds or not, we sail."}},
    {"here-hear", "Here, hear", "here, hear",
     "\"Here\" is this place. \"Hear\" is what ears do.",
     {"Come over hear and look at this."},
     {"I can hear you from here."}},
    {"bear-bare", "Bear, bare", "bear, bare; bears, bares",
     "\"Bear\" is to carry or put up with, or the animal. \"Bare\" means uncovered.",
     {"She could not bare to watch."},
     {"He could not bear the cold on his bare hands."}},
    {"advice-advise", "Advice, advise", "advice, advise",
     "\"Advice\" is the noun (\"good advice\"). \"Advise\" is the verb (\"to advise\").",
     {"He gave her some good advise about the road."},
     {"I advise you to take her advice."}},
    {"week-weak", "Week, weak", "week, weak",
     "\"Week\" is seven days. \"Weak\" means not strong.",
     {"I saw him last weak at the market."},
     {"He was weak for a week after the fever."}},
    {"know-no", "Know, no", "know, no",
     "\"Know\" is to be sure of something. \"No\" is the opposite of yes, or means not any.",
     {"There was know one in the house."},
     {"I know there is no way back."}},
    {"piece-peace", "Piece, peace", "piece, peace",
     "\"Piece\" is a part of something. \"Peace\" is calm, or the absence of war.",
     {"She tore off a peace of cloth.", "They lived in piece for years."},
     {"She ate a piece of bread in peace.", "At last she found a peace of mind she had not known."}},
    {"allowed-aloud", "Allowed, aloud", "allowed, aloud",
     "\"Allowed\" means permitted. \"Aloud\" means spoken so it can be heard.",
     {"She was aloud to stay up late."},
     {"He was allowed to read aloud."}},
    {"throne-thrown", "Throne, thrown", "throne, thrown",
     "\"Throne\" is a ruler's seat. \"Thrown\" is the past of \"throw\".",
     {"The king sat on his thrown and said nothing."},
     {"He was thrown down before the throne."}},
    {"stake-steak", "Stake, steak", "stake, steak; stakes, steaks",
     "\"Stake\" is a pointed post, or what is risked. \"Steak\" is a cut of meat.",
     {"He cut into the juicy stake."},
     {"He drove a stake into the ground and went in for his steak."}},
    {"waist-waste", "Waist, waste", "waist, waste",
     "\"Waist\" is the middle of the body. \"Waste\" is to use badly, or what is thrown away.",
     {"It was a waist of time."},
     {"She tied the rope round her waist and did not waste a moment."}},
    {"bored-board", "Bored, board", "bored, board",
     "\"Bored\" means weary of something dull. \"Board\" is a plank, or to get on a ship.",
     {"They went on bored the ship."},
     {"Bored, he tapped the board with one finger."}},
    {"whole-hole", "Whole, hole", "whole, hole",
     "\"Whole\" means all of something. \"Hole\" is a gap or hollow.",
     {"She ate the hole thing."},
     {"The whole floor fell into the hole."}},
    {"weight-wait", "Weight, wait", "weight, wait",
     "\"Weight\" is how heavy something is. \"Wait\" is to stay until something happens.",
     {"I cannot weight any longer."},
     {"Wait until you feel the weight of it."}},
    {"write-right", "Write, right", "write, right",
     "\"Write\" is to put words down. \"Right\" means correct, or the opposite of left.",
     {"You were write about him.", "Turn write at the mill."},
     {"You were right to write to her."}},
    {"plain-plane", "Plain, plane", "plain, plane; plains, planes",
     "\"Plain\" means simple, or flat open land. \"Plane\" is an aircraft, a flat surface or a tool.",
     {"The plain landed at dawn."},
     {"The plane crossed the plain in an hour."}},
    {"role-roll", "Role, roll", "role, roll; roles, rolls",
     "\"Role\" is a part played. \"Roll\" is to turn over, or a small loaf.",
     {"She played the leading roll."},
     {"His role was to roll the barrels out."}},
    {"sight-site", "Sight, site", "sight, site; sights, sites",
     "\"Sight\" is seeing, or something seen. \"Site\" is a place.",
     {"He caught site of her in the crowd."},
     {"The site of the battle was a grim sight."}},
    {"soul-sole", "Soul, sole", "soul, sole; souls, soles",
     "\"Soul\" is the spirit. \"Sole\" means only, or the bottom of a foot.",
     {"There was not a sole in sight."},
     {"The sole survivor prayed for his soul."}},
    {"tail-tale", "Tail, tale", "tail, tale; tails, tales",
     "\"Tail\" is the end of an animal. \"Tale\" is a story.",
     {"The fox had a bushy tale."},
     {"It was a tale about a fox with no tail."}},
    {"steal-steel", "Steal, steel", "steal, steel",
     "\"Steal\" is to take what is not yours. \"Steel\" is the metal.",
     {"He tried to steel a horse."},
     {"He would not steal the steel sword."}},
    {"heal-heel", "Heal, heel", "heal, heel; heals, heels",
     "\"Heal\" is to make or get well. \"Heel\" is the back of the foot.",
     {"The wound would not heel."},
     {"His heel would heal in time."}},
    {"pour-pore", "Pour, pore", "pour, pore; poured, pored; pouring, poring",
     "\"Pour\" is to tip liquid out. \"Pore\" is to study closely (\"pore over\"), or a tiny opening in skin.",
     {"She pored the wine into his cup."},
     {"He poured a drink and pored over the map."}},
    {"rein-reign", "Rein, reign, rain", "rein, reign, rain; reins, reigns, rains",
     "\"Rein\" is a strap for guiding a horse. \"Reign\" is a ruler's time in power. \"Rain\" is water from the sky.",
     {"The rein fell all night."},
     {"In the rain he took the reins, in the last year of her reign."}},
};

// A threshold for one direction of a pair. The two directions are separate rows and may differ:
// "to" to "too" has 21, "too" to "to" has 24. A pair with no row takes the general threshold of
// the written word's family, as "lose" to "loose" does.
struct ThresholdRow {
    // The word as it stands in the text, in lower case. Its spelling must match the groups text
    // exactly, or the row is never found and the general threshold applies without any error.
    const char* written;
    // The member that would replace it. In a group of three, each replacement has a row of its
    // own: "there" to "their" has 18, "there" to "they're" has 12.
    const char* suggested;
    // A larger number asks for stronger evidence. IsStrongEnough scales it by 3.5, so 16 needs a
    // total of 56 and 14 needs 49.
    int threshold;
};

// Written word, suggested word, threshold.
const ThresholdRow kThresholds[] = {
    {"accept", "except", 12},
    {"brake", "break", 16},
    {"breathe", "breath", 16},
    {"effected", "affected", 14},
    {"except", "accept", 16},
    {"it's", "its", 19},
    {"its", "it's", 16},
    {"lead", "led", 14},
    {"led", "lead", 12},
    {"loose", "lose", 21},
    {"loosing", "losing", 11},
    {"of", "off", 14},
    {"off", "of", 23},
    {"passed", "past", 12},
    {"past", "passed", 15},
    {"quiet", "quite", 17},
    {"than", "then", 22},
    {"their", "there", 18},
    {"their", "they're", 18},
    {"then", "than", 16},
    {"there", "their", 18},
    {"there", "they're", 12},
    {"they're", "their", 19},
    {"they're", "there", 18},
    {"to", "too", 21},
    {"too", "to", 24},
    {"wandered", "wondered", 12},
    {"wandering", "wondering", 15},
    {"who's", "whose", 12},
    {"wondering", "wandering", 16},
    {"you're", "your", 19},
    {"your", "you're", 17},
    {"bare", "bear", 20},
    {"bear", "bare", 16},
    {"hear", "here", 19},
    {"here", "hear", 14},
    {"know", "no", 22},
    {"peace", "piece", 18},
    {"piece", "peace", 19},
    {"weather", "whether", 18},
    {"week", "weak", 15},
    {"bored", "board", 14},
    {"plain", "plane", 18},
    {"rains", "reins", 16},
    {"right", "write", 22},
    {"sole", "soul", 16},
    {"soles", "souls", 14},
    {"wait", "weight", 19},
    {"weight", "wait", 13},
    {"whole", "hole", 14},
    {"write", "right", 16},
    {"rein", "reign", 16},
    {"rein", "rain", 16},
    {"reign", "rein", 16},
    {"reign", "rain", 16},
    {"rain", "rein", 16},
    {"rain", "reign", 16},
    {"reins", "reigns", 16},
    {"reins", "rains", 16},
    {"reigns", "reins", 16},
    {"reigns", "rains", 16},
    {"rains", "reigns", 16},
};
// clang-format on

// The families from here on default to the higher threshold: their words are rarer and their contexts weaker.
constexpr int kFirstStrictFamily = 27;
// Used for a pair without its own row in families 0 to 26, from "their-there" to "piece-peace". It
// needs a total of 35, for example for "desert" to "dessert". The boundary is a position in
// kFamilies, so a row inserted above it pushes the last of these families into the strict part
// unless kFirstStrictFamily moves as well.
constexpr int kDefaultThreshold = 10;
// Used for a pair without its own row from "allowed-aloud" on. It needs a total of 42, for example
// for "allowed" to "aloud". A row in kThresholds takes precedence here too: "sole" to "soul" needs
// 16, not 12.
constexpr int kStrictThreshold = 12;

// Reads the text once, gathering letters into a word and closing it at each separator. "lose,
// loose; loses, looses" gives two groups of two words. The order of groups and words is kept.
std::vector<std::vector<std::u16string>> SplitGroups(std::string_view text) {
    // One group is open from the start because flush adds to the last group. An empty text
    // therefore gives one empty group, not an empty list.
    std::vector<std::vector<std::u16string>> groups(1);
    std::string word;
    // Skipping an empty word means that doubled or trailing commas add no empty member. Conversion
    // to UTF-16 waits until the word is complete, so a character of several bytes is not split.
    auto flush = [&] {
        if (!word.empty()) groups.back().push_back(unicode::FromUtf8(word));
        word.clear();
    };
    // Going byte by byte works for UTF-8, as the ASCII separators cannot occur inside a longer
    // character.
    for (char c : text) {
        if (c == ';') {
            // The pending word belongs to the group that ends here, so it must be stored before
            // the next group opens. In the other order "loose" would land beside "loses".
            flush();
            // The new group is opened at once, even if no word follows, so a semicolon at the end
            // of the text would leave an empty group behind.
            groups.emplace_back();
        } else if (c == ',') {
            flush();
        } else if (c != ' ') {
            // Spaces are dropped wherever they stand, not just after a separator, so a member of
            // two words would run together into one. Members have to be single words.
            word += c;
        }
    }
    // No separator follows the last word; without this call the final member of each row would be
    // lost, such as "they're" in the first one.
    flush();
    return groups;
}

// Keeps the order of kFamilies, which matters beyond display: the position in this list is the
// number FamilyOf returns and Threshold compares with the strict boundary.
std::vector<ConfusableFamily> BuildFamilies() {
    std::vector<ConfusableFamily> families;
    for (const FamilyRow& row : kFamilies) {
        // The values are matched to the members of ConfusableFamily by position, so the order here
        // has to follow that type's declaration. Name and title are both text, and swapping them
        // would still compile.
        families.push_back({std::string("confusable.") + row.name, row.title, row.explanation, SplitGroups(row.groups),
                            row.flagged, row.accepted});
    }
    return families;
}

// Family by family, group by group, word by word; a later entry for the same word would replace an earlier one.
std::unordered_map<std::u16string_view, int> BuildIndex(const std::vector<ConfusableFamily>& families) {
    // The keys are views of the strings inside the families and copy nothing. The families must
    // outlive the map and stay unchanged, or the keys would dangle.
    std::unordered_map<std::u16string_view, int> index;
    for (size_t f = 0; f < families.size(); ++f) {
        for (const auto& group : families[f].Groups) {
            // The group is not recorded, just the family: "lose" and "losing" both map to 5. The
            // index can tell which family a word belongs to, but not whether two words are
            // alternatives to each other.
            for (const std::u16string& word : group) index[word] = static_cast<int>(f);
        }
    }
    return index;
}

// Has to be built from the list that All keeps for the rest of the program. Building it from a
// temporary list would leave its keys pointing at freed strings.
const std::unordered_map<std::u16string_view, int>& Index() {
    // Built on the first call, with other threads waiting until it is ready. All finishes its own
    // list during this call, so that list is also destroyed later than the index that views it.
    static const auto index = BuildIndex(ConfusableSets::All());
    return index;
}

// The written word comes first in the key, so the two directions of a pair are different entries.
// An ordered map serves here because the standard library has no hash for pairs.
const std::map<std::pair<std::u16string, std::u16string>, int, std::less<>>& Thresholds() {
    // The lambda fills a local map and returns it, which lets the shared one be const and complete
    // before any caller sees it.
    static const auto thresholds = [] {
        std::map<std::pair<std::u16string, std::u16string>, int, std::less<>> map;
        for (const ThresholdRow& row : kThresholds) {
            // Assignment means that a second row for the same pair would silently replace the
            // first. The words are converted to UTF-16 because the lookups bring UTF-16 text.
            map[{unicode::FromUtf8(row.written), unicode::FromUtf8(row.suggested)}] = row.threshold;
        }
        return map;
    }();
    return thresholds;
}

}  // namespace

// The position in this list is part of the data format: ConfusableData gives entry k the id of the
// word count plus k, so with 1000 words "'s", at position 13, is 1013. Moving, adding or removing
// an entry changes what the ids in an existing data file mean, so the data must be generated
// again.
const std::array<std::u16string_view, ConfusableSets::kTokenCount>& ConfusableSets::Tokens() {
    // Marks are spelled as ConfusableScorer::Mark returns them. Contraction endings keep their
    // apostrophe because the scorer cuts the word in front of it. "n't" has no entry, as the
    // scorer turns it into "not" or the verb. The views point at literals, so ConfusableData can
    // use them as map keys without copying.
    static constexpr std::array<std::u16string_view, kTokenCount> tokens = {
        u",",   u".", u"?", u"!",  u";",   u":",   u"-",  u"--",  u"\"", u"'",
        u"...", u"(", u")", u"'s", u"'re", u"'ll", u"'d", u"'ve", u"'m"};
    return tokens;
}

// Gives out the same list on each call. References to it, and views of the words inside it, stay
// valid until the program ends, and the index behind FamilyOf depends on that.
const std::vector<ConfusableFamily>& ConfusableSets::All() {
    static const std::vector<ConfusableFamily> families = BuildFamilies();
    return families;
}

// Compares exactly, with no case folding: "their" gives 0, "Their" gives -1. Callers pass
// lower-case text.
int ConfusableSets::FamilyOf(std::u16string_view word) {
    const auto& index = Index();
    const auto it = index.find(word);
    return it == index.end() ? -1 : it->second;
}

// Looks for a row for the exact pair first and falls back to the family of the written word. It
// does not check that the two words share a group; an unrelated pair gets a general threshold as
// well.
int ConfusableSets::Threshold(std::u16string_view written, std::u16string_view suggested) {
    const auto& thresholds = Thresholds();
    // The key type owns its strings, so both words are copied for the search.
    const auto it = thresholds.find(std::pair<std::u16string, std::u16string>(written, suggested));
    if (it != thresholds.end()) return it->second;
    // A word in no family gives -1, which lies below the boundary and so takes the default
    // threshold. The suggested word plays no part in this choice.
    return FamilyOf(written) < kFirstStrictFamily ? kDefaultThreshold : kStrictThreshold;
}

bool ConfusableSets::IsStrongEnough(std::u16string_view written, std::u16string_view suggested,
                                    const ConfusableEvidence& evidence) {
    // The total must reach 3.5 times the threshold; kept in integers.
    return 7 * Threshold(written, suggested) <= 2 * evidence.Total();
}

}  // namespace nolt
