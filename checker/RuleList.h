// The spelling rules written once: each row yields a kind, the rule's description and its name.
#pragma once

// A row's example lists are brace lists; this keeps their commas inside one macro argument.
#define NOLT_EXAMPLES(...) \
    { __VA_ARGS__ }

// V(Kind, id, default enabled, name, description, flagged examples, accepted examples), in catalogue order. The order
// is the order of the checker's rule list and of the spelling kinds, which issues reuse as their first kinds.
#define NOLT_SPELLING_RULES(V)                                                                                        \
    V(Misspelling, "spelling.misspelling", true, "Misspelled words",                                                  \
      "Flags words that are not in the dictionary or in your word lists.",                                            \
      NOLT_EXAMPLES("She could not beleive it.", "He opened teh door."),                                              \
      NOLT_EXAMPLES("She could not believe it.", "\"I'm gonna find 'em,\" he said."))                                 \
    V(UnknownName, "spelling.unknown-name", true, "Unknown names",                                                    \
      "Flags capitalized words that are not known and do not look like a typing slip. These are usually names that "  \
      "are not in your word lists yet.",                                                                              \
      NOLT_EXAMPLES("They rode north to Vaelmoor."), NOLT_EXAMPLES("They rode north to London."))                     \
    V(OtherDialect, "spelling.other-dialect", true, "Other-dialect spellings",                                        \
      "Flags spellings that are correct in another dialect of English, such as \"colour\" in American English. When " \
      "this is off, those spellings are accepted.",                                                                   \
      NOLT_EXAMPLES("The colour had faded."), NOLT_EXAMPLES("The color had faded."))                                  \
    V(Capitalization, "spelling.capitalization", true, "Missing capitals",                                            \
      "Flags names written without their capital letter.", NOLT_EXAMPLES("She sailed for london."),                   \
      NOLT_EXAMPLES("She sailed for London."))
