// Builds wordinfo.bin: the tagger's type costs, transitions and per-word cost vectors trained on the Brown corpus,
// inflections from Hunspell's affix flags and WordNet's irregular forms, start sounds and function-word rows.
import crypto from 'node:crypto';

import { readAffixes } from './hunspell.mjs';
import { classifyStartSounds } from './pronunciations.mjs';

export const WORDINFO_VERSION = 1;

// Word types in file order.
const NOUN = 0;
const VERB = 1;
const ADJECTIVE = 2;
const ADVERB = 3;
const PRONOUN = 4;
const DETERMINER = 5;
const ADPOSITION = 6;
const NUMBER = 7;
const CONJUNCTION = 8;
const PARTICLE = 9;
const PUNCTUATION = 10;
const OTHER = 11;
const TYPES = 12;
const START = 12;
const END = 13;
const STATES = 14;

// Inflection flags as stored.
const PLURAL = 1;
const THIRD = 2;
const PAST = 4;
const PARTICIPLE = 8;
const GERUND = 16;
export const COMPARATIVE = 32;
export const SUPERLATIVE = 64;

// Costs are in 1/32 bit: a transition costs -log2(p) × 32; a vector's four-bit step is 16 of them (half a bit), so
// the tagger's c × 16 − type cost is −log2 P(word | type) up to a constant of the word.
const UNITS_PER_BIT = 32;
const STEPS_PER_BIT = 2;
const NEVER = 15;
const MAX_STEP = 14;
const UNUSED_CELL = 384;
// A form Brown gives a word in fewer than this share of its tagged sightings is an oddity, not a meaning of the word
// ("likes" as a noun).
const MIN_FORM_SHARE = 0.2;
// Weight of the WordNet parts of speech against a word's Brown counts, so one sighting does not rule out the
// word's other uses.
const PRIOR_WEIGHT = 1;
// Additive smoothing of transition counts, so an unseen pair is costly but possible.
const SMOOTHING = 0.5;

// Hand table: the Brown tag (its first part, without the fw- prefix, -tl/-hl/-nc suffixes and negation star) → word
// type. Brown has 80-odd tags; these are all of them that occur, grouped by the type the tagger uses.
const TAG_TYPES = new Map(Object.entries({
  [NOUN]: 'nn nns nn$ nns$ np nps np$ nps$ nr nrs nr$ nrs$',
  [VERB]: 'vb vbd vbg vbn vbz be bed bedz beg bem ben ber bez do dod doz hv hvd hvg hvn hvz md',
  [ADJECTIVE]: 'jj jjr jjs jjt jj$ od',
  [ADVERB]: 'rb rbr rbt rb$ rn ql qlp wrb abl *',
  [PRONOUN]: 'pn pn$ pp$ pp$$ ppl ppls ppo pps ppss wpo wps wp$ ex',
  [DETERMINER]: 'at dt dti dts dtx dt$ abn abx ap ap$ wdt',
  [ADPOSITION]: 'in',
  [NUMBER]: 'cd cd$',
  [CONJUNCTION]: 'cc cs',
  [PARTICLE]: 'rp to',
  [PUNCTUATION]: '. , : ; ( ) -- \' \'\' ` ``',
}).flatMap(([type, tags]) => tags.split(' ').map((tag) => [tag, Number(type)])));

// Hand table: Brown verb tags → the inflection they mark, used to tell an irregular form's meaning.
const TAG_FORMS = new Map(Object.entries({
  vbd: PAST, bedz: PAST, bed: PAST, hvd: PAST, dod: PAST,
  vbn: PARTICIPLE, ben: PARTICIPLE, hvn: PARTICIPLE,
  vbz: THIRD, bez: THIRD, hvz: THIRD, doz: THIRD,
  vbg: GERUND, beg: GERUND, hvg: GERUND,
  nns: PLURAL, nps: PLURAL,
  jjr: COMPARATIVE, rbr: COMPARATIVE, jjt: SUPERLATIVE, rbt: SUPERLATIVE,
}));

