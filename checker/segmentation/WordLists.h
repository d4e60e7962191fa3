// The built-in word sets of segmentation and dialogue: titles, abbreviations, elisions and speech verbs.
#pragma once

#include "checker/StringSet.h"

namespace nolt::WordLists {

// Lower-case words; a full stop after them ends no sentence.
const U16Set& Titles();
// A full stop after them ends the sentence only when a capital follows.
const U16Set& Abbreviations();
// Words written after an apostrophe that stands for dropped letters ('em, 'tis).
const U16Set& LeadingElisions();
// Words written before an apostrophe that stands for dropped letters (goin', o').
const U16Set& TrailingElisions();
// Verbs that open a dialogue tag.
const U16Set& SpeechVerbs();

}  // namespace nolt::WordLists
