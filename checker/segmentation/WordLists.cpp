// The word rows of the built-in sets, kept as data and turned into sets once.
#include "checker/segmentation/WordLists.h"

#include <initializer_list>

namespace nolt::WordLists {
namespace {

// Builds fixed word sets from literal rows and hands them out by const reference. Each accessor
// keeps its set in a function-local static that Make fills on the first call, so callers share one
// copy and a list that is never asked for is never built. The sets are independent of one another
// and the same spelling may stand in several: "min" is both an abbreviation and a trailing
// elision. A hit therefore means something only together with the set that was asked and the
// punctuation around the word.
U16Set Make(std::initializer_list<const char16_t*> words) {
    U16Set set;
    // A word listed twice is stored once, so a repeated entry in the rows does no harm.
    for (const char16_t* w : words) set.emplace(w);
    return set;
}

}  // namespace

// Entries leave out their closing full stop, so "Dr." has to be looked up as "dr". Besides forms
// of address the set holds words such as "vs", "cf", "approx" and "fig", because the sentence runs
// on after their stop in the same way.
const U16Set& Titles() {
    // C++ runs this initialisation once even when several threads make the first call together,
    // and the set then lives until the program ends, so callers may keep the reference.
    static const U16Set set =
        Make({u"mr",   u"mrs", u"ms",  u"mx",  u"dr",   u"st",   u"ste",    u"prof", u"capt",   u"cmdr",
              u"col",  u"gen", u"lt",  u"sgt", u"cpl",  u"pvt",  u"maj",    u"adm",  u"rev",    u"fr",
              u"hon",  u"gov", u"sen", u"rep", u"pres", u"supt", u"insp",   u"det",  u"messrs", u"mme",
              u"mlle", u"mt",  u"ft",  u"vs",  u"viz",  u"cf",   u"approx", u"vol",  u"fig",    u"esp"});
    return set;
}

// Only the last stop is left out; inner ones stay, so "a.m." is stored as "a.m", next to "am" for
// the form without stops. The tokenizer cuts "a.m." at its stops, because a stop joins only
// digits, so this entry can match only text taken across several tokens. Some entries, such as
// "sat", "sun" and "wed", are ordinary words too, and a hit without a following full stop says
// little.
const U16Set& Abbreviations() {
    static const U16Set set =
        Make({u"etc", u"jr",  u"sr",  u"esq", u"co",  u"ltd",  u"inc", u"bros",  u"ave", u"blvd", u"rd",  u"dept",
              u"a.m", u"p.m", u"am",  u"pm",  u"jan", u"feb",  u"mar", u"apr",   u"jun", u"jul",  u"aug", u"sept",
              u"sep", u"oct", u"nov", u"dec", u"mon", u"tues", u"wed", u"thurs", u"fri", u"sat",  u"sun", u"oz",
              u"lb",  u"lbs", u"min", u"sec", u"hr",  u"hrs",  u"yr",  u"yrs",   u"ed",  u"eds",  u"pp"});
    return set;
}

// The opening apostrophe is not stored: ReadWord starts the word after it and sets
// LeadingApostrophe, so 'tis arrives as "tis". Inner apostrophes are stored straight, as in
// "tisn't" and "ere's", so curly ones must be converted before the lookup. Many entries are whole
// words by themselves, such as "and", "old" and "is", and count as elisions only when the
// apostrophe is there. Even then an opening single quotation mark looks the same, so a hit alone
// does not settle which of the two it is.
const U16Set& LeadingElisions() {
    static const U16Set set = Make(
        {u"tis",     u"twas",   u"twere",   u"twill",  u"twould",  u"tisn't",  u"twasn't", u"em",      u"im",
         u"er",      u"e",      u"ere",     u"is",     u"ave",     u"ad",      u"as",      u"un",      u"cause",
         u"cos",     u"coz",    u"bout",    u"til",    u"till",    u"round",   u"cept",    u"fraid",   u"neath",
         u"gainst",  u"tween",  u"twixt",   u"pon",    u"fore",    u"course",  u"nother",  u"scuse",   u"specially",
         u"stead",   u"nuff",   u"kay",     u"sup",    u"member",  u"less",    u"n",       u"nd",      u"d",
         u"s",       u"m",      u"ll",      u"ve",     u"re",      u"ow",      u"ere's",   u"ome",     u"alf",
         u"ell",     u"old",    u"ard",     u"orse",   u"ouse",    u"eart",    u"ead",     u"and",     u"ands",
         u"appen",   u"elp",    u"igh",     u"imself", u"erself",  u"isself",  u"ey",      u"allo",    u"ullo",
         u"struth",  u"sblood", u"sdeath",  u"zounds", u"gad",     u"night",   u"morning", u"mornin",  u"bye",
         u"tain't",  u"taint",  u"tention", u"bove",   u"long",    u"mid",     u"midst",   u"mongst",  u"way",
         u"cross",   u"gain",   u"fess",    u"spect",  u"spose",   u"sposing", u"pears",   u"cording", u"nough",
         u"most",    u"bus",    u"phone",   u"flu",    u"varsity", u"copter",  u"gator",   u"possum",  u"coon",
         u"shrooms", u"burbs",  u"rents",   u"tude",   u"za"});
    return set;
}

// The closing apostrophe is left out, because ReadWord ends a word before an apostrophe that no
// word character follows: "goin'" arrives as "goin" with TrailingApostrophe set. "an'" and "ol'"
// are listed with the mark as well as without it. Inner apostrophes stay, as in "li'l" and
// "cap'n". Stems such as "didn" and "couldn" cover negatives that have lost their final t.
const U16Set& TrailingElisions() {
    static const U16Set set =
        Make({u"o",       u"th",     u"an",     u"ol",     u"lil",      u"li'l",    u"wi",        u"fo",     u"mo",
              u"po",      u"ha",     u"gi",     u"i",      u"t",        u"d",       u"y",         u"ma",     u"pa",
              u"comin",   u"goin",   u"doin",   u"nothin", u"somethin", u"anythin", u"everythin", u"mornin", u"evenin",
              u"darlin",  u"an'",    u"jus",    u"mos",    u"las",      u"tol",     u"ol'",       u"fer",    u"yo",
              u"da",      u"de",     u"wha",    u"tha",    u"wit",      u"sho",     u"cap",       u"cap'n",  u"mis",
              u"lef",     u"nex",    u"bes",    u"res",    u"fas",      u"pas",     u"han",       u"stan",   u"fin",
              u"min",     u"kin",    u"kep",    u"slep",   u"wep",      u"roun",    u"groun",     u"aroun",  u"soun",
              u"foun",    u"poun",   u"frien",  u"en",     u"sen",      u"len",     u"ben",       u"spen",   u"ole",
              u"chil",    u"wil",    u"hol",    u"col",    u"sol",      u"worl",    u"gol",       u"fiel",   u"buil",
              u"s'pose",  u"mus",    u"firs",   u"wors",   u"bein",     u"seein",   u"didn",      u"couldn", u"wouldn",
              u"shouldn", u"hadn",   u"hasn",   u"wasn",   u"weren",    u"isn",     u"aren",      u"doesn",  u"mustn",
              u"needn",   u"mightn", u"oughtn", u"ain"});
    return set;
}

// Lookup is by exact spelling with no stemming, so every inflected form needs its own entry:
// "said", "says" and "say" are all listed, while "roared" is there and "roars" is not. Spelling
// variants such as "marveled" and "marvelled" are separate entries for the same reason. The set
// holds single words, so a phrase such as "went on" or "cut in" is matched by its verb. Verbs such
// as "put", "broke" and "started" are common outside dialogue, so the caller has to check that
// speech stands beside them.
const U16Set& SpeechVerbs() {
    static const U16Set set = Make(
        {u"said",        u"says",        u"say",          u"asked",       u"asks",      u"ask",        u"replied",
         u"replies",     u"answered",    u"answers",      u"whispered",   u"whispers",  u"muttered",   u"mutters",
         u"murmured",    u"murmurs",     u"mumbled",      u"mumbles",     u"shouted",   u"shouts",     u"yelled",
         u"yells",       u"cried",       u"cries",        u"called",      u"calls",     u"screamed",   u"screams",
         u"shrieked",    u"roared",      u"bellowed",     u"growled",     u"growls",    u"snarled",    u"snapped",
         u"snaps",       u"hissed",      u"hisses",       u"barked",      u"added",     u"adds",       u"continued",
         u"continues",   u"went",        u"began",        u"begins",      u"repeated",  u"repeats",    u"remarked",
         u"observed",    u"exclaimed",   u"declared",     u"announced",   u"demanded",  u"demands",    u"inquired",
         u"enquired",    u"queried",     u"wondered",     u"explained",   u"explains",  u"agreed",     u"agrees",
         u"admitted",    u"admits",      u"confessed",    u"insisted",    u"insists",   u"protested",  u"objected",
         u"interrupted", u"interjected", u"suggested",    u"offered",     u"promised",  u"warned",     u"ordered",
         u"commanded",   u"begged",      u"pleaded",      u"urged",       u"advised",   u"reminded",   u"informed",
         u"told",        u"tells",       u"stated",       u"noted",       u"commented", u"responded",  u"responds",
         u"retorted",    u"returned",    u"rejoined",     u"countered",   u"conceded",  u"corrected",  u"concluded",
         u"finished",    u"persisted",   u"pressed",      u"prompted",    u"echoed",    u"quoted",     u"recited",
         u"read",        u"sang",        u"chanted",      u"breathed",    u"sighed",    u"sighs",      u"groaned",
         u"moaned",      u"gasped",      u"panted",       u"sobbed",      u"wailed",    u"whimpered",  u"whined",
         u"grumbled",    u"complained",  u"drawled",      u"stammered",   u"stuttered", u"faltered",   u"croaked",
         u"rasped",      u"grunted",     u"huffed",       u"scoffed",     u"sneered",   u"jeered",     u"taunted",
         u"teased",      u"joked",       u"quipped",      u"chuckled",    u"laughed",   u"giggled",    u"mused",
         u"pondered",    u"reflected",   u"thought",      u"volunteered", u"ventured",  u"guessed",    u"supposed",
         u"affirmed",    u"assented",    u"acknowledged", u"assured",     u"confirmed", u"decided",    u"greeted",
         u"hollered",    u"howled",      u"lied",         u"nodded",      u"pleads",    u"proclaimed", u"purred",
         u"reasoned",    u"recalled",    u"reported",     u"revealed",    u"soothed",   u"spat",       u"squeaked",
         u"squealed",    u"swore",       u"thundered",    u"trilled",     u"uttered",   u"vowed",      u"wheezed",
         u"yelped",      u"cut",         u"put",          u"chimed",      u"piped",     u"broke",      u"ejaculated",
         u"quoth",       u"cooed",       u"crowed",       u"shot",        u"bawled",    u"blurted",    u"chided",
         u"scolded",     u"started",     u"resumed",      u"pursued",     u"fumed",     u"raged",      u"simpered",
         u"smirked",     u"marveled",    u"marvelled",    u"bade"});
    return set;
}

}  // namespace nolt::WordLists