// Hand table: the en_US affix flags that make inflections. S means plural on a noun and third person on a verb,
// as WordNet (or, for words it lacks, Brown) gives the base's part of speech; R and T are comparatives only on
// adjectives (elsewhere -er makes an agent noun).
const AFFIX_FORMS = { S: null, D: PAST | PARTICIPLE, G: GERUND, R: COMPARATIVE, T: SUPERLATIVE };

// Hand table: British spelling → its American twin, tried in order; a British word with no vector of its own
// takes its twin's, and only when both are lexicon words.
const TWIN_RULES = [
  [/our(s|ed|ing|ful|ite|ites|able|er|ers)?$/u, (m) => `or${m[1] ?? ''}`],
  [/is(e|es|ed|ing|er|ers|ation|ations)$/u, (m) => `iz${m[1]}`],
  [/ys(e|es|ed|ing)$/u, (m) => `yz${m[1]}`],
  [/([^aeiou])re(s|d)?$/u, (m) => `${m[1]}er${m[2] ?? ''}`],
  [/ogue(s)?$/u, (m) => `og${m[1] ?? ''}`],
  [/ence(s)?$/u, (m) => `ense${m[1] ?? ''}`],
  [/ll(ed|ing|er|ers)$/u, (m) => `l${m[1]}`],
];

const CONTRACTION_TAILS = new Set(["'m", "'re", "'ve", "'ll", "'d"]);
const S_VERB_STEMS = new Set(['it', 'he', 'she', 'that', 'there', 'what', 'who', 'here', 'let']);

function baseTag(tag) {
  let t = tag.toLowerCase().split('+')[0];
  if (t.startsWith('fw-')) t = t.slice(3);
  t = t.replace(/-(tl|hl|nc)$/u, '').replace(/-(tl|hl|nc)$/u, '');
  if (t.length > 1 && t.endsWith('*')) t = t.slice(0, -1);
  return t;
}

const typeOfTag = (tag) => TAG_TYPES.get(baseTag(tag)) ?? OTHER;

