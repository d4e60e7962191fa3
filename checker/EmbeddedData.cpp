// Embeds the files of checker/data with the assembler's .incbin.
#include "checker/EmbeddedData.h"

#include <string_view>

// Each resource is bracketed by two symbols; the build points the assembler's include path at the data folder.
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

// Every data file, with the symbol that brackets it and the resource name readers ask for. All are required: the
// build lists the same files as dependencies of this object.
#define NOLT_EMBEDDED_FILES(X)                                              \
    X(lexicon, "lexicon.bin", "Nolt.Data.lexicon.bin")                      \
    X(informal, "informal.txt", "Nolt.Data.Lists.informal.txt")             \
    X(archaic, "archaic.txt", "Nolt.Data.Lists.archaic.txt")                \
    X(misspellings, "misspellings.txt", "Nolt.Data.Lists.misspellings.txt") \
    X(variants, "variants.txt", "Nolt.Data.Lists.variants.txt")             \
    X(closed, "closed.txt", "Nolt.Data.Lists.closed.txt")                   \
    X(grammar, "grammar.txt", "Nolt.Data.Lists.grammar.txt")                \
    X(wordinfo, "wordinfo.bin", "Nolt.Data.wordinfo.bin")                   \
    X(confusables, "confusables.bin", "Nolt.Data.confusables.bin")

#define NOLT_EMBED_FILE(sym, file, name) NOLT_INCBIN(sym, file)
NOLT_EMBEDDED_FILES(NOLT_EMBED_FILE)
#undef NOLT_EMBED_FILE

namespace nolt {
namespace {

struct Resource {
    std::string_view name;
    const uint8_t* begin;
    const uint8_t* end;
};

#define NOLT_RESOURCE_ROW(sym, file, name) {name, nolt_##sym##_begin, nolt_##sym##_end},
const Resource kResources[] = {NOLT_EMBEDDED_FILES(NOLT_RESOURCE_ROW)};
#undef NOLT_RESOURCE_ROW

}  // namespace

std::optional<std::span<const uint8_t>> EmbeddedResource(std::string_view name) {
    for (const Resource& r : kResources) {
        if (r.name == name) return std::span<const uint8_t>(r.begin, r.end);
    }
    return std::nullopt;
}

}  // namespace nolt
