// Reads the SCOWL word lists into one map from word to its size level and the dialects that accept it.
import fs from 'node:fs';
import path from 'node:path';

// Bit d of a word's flags is the dialect the checker numbers d; each dialect is SCOWL's own category
// plus that category's first variant level, the spellings SCOWL calls "almost equal" for that region.
// British with -ize has no variant category of its own and shares the British one.
export const DIALECTS = [
  { name: 'american', categories: ['american', 'variant_1'] },
  { name: 'british', categories: ['british', 'british_variant_1'] },
  { name: 'british_z', categories: ['british_z', 'british_variant_1'] },
  { name: 'canadian', categories: ['canadian', 'canadian_variant_1'] },
  { name: 'australian', categories: ['australian', 'australian_variant_1'] },
];
export const ALL_DIALECTS = (1 << DIALECTS.length) - 1;

const SUB_CATEGORIES = ['words', 'upper', 'proper-names', 'contractions', 'abbreviations'];

// SCOWL writes a possessive as a separate entry; the checker derives possessives itself, so only these
// stems keep their "'s" form, because for them it is mostly a contraction of "is" or "has" (it's, let's).
const CONTRACTION_STEMS = new Set([
  'he', 'she', 'it', 'that', 'there', 'here', 'what', 'who', 'where', 'when', 'why', 'how', 'let',
  'everybody', 'everyone', 'somebody', 'someone', 'nobody', 'something', 'nothing', 'everything', 'this',
]);

// An entry the lexicon cannot hold: abbreviations written with full stops, ordinals, phrases.
function isUnwanted(word, subCategory) {
  if (/[\s.0-9]/u.test(word)) return true;
  if (subCategory !== 'contractions' && word.endsWith("'s") && !CONTRACTION_STEMS.has(word.slice(0, -2))) {
    return true;
  }
  return false;
}

export function scowlFileName(category, subCategory, level) {
  return `${category}-${subCategory}.${level}`;
}

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

// Returns { words: Map(word -> { level, dialects, abbreviation }), files: [{ name, bytes }] } for every list up to
// maxLevel. A word's level is the smallest size list it appears in, whichever dialect that list belongs to;
// abbreviation says every list holding it is an abbreviation list.
export function readScowl(dir, maxLevel) {
  const levels = fs.readdirSync(dir)
    .map((name) => /^english-words\.(\d+)$/.exec(name))
    .filter(Boolean)
    .map((m) => Number(m[1]))
    .filter((level) => level <= maxLevel)
    .sort((a, b) => a - b);
  if (levels.length === 0) throw new Error(`No SCOWL lists found in ${dir}`);

  const categoryDialects = new Map([['english', ALL_DIALECTS]]);
  DIALECTS.forEach((dialect, bit) => {
    for (const category of dialect.categories) {
      categoryDialects.set(category, (categoryDialects.get(category) ?? 0) | (1 << bit));
    }
  });

  const words = new Map();
  const files = [];
  const categories = [...categoryDialects.keys()].sort();
  for (const level of levels) {
    for (const category of categories) {
      for (const subCategory of SUB_CATEGORIES) {
        const name = scowlFileName(category, subCategory, level);
        const file = path.join(dir, name);
        if (!fs.existsSync(file)) continue;
        const bytes = fs.readFileSync(file);
        files.push({ name, bytes });
        const text = strictUtf8.decode(bytes);
        for (const line of text.split('\n')) {
          const word = line.trim();
          if (word === '' || isUnwanted(word, subCategory)) continue;
          const entry = words.get(word);
          const abbreviation = subCategory === 'abbreviations';
          if (entry) {
            entry.dialects |= categoryDialects.get(category);
            entry.level = Math.min(entry.level, level);
            entry.abbreviation &&= abbreviation;
          } else {
            words.set(word, { level, dialects: categoryDialects.get(category), abbreviation });
          }
        }
      }
    }
  }
  files.sort((a, b) => (a.name < b.name ? -1 : a.name > b.name ? 1 : 0));
  return { words, files };
}
