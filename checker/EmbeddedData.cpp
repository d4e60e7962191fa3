// Embeds the files of checker/data with the assembler's .incbin; a file absent at build time embeds as missing.
#include "checker/EmbeddedData.h"

#include <string_view>

// Each resource is bracketed by two symbols; the build passes NOLT_EMBED_<NAME> for every file that exists and
// points the assembler's include path at the data folder.
#define NOLT_STR2(x) #x
#define NOLT_STR(x) NOLT_STR2(x)
#define NOLT_INCBIN(sym, file)                     \
    __asm__(".pushsection .rodata.nolt_" #sym      \
            ",\"a\",@progbits\n"                   \
            ".balign 16\n"                         \
            ".globl nolt_" #sym                    \
            "_begin\n"                             \
            ".hidden nolt_" #sym                   \
            "_begin\n"                             \
            "nolt_" #sym                           \
            "_begin:\n"                            \
            ".incbin \"" file                      \
            "\"\n"                                 \
            ".globl nolt_" #sym                    \
            "_end\n"                               \
            ".hidden nolt_" #sym                   \
            "_end\n"                               \
            "nolt_" #sym                           \
            "_end:\n"                              \
            ".byte 0\n"                            \
            ".popsection\n");                      \
    extern "C" const uint8_t nolt_##sym##_begin[]; \
    extern "C" const uint8_t nolt_##sym##_end[];

#ifdef NOLT_EMBED_LEXICON
NOLT_INCBIN(lexicon, "lexicon.bin")
#endif
#ifdef NOLT_EMBED_INFORMAL
NOLT_INCBIN(informal, "informal.txt")
#endif
#ifdef NOLT_EMBED_ARCHAIC
NOLT_INCBIN(archaic, "archaic.txt")
#endif
#ifdef NOLT_EMBED_MISSPELLINGS
NOLT_INCBIN(misspellings, "misspellings.txt")
#endif
#ifdef NOLT_EMBED_CLOSED
NOLT_INCBIN(closed, "closed.txt")
#endif
#ifdef NOLT_EMBED_GRAMMAR
NOLT_INCBIN(grammar, "grammar.txt")
#endif
#ifdef NOLT_EMBED_WORDINFO
NOLT_INCBIN(wordinfo, "wordinfo.bin")
#endif
#ifdef NOLT_EMBED_CONFUSABLES
NOLT_INCBIN(confusables, "confusables.bin")
#endif

namespace nolt {
namespace {

struct Resource {
    std::string_view name;
    const uint8_t* begin;
    const uint8_t* end;
};

#define NOLT_ENTRY(sym) nolt_##sym##_begin, nolt_##sym##_end

const Resource kResources[] = {
#ifdef NOLT_EMBED_LEXICON
    {"Nolt.Data.lexicon.bin", NOLT_ENTRY(lexicon)},
#endif
#ifdef NOLT_EMBED_INFORMAL
    {"Nolt.Data.Lists.informal.txt", NOLT_ENTRY(informal)},
#endif
#ifdef NOLT_EMBED_ARCHAIC
    {"Nolt.Data.Lists.archaic.txt", NOLT_ENTRY(archaic)},
#endif
#ifdef NOLT_EMBED_MISSPELLINGS
    {"Nolt.Data.Lists.misspellings.txt", NOLT_ENTRY(misspellings)},
#endif
#ifdef NOLT_EMBED_CLOSED
    {"Nolt.Data.Lists.closed.txt", NOLT_ENTRY(closed)},
#endif
#ifdef NOLT_EMBED_GRAMMAR
    {"Nolt.Data.Lists.grammar.txt", NOLT_ENTRY(grammar)},
#endif
#ifdef NOLT_EMBED_WORDINFO
    {"Nolt.Data.wordinfo.bin", NOLT_ENTRY(wordinfo)},
#endif
#ifdef NOLT_EMBED_CONFUSABLES
    {"Nolt.Data.confusables.bin", NOLT_ENTRY(confusables)},
#endif
    {"", nullptr, nullptr},
};

}  // namespace

std::optional<std::span<const uint8_t>> EmbeddedResource(std::string_view name) {
    for (const Resource& r : kResources) {
        if (r.begin != nullptr && r.name == name) return std::span<const uint8_t>(r.begin, r.end);
    }
    return std::nullopt;
}

}  // namespace nolt