// The key of a function-word row, as the tagger computes it.
function keyOf(word) {
  if (word.length >= 3 && /n't$/iu.test(word)) return "n't";
  const apostrophe = word.lastIndexOf("'");
  return (apostrophe > 0 ? word.slice(apostrophe) : word).toLowerCase();
}

const costOf = (p) => Math.min(32767, Math.round(-Math.log2(p) * UNITS_PER_BIT));
const stepOf = (p) => (p <= 0 ? NEVER : Math.min(MAX_STEP, Math.round(-Math.log2(p) * STEPS_PER_BIT)));

// The word a token is described as, with the state it passes on, as the tagger's description does.
function describe(word, type) {
  const apostrophe = word.lastIndexOf("'");
  if (apostrophe <= 0) return { stem: word, next: type };
  if (word.length >= 3 && /n't$/iu.test(word)) return { stem: null, next: ADVERB };
  const tail = word.slice(apostrophe).toLowerCase();
  const stem = word.slice(0, apostrophe);
  if (CONTRACTION_TAILS.has(tail)) return { stem, next: VERB };
  if (tail === "'s" && S_VERB_STEMS.has(stem.toLowerCase())) return { stem, next: VERB };
  return { stem, next: type };
}

function train(sentences, ids, functionKeys) {
  const transitions = Array.from({ length: STATES }, () => new Float64Array(STATES));
  const typeCounts = new Float64Array(TYPES);
  const wordCounts = new Map();
  const rows = new Map();
  const formTags = new Map();
  const rowOf = (key) => {
    if (!rows.has(key)) rows.set(key, new Float64Array(TYPES + 1));
    return rows.get(key);
  };
  for (const sentence of sentences) {
    let state = START;
    let row = null;
    let first = true;
    for (const { word, tag } of sentence) {
      const type = typeOfTag(tag);
      transitions[state][type]++;
      if (row) row[type]++;
      typeCounts[type]++;
      const { stem, next } = describe(word, type);
      const isWord = /\p{L}/u.test(word);
      if (isWord && stem) {
        const id = trainingId(stem, first, ids);
        if (id !== undefined) {
          if (!wordCounts.has(id)) wordCounts.set(id, new Float64Array(TYPES));
          wordCounts.get(id)[type]++;
        }
        const form = TAG_FORMS.get(baseTag(tag));
        if (form && stem === word) {
          const lower = word.toLowerCase();
          if (!formTags.has(lower)) formTags.set(lower, new Map());
          const counts = formTags.get(lower);
          counts.set(form, (counts.get(form) ?? 0) + 1);
        }
      }
      const key = keyOf(word);
      row = isWord && functionKeys.has(key) ? rowOf(key) : null;
      state = next;
      if (isWord) first = false;
    }
    transitions[state][END]++;
    if (row) row[TYPES]++;
  }
  return { transitions, typeCounts, wordCounts, rows, formTags };
}

// The lexicon id whose vector the tagger would read for this word, or undefined when the tagger forces a name.
function trainingId(word, first, ids) {
  const upper = /^\p{Lu}/u.test(word) && word !== 'I';
  const allCaps = upper && word.length >= 2 && !/[a-z]/u.test(word.slice(1));
  if (upper && !first && !allCaps) return undefined;
  const exact = ids.get(word);
  if (exact !== undefined) return upper ? ids.get(word.toLowerCase()) ?? exact : exact;
  return word.length <= 64 ? ids.get(word.toLowerCase()) : undefined;
}

// The forms among `mask` that Brown tags the word with often enough; 0 when Brown never tags it so.
function seenForms(formTags, word, mask, share = MIN_FORM_SHARE) {
  const counts = formTags.get(word);
  if (!counts) return 0;
  let total = 0;
  for (const [form, n] of counts) if (form & mask) total += n;
  let forms = 0;
  for (const [form, n] of counts) if (form & mask && n >= share * total) forms |= form;
  return forms;
}

function vectorBytes(steps) {
  const bytes = new Uint8Array(6);
  for (let t = 0; t < TYPES; t++) bytes[t >> 1] |= (steps[t] & 0x0f) << ((t & 1) * 4);
  return bytes;
}

const WORDNET_TYPES = { n: NOUN, v: VERB, a: ADJECTIVE, r: ADVERB };

// Regular inflections from the dictionary's affix flags: [word, base, forms], both lexicon words.
function regularInflections(affText, dicText, ids, typesOfBase, formTags) {
  const { suffixes } = readAffixes(affText);
  const out = [];
  for (const line of dicText.split('\n').slice(1)) {
    const entry = line.trim();
    const slash = entry.indexOf('/');
    if (slash <= 0) continue;
    const base = entry.slice(0, slash);
    if (!ids.has(base)) continue;
    const types = typesOfBase(base);
    for (const flag of entry.slice(slash + 1).split(/\s/u)[0]) {
      if (!(flag in AFFIX_FORMS)) continue;
      let forms = AFFIX_FORMS[flag];
      if (flag === 'S') forms = (types.has(NOUN) ? PLURAL : 0) | (types.has(VERB) ? THIRD : 0);
      if ((flag === 'D' || flag === 'G') && !types.has(VERB)) forms = 0;
      if ((flag === 'R' || flag === 'T') && !types.has(ADJECTIVE)) forms = 0;
      if (!forms) continue;
      for (const { strip, add, condition } of suffixes.get(flag) ?? []) {
        if (!condition.test(base) || !base.endsWith(strip)) continue;
        const word = base.slice(0, base.length - strip.length) + add;
        if (!ids.has(word) || word === base) continue;
        // Where Brown tags the form itself, its tags settle which of the flag's meanings it has.
        const seen = flag === 'S' ? seenForms(formTags, word, PLURAL | THIRD) & forms : 0;
        out.push([word, base, seen || forms]);
      }
    }
  }
  return out;
}

// Irregular forms from WordNet's exception lists; Brown's tags of the form say which inflection it is.
function irregularInflections(morphology, wordnetPos, ids, formTags) {
  const out = [];
  for (const [word, base] of morphology) {
    if (word === base || !ids.has(word) || !ids.has(base)) continue;
    const pos = wordnetPos.get(base) ?? new Set();
    const seen = seenForms(formTags, word, ~0);
    let forms = 0;
    if (pos.has('v')) {
      // Past and participle often share a spelling and Brown tags each sighting by its use: any use counts.
      forms |= seenForms(formTags, word, PAST | PARTICIPLE, 0);
      forms |= seen & (PAST | PARTICIPLE | THIRD | GERUND);
      if (!seen) forms |= word.endsWith('ing') ? GERUND : PAST | PARTICIPLE;
    }
    if (pos.has('n') && ((seen & PLURAL) || (!seen && !pos.has('v')))) forms |= PLURAL;
    if (pos.has('a') || pos.has('r')) {
      forms |= seen & (COMPARATIVE | SUPERLATIVE);
      if (!seen && word.endsWith('er')) forms |= COMPARATIVE;
      if (!seen && word.endsWith('est')) forms |= SUPERLATIVE;
    }
    if (forms) out.push([word, base, forms]);
  }
  return out;
}

// Hand table: regular endings the dictionary's flags miss (its stems are sometimes no word, as "doz" for dozed),
// tried on lexicon words with no entry yet; the base must be a WordNet verb of three letters or more (not bed → be).
const REGULAR_ENDINGS = [
  [/ied$/u, 'y', PAST | PARTICIPLE], [/ed$/u, 'e', PAST | PARTICIPLE], [/ed$/u, '', PAST | PARTICIPLE],
  [/([bdgklmnprt])\1ed$/u, '$1', PAST | PARTICIPLE],
];

function endingInflections(words, ids, done, wordnetPos) {
  const out = [];
  for (const word of words) {
    if (done.has(word) || !/^[a-z]+$/u.test(word)) continue;
    for (const [pattern, replacement, forms] of REGULAR_ENDINGS) {
      if (!pattern.test(word)) continue;
      const base = word.replace(pattern, replacement);
      if (base.length > 2 && ids.has(base) && wordnetPos.get(base)?.has('v')) {
        out.push([word, base, forms]);
        break;
      }
    }
  }
  return out;
}

// Also the source of the dialect variant pairs (variants.mjs).
export function twinOf(word, ids) {
  for (const [pattern, replace] of TWIN_RULES) {
    const m = pattern.exec(word);
    if (!m) continue;
    const twin = word.slice(0, m.index) + replace(m);
    if (twin !== word && ids.has(twin)) return twin;
  }
  return undefined;
}

class Writer {
  constructor() {
    this.chunks = [];
  }

  bytes(b) {
    this.chunks.push(Uint8Array.from(b));
  }

  int(size, value, signed) {
    const b = new Uint8Array(size);
    const view = new DataView(b.buffer);
    if (size === 2) signed ? view.setInt16(0, value, true) : view.setUint16(0, value, true);
    else signed ? view.setInt32(0, value, true) : view.setUint32(0, value, true);
    this.chunks.push(b);
  }

  varint(value) {
    const out = [];
    let v = value >>> 0;
    do {
      let b = v & 0x7f;
      v >>>= 7;
      if (v) b |= 0x80;
      out.push(b);
    } while (v);
    this.bytes(out);
  }

  indexList(sortedIds) {
    this.int(4, sortedIds.length, true);
    let previous = 0;
    for (const id of sortedIds) {
      this.varint(id - previous);
      previous = id;
    }
  }

  result() {
    const size = this.chunks.reduce((n, c) => n + c.length, 0);
    const out = new Uint8Array(size);
    let offset = 0;
    for (const c of this.chunks) {
      out.set(c, offset);
      offset += c.length;
    }
    return out;
  }
}

// words: the lexicon words in id order; lexiconHash: its FNV-1a; brown: the training sentences; wordnet: readWordNet's
// result; hunspell: { aff, dic } texts; closedText: the function word list. Besides the bytes, returns the inflections
// as [word id, base id, forms] rows (the confusable data pools a word with its kin).
export function buildWordInfo({ words, lexiconHash, brown, wordnet, hunspell, closedText, pronunciations }) {
  const ids = new Map(words.map((w, i) => [w, i]));
  const functionKeys = [];
  for (const line of closedText.split('\n')) {
    const key = line.trim().split(/\s+/u)[0];
    if (key && !key.startsWith('#') && !functionKeys.includes(key)) functionKeys.push(key);
  }
  const trained = train(brown, ids, new Set(functionKeys));

  // Parts of speech per word: WordNet's of the word itself, else those Brown saw it with.
  const wordnetTypes = (word) => {
    const pos = wordnet.pos.get(word) ?? wordnet.pos.get(word.toLowerCase());
    return new Set(pos ? [...pos].map((p) => WORDNET_TYPES[p]) : []);
  };
  const typesOfBase = (base) => {
    const types = wordnetTypes(base);
    if (types.size > 0) return types;
    const counts = trained.wordCounts.get(ids.get(base));
    return new Set(counts ? [NOUN, VERB, ADJECTIVE].filter((t) => counts[t] > 0) : []);
  };

  const merged = new Map();
  const listed = [
    ...regularInflections(hunspell.aff, hunspell.dic, ids, typesOfBase, trained.formTags),
    ...irregularInflections(wordnet.morphology, wordnet.pos, ids, trained.formTags),
  ];
  const done = new Set(listed.map(([word]) => word));
  // Verbs whose participle is spelled as the verb itself (put, let, come): Brown's own tags say so.
  for (const word of words) {
    if (done.has(word) || !wordnet.pos.get(word)?.has('v')) continue;
    const forms = seenForms(trained.formTags, word, PAST | PARTICIPLE | THIRD | GERUND) & (PAST | PARTICIPLE);
    if (forms) listed.push([word, word, forms]);
  }
  for (const [word, base, forms] of [...listed, ...endingInflections(words, ids, done, wordnet.pos)]) {
    const key = `${ids.get(word)} ${ids.get(base)}`;
    merged.set(key, (merged.get(key) ?? 0) | forms);
  }
  const inflections = [...merged].map(([key, forms]) => [...key.split(' ').map(Number), forms])
    .sort((a, b) => a[0] - b[0] || a[1] - b[1]);

  // The types a word may take without Brown's word: WordNet's, and those its inflections imply.
  const prior = words.map((w) => wordnetTypes(w));
  for (const [word, base, forms] of inflections) {
    if (forms & (THIRD | PAST | PARTICIPLE | GERUND)) prior[word].add(VERB);
    if (forms & PLURAL) prior[word].add(NOUN);
    if (forms & (PARTICIPLE | GERUND)) prior[word].add(ADJECTIVE);
    if (forms & (COMPARATIVE | SUPERLATIVE)) {
      for (const t of wordnetTypes(words[base])) if (t === ADJECTIVE || t === ADVERB) prior[word].add(t);
    }
  }

  const stepsFor = (id) => {
    const counts = trained.wordCounts.get(id);
    const types = prior[id];
    const weight = types.size > 0 ? PRIOR_WEIGHT : 0;
    const total = (counts ? counts.reduce((a, b) => a + b, 0) : 0) + weight;
    if (total === 0) return null;
    return Array.from({ length: TYPES }, (_, t) =>
      stepOf(((counts ? counts[t] : 0) + (types.has(t) ? weight / types.size : 0)) / total));
  };

  const vectors = [new Uint8Array(6).fill(0xff)];
  const vectorIds = new Map();
  const index = new Uint16Array(words.length);
  let fromBrown = 0;
  let fromTwin = 0;
  let fromWordNet = 0;
  words.forEach((word, id) => {
    let steps = null;
    if (trained.wordCounts.has(id)) {
      steps = stepsFor(id);
      fromBrown++;
    } else {
      const twin = twinOf(word, ids);
      if (twin !== undefined && trained.wordCounts.has(ids.get(twin))) {
        steps = stepsFor(ids.get(twin));
        fromTwin++;
      } else if (prior[id].size > 0) {
        steps = stepsFor(id);
        fromWordNet++;
      }
    }
    if (!steps) return;
    const bytes = vectorBytes(steps);
    const key = Buffer.from(bytes).toString('hex');
    if (!vectorIds.has(key)) {
      vectorIds.set(key, vectors.length);
      vectors.push(bytes);
    }
    index[id] = vectorIds.get(key);
  });
  if (vectors.length > 0xffff) throw new Error(`Too many distinct cost vectors: ${vectors.length}`);

  const total = trained.typeCounts.reduce((a, b) => a + b, 0);
  const typeCosts = [...trained.typeCounts].map((n) => (n > 0 ? costOf(n / total) : UNUSED_CELL));
  const rowCosts = (counts, columns) => {
    const sum = columns.reduce((n, c) => n + counts[c], 0);
    return columns.map((c) => costOf((counts[c] + SMOOTHING) / (sum + SMOOTHING * columns.length)));
  };
  const nextColumns = [...Array(TYPES).keys(), END];
  const transitions = [];
  for (let from = 0; from < STATES; from++) {
    const costs = from === END ? [] : rowCosts(trained.transitions[from], nextColumns);
    for (let to = 0; to < STATES; to++) {
      if (from === END || to === START) transitions.push(UNUSED_CELL);
      else transitions.push(costs[to === END ? TYPES : to]);
    }
  }
  const rows = functionKeys.filter((k) => trained.rows.has(k))
    .map((k) => [k, rowCosts(trained.rows.get(k), [...Array(TYPES + 1).keys()])]);

  const sounds = classifyStartSounds(words, pronunciations);

  const w = new Writer();
  w.bytes(Buffer.from('FCWI', 'latin1'));
  w.bytes([WORDINFO_VERSION]);
  w.int(4, words.length, true);
  w.int(4, lexiconHash, false);
  for (const c of typeCosts) w.int(2, c, true);
  for (const c of transitions) w.int(2, c, true);
  w.int(4, vectors.length, true);
  for (const v of vectors) w.bytes(v);
  for (const v of index) w.int(2, v, false);
  w.int(4, inflections.length, true);
  let previous = 0;
  for (const [word, base, forms] of inflections) {
    w.varint(word - previous);
    previous = word;
    const delta = base - word;
    w.varint(delta >= 0 ? delta * 2 : -delta * 2 - 1);
    w.bytes([forms]);
  }
  w.indexList(sounds.consonant);
  w.indexList(sounds.vowel);
  w.indexList(sounds.either);
  // Countability is read by no rule, so its two lists are written empty rather than guessed.
  w.indexList([]);
  w.indexList([]);
  w.int(4, rows.length, true);
  for (const [key, costs] of rows) {
    const text = Buffer.from(key, 'utf8');
    w.bytes([text.length, ...text]);
    for (const c of costs) w.int(2, c, true);
  }
  w.indexList(sounds.unknown);
  const bytes = w.result();

  return {
    bytes,
    inflections,
    summary: {
      words: words.length,
      brownSentences: brown.length,
      vectors: vectors.length,
      vectorsFromBrown: fromBrown,
      vectorsFromBritishTwin: fromTwin,
      vectorsFromWordNet: fromWordNet,
      inflections: inflections.length,
      functionRows: rows.length,
      functionWordsUnseen: functionKeys.filter((k) => !trained.rows.has(k)),
      startSounds: Object.fromEntries(Object.entries(sounds).map(([list, ids]) => [list, ids.length])),
      countability: { measured: 0, both: 0 },
      wordnetSha256: crypto.createHash('sha256')
        .update(JSON.stringify([[...wordnet.pos].map(([k, v]) => [k, [...v]]), wordnet.morphology])).digest('hex'),
    },
  };
}
