// Reads the CMU pronouncing dictionary and sorts the lexicon's words by the sound they start with, for "a" and "an".
import fs from 'node:fs';

// ARPAbet vowels; every other phoneme is a consonant (the glides Y and W included: "a unicorn", "a one").
const VOWELS = new Set(['AA', 'AE', 'AH', 'AO', 'AW', 'AY', 'EH', 'ER', 'EY', 'IH', 'IY', 'OW', 'OY', 'UH', 'UW']);

// The package is a module holding one object literal in JSON syntax; parsing it as text keeps the generator
// synchronous and reads exactly the bytes the manifest checksums.
export function readPronunciations(file) {
  const bytes = fs.readFileSync(file);
  const text = new TextDecoder('utf-8', { fatal: true }).decode(bytes);
  const head = 'export const dictionary = ';
  const open = text.indexOf(head);
  if (open < 0) throw new Error(`pronunciations: no dictionary object in ${file}`);
  const entries = JSON.parse(text.slice(open + head.length));
  // "aalto(2)" is the second way to say "aalto"; a "#" starts a note on the entry (place, name, language).
  const firsts = new Map();
  for (const [key, value] of Object.entries(entries)) {
    const word = key.replace(/\(\d+\)$/u, '');
    const phoneme = value.split('#')[0].trim().split(/\s+/u)[0].replace(/\d$/u, '');
    if (!phoneme) throw new Error(`pronunciations: "${key}" has no phonemes`);
    if (!firsts.has(word)) firsts.set(word, new Set());
    firsts.get(word).add(VOWELS.has(phoneme) ? 'vowel' : 'consonant');
  }
  return { bytes, firsts };
}

// Hand table: spellings absent from the dictionary whose first sound the letters do not settle (hour/house,
// unicorn/umbrella, one/onion, Europe, ewe, our/ounce, year) stay unknown, so the article rule never judges them.
const UNSURE_STARTS = ['h', 'u', 'y', 'on', 'eu', 'ew', 'ou'];

function allCapitals(word) {
  return [...word].length > 1 && /^\p{Lu}/u.test(word) && !/\p{Ll}/u.test(word);
}

function unsureSpelling(word) {
  if ([...word].length === 1) return /\p{L}/u.test(word);
  if (allCapitals(word)) return true;
  const lower = word.toLowerCase();
  return UNSURE_STARTS.some((start) => lower.startsWith(start));
}

// Returns the word ids of each list. Only words said otherwise than their first letter suggests are listed
// (consonant: unicorn, one; vowel: hour, FBI); words with both sounds in the dictionary go to either (herb).
export function classifyStartSounds(words, pronunciations) {
  const lexicon = new Set(words);
  const lists = { consonant: [], vowel: [], either: [], unknown: [] };
  words.forEach((word, id) => {
    const lower = word.toLowerCase();
    // The dictionary ignores case, so an abbreviation whose lower-case twin is a word (US, IT) would get the
    // twin's sound; it is left to its spelling instead.
    const twinTaken = allCapitals(word) && lexicon.has(lower);
    const sounds = twinTaken ? undefined : pronunciations.firsts.get(lower);
    if (!sounds) {
      if (unsureSpelling(word)) lists.unknown.push(id);
      return;
    }
    if (sounds.size > 1) {
      lists.either.push(id);
      return;
    }
    const vowel = sounds.has('vowel');
    const byLetter = 'aeiou'.includes(lower[0]);
    if (vowel && !byLetter) lists.vowel.push(id);
    else if (!vowel && byLetter) lists.consonant.push(id);
  });
  return lists;
}
