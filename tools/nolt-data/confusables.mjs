// Builds confusables.bin: for each group of confusable words, how likely each member is beside each neighbouring word.
//
// Contexts come from the training half of the tagged Brown corpus (the even-numbered fiction files are held out for
// the quality report and never read) and from the edited-looking sentences of the untagged sources (each read by a
// module of its own); the members' overall odds come from the same text. Subtitle counts are speech, where "it's"
// outnumbers "its" a hundred to one; in written narration it is the other way round, and a spoken prior turned sound
// "its" into false alarms.
import fs from 'node:fs';
import path from 'node:path';

import { COMPARATIVE, SUPERLATIVE } from './wordinfo.mjs';

export const CONFUSABLE_MAGIC = 'FCCW';
export const CONFUSABLE_VERSION = 1;

// The family table of the checker (ConfusableSets.cpp) is the one list of groups and thresholds: each family row
// opens with its name, title and groups text ("; " between groups, ", " between members), each threshold row is
// {"written", "suggested", threshold}.
export function readFamilyTable(file) {
  const text = fs.readFileSync(file, 'utf8');
  const families = [...text.matchAll(/^ {4}\{"([a-z-]+)", "(?:[^"\\]|\\.)*", "([^"]*)",$/gmu)].map((m) => ({
    name: m[1],
    groups: m[2].split(';').map((g) => g.split(',').map((w) => w.trim())),
  }));
  const thresholds = new Map([...text.matchAll(/^ {4}\{"([^"]+)", "([^"]+)", (\d+)\},?$/gmu)]
    .map((m) => [`${m[1]}>${m[2]}`, Number(m[3])]));
  if (families.length === 0) throw new Error(`confusables: no families found in ${file}`);
  // The rules' own example sentences, one row of flagged and one of accepted examples per family: they are the
  // checker's tests, so no training sentence may hold one.
  const examples = text.split('\n').filter((line) => /^ {5}\{"/u.test(line))
    .flatMap((line) => [...line.matchAll(/"((?:[^"\\]|\\.)*)"/gu)].map((m) => m[1].replace(/\\(.)/gu, '$1')));
  if (examples.length === 0) {
    throw new Error(`confusables: no example sentences found in ${file}`);
  }
  return { families, thresholds, examples };
}

// Letters only, lower case, one space between words and one at each end, so that containment is word by word and
// "it's" and "its" compare alike (the filter then drops more, never less).
function lettersOnly(text) {
  return ` ${text.toLowerCase().replace(/['\u2019]/gu, '').replace(/[^\p{L}]+/gu, ' ').trim()} `;
}

// A tokenized sentence as written: a contraction's tail ('s, n't) joins the word before it.
function asWritten(tokens) {
  return tokens.map((t, i) => (i > 0 && /^(?:'|n't$)/u.test(t.word) ? t.word : ` ${t.word}`)).join('');
}

// Drops every training sentence that holds one of the example sentences; returns the texts and the count dropped.
export function withoutExamples(texts, examples) {
  const wanted = examples.map(lettersOnly);
  let dropped = 0;
  const kept = texts.map((t) => ({ ...t, sentences: t.sentences.filter((tokens) => {
    const plain = lettersOnly(asWritten(tokens));
    const holds = wanted.some((example) => plain.includes(example));
    if (holds) dropped++;
    return !holds;
  }) }));
  return { texts: kept, dropped };
}

// The special context tokens, in the checker's order: token k has context id N + k.
export const TOKENS = [',', '.', '?', '!', ';', ':', '-', '--', '"', "'", '...', '(', ')', "'s", "'re", "'ll", "'d",
  "'ve", "'m"];

const SENTENCE_START = 12;
const SENTENCE_END = 13;
const CLASSES = 14;
const PUNCTUATION = 10;
const NUMBER = 7;

// Candidates for the two estimation settings, chosen by the calibration, both weights in sightings: alpha, of the
// class estimate in a neighbour's likelihood, which keeps one or two sightings from speaking with certainty; beta, of
// all text's class shares in a member's class estimate.
const ALPHAS = [256, 512, 1024];
const BETAS = [16, 64, 256];
// Candidates for the weight of a neighbour's kin (its base form and the base's other inflections: dreamt, dreams and
// dreaming beside dream), also chosen by the calibration. The kin lend a word their sightings beside a group, scaled
// to its own frequency; that tells where its own sightings are few or none, so that a rare "despairs of" reads like
// "despair of" rather than like any verb before "of".
const KIN_WEIGHTS = [0, 0.25, 0.5, 1];
// Comparatives take "than" where their bases never do, so an inflection that only compares makes no kin.
const COMPARISON = COMPARATIVE | SUPERLATIVE;
// The byte a probability of one maps to; lower probabilities sit below it on the log scale, never under the floor.
const TOP = 255;
const FLOOR = 30;
// The false alarms per 1,000 words of untouched training text the calibration allows at the checker's thresholds:
// half the checker's target, since the rules add clear cases and real text brings contexts the corpus lacks.
export const CALIBRATION_FALSE_ALARMS = 0.05;
// A total (in score units) a finding needs at the default threshold of 10: 3.5 times the threshold.
const FIRST_STRICT_FAMILY = 27;
// Scales are searched in half units between these bounds.
const MIN_SCALE = 2;
const MAX_SCALE = 40;

// The Brown tags reduced to the checker's word types (0 noun ... 11 other).
function typeOfTag(rawTag) {
  const tag = rawTag.toLowerCase();
  if (tag === '--' || /^[^a-z]/u.test(tag)) return PUNCTUATION;
  const base = tag.split('+')[0].split('-')[0];
  if (/^(nn|np|nr|pn)/u.test(base)) return 0;
  if (/^(vb|be|hv|do|md)/u.test(base)) return 1;
  if (/^jj/u.test(base)) return 2;
  if (/^(rb|wrb|ql|rn)/u.test(base)) return 3;
  if (/^(pp\$|wp\$)/u.test(base)) return 5;
  if (/^(pp|wp|ex)/u.test(base)) return 4;
  if (/^(at|dt|ap|abn|abx|wdt)/u.test(base)) return 5;
  if (/^in/u.test(base)) return 6;
  if (/^(cd|od)/u.test(base)) return NUMBER;
  if (/^(cc|cs)/u.test(base)) return 8;
  if (/^(rp|to)/u.test(base)) return 9;
  return 11;
}

// The held-out files are the even-numbered files of the fiction sections; they are skipped before being opened.
export function isHeldOut(name) {
  return /^c[klmnpr]\d\d$/u.test(name) && Number(name.at(-1)) % 2 === 0;
}

export function trainingFiles(dir) {
  return fs.readdirSync(dir).filter((name) => /^c[a-r]\d\d$/u.test(name) && !isHeldOut(name)).sort();
}

// Each line of a corpus file is one sentence of word/tag tokens.
function readSentences(text) {
  const sentences = [];
  for (const line of text.split('\n')) {
    const tokens = [];
    for (const item of line.trim().split(/\s+/u)) {
      if (item === '') continue;
      const slash = item.lastIndexOf('/');
      if (slash <= 0) continue;
      let word = item.slice(0, slash);
      if (word === '``' || word === "''") word = '"';
      tokens.push({ word, type: typeOfTag(item.slice(slash + 1)) });
    }
    if (tokens.length > 0) sentences.push(tokens);
  }
  return sentences;
}

function makeContext(lexiconIds, wordCount) {
  const tokenIds = new Map(TOKENS.map((t, k) => [t, wordCount + k]));
  const idOf = (text) => lexiconIds.get(text) ?? lexiconIds.get(text.toLowerCase()) ?? -1;
  const exact = (text) => lexiconIds.get(text) ?? -1;
  // The same reduction the checker makes of a neighbouring token.
  return (tokens, p, left) => {
    if (p < 0) return { id: -1, cls: SENTENCE_START };
    if (p >= tokens.length) return { id: -1, cls: SENTENCE_END };
    const { word, type } = tokens[p];
    if (!/[\p{L}\p{N}]/u.test(word)) return { id: tokenIds.get(word) ?? -1, cls: PUNCTUATION };
    if (/^[\d.,:/-]+$/u.test(word)) return { id: -1, cls: NUMBER };
    const lower = word.toLowerCase();
    const apostrophe = lower.indexOf("'", 1);
    if (apostrophe < 0) return { id: idOf(word), cls: type };
    if (lower.length >= 3 && lower.endsWith("n't")) {
      if (left) return { id: exact('not'), cls: type };
      const stem = { "can't": 'can', "won't": 'will', "shan't": 'shall' }[lower] ?? lower.slice(0, -3);
      return { id: exact(stem), cls: type };
    }
    const last = lower.lastIndexOf("'");
    const tail = tokenIds.get(lower.slice(last));
    if (tail === undefined) return { id: -1, cls: type };
    return { id: left ? tail : exact(lower.slice(0, last)), cls: type };
  };
}

// Every use of a group member in the texts, with its two contexts; and, for every token of the texts, its context on
// each side with its class, so a context seen only once or twice can lean on how common it is in its classes. Only
// the measured texts (the tagged training files) count toward the words the false alarms are measured against.
function collect(texts, memberOf, context) {
  const uses = [];
  let words = 0;
  const background = { left: newBackground(), right: newBackground() };
  for (const { file, sentences, measured } of texts) {
    for (const tokens of sentences) {
      for (let i = 0; i < tokens.length; i++) {
        if (measured && /\p{L}/u.test(tokens[i].word)) words++;
        countContext(background.left, context(tokens, i, true));
        countContext(background.right, context(tokens, i, false));
        const at = memberOf.get(tokens[i].word.toLowerCase());
        if (!at) continue;
        uses.push({ file, measured, group: at[0], member: at[1], left: context(tokens, i - 1, true),
          right: context(tokens, i + 1, false) });
      }
    }
  }
  for (const side of ['left', 'right']) {
    countContext(background[side], { id: -1, cls: SENTENCE_START });
    countContext(background[side], { id: -1, cls: SENTENCE_END });
  }
  return { uses, words, background };
}

// The commonest class of each word form (lower case) in the tagged files, the stand-in tag of untagged text.
function commonestClasses(texts) {
  const counts = new Map();
  for (const { sentences } of texts) {
    for (const tokens of sentences) {
      for (const { word, type } of tokens) {
        const key = word.toLowerCase();
        if (!counts.has(key)) counts.set(key, new Array(CLASSES).fill(0));
        counts.get(key)[type]++;
      }
    }
  }
  const commonest = new Map();
  for (const [key, c] of counts) commonest.set(key, c.indexOf(Math.max(...c)));
  return commonest;
}

// One sentence of plain text as corpus-style tokens: words (with inner apostrophes and hyphens) and marks, curly
// quotes and apostrophes made straight.
const TOKEN = /[\p{L}\p{N}]+(?:'[\p{L}]+)*(?:-[\p{L}\p{N}]+(?:'[\p{L}]+)*)*|\.\.\.|--|[^\s\p{L}\p{N}]/gu;

function tokenize(text) {
  const plain = text.replace(/[\u2018\u2019]/gu, "'").replace(/[\u201C\u201D]/gu, '"').replace(/\u2026/gu, '...')
    .replace(/[\u2014\u2015]/gu, '--');
  return plain.match(TOKEN) ?? [];
}

// Plain sentences that read as edited prose: a capital start, a closing mark at the end, and every word a lexicon
// word (a possessive through its stem). Chat, lyrics and typed-in-a-hurry lines fall out, and with them most of the
// very slips the rules are to catch.
function looksEdited(text, words, isWord) {
  if (!/^["']?\p{Lu}/u.test(text.trim()) || !/[.!?]["')]?$/u.test(text.trim())) return false;
  if (words.length < 3) return false;
  return words.every((w) => !/\p{L}/u.test(w) || /^\p{N}+$/u.test(w) || isWord(w) ||
    (/'s$/u.test(w) && isWord(w.slice(0, -2))));
}

// The edited-looking sentences of an untagged source's documents (each a file of its own, its sentences plain
// strings), tagged with each form's commonest class.
export function untaggedTexts(documents, isWord, commonest) {
  return documents.map(({ file, sentences }) => ({
    file,
    measured: false,
    sentences: sentences.flatMap((text) => {
      const words = tokenize(text);
      if (!looksEdited(text, words, isWord)) return [];
      return [words.map((word) => ({ word, type: classOfPlain(word, commonest) }))];
    }),
  }));
}

function classOfPlain(word, commonest) {
  if (!/[\p{L}\p{N}]/u.test(word)) return PUNCTUATION;
  if (/^[\d.,:/-]+$/u.test(word)) return NUMBER;
  return commonest.get(word.toLowerCase()) ?? 0;
}

function newBackground() {
  return { byId: new Map(), classTotals: new Array(CLASSES).fill(0) };
}

function countContext(background, { id, cls }) {
  background.classTotals[cls]++;
  if (id < 0) return;
  if (!background.byId.has(id)) background.byId.set(id, new Array(CLASSES).fill(0));
  background.byId.get(id)[cls]++;
}

// Within-group priors of the members in the given uses, one added to each so an unseen member stays possible.
function priorsOf(uses, groupWords) {
  const counts = groupWords.map((g) => g.map(() => 1));
  for (const use of uses) counts[use.group][use.member]++;
  return counts.map((c) => {
    const total = c.reduce((a, b) => a + b, 0);
    return c.map((x) => x / total);
  });
}

// Counts per context and per class of one group's uses, for one side. The calibration builds every group many times
// from the same uses, so each count is made once per list of uses.
const tallies = new WeakMap();

function tally(uses, groupIndex, n, side) {
  if (!tallies.has(uses)) tallies.set(uses, new Map());
  const made = tallies.get(uses);
  const key = `${groupIndex} ${side}`;
  if (!made.has(key)) made.set(key, countUses(uses, groupIndex, n, side));
  return made.get(key);
}

function countUses(uses, groupIndex, n, side) {
  const byId = new Map();
  const byClass = Array.from({ length: CLASSES }, () => new Array(n).fill(0));
  const totals = new Array(n).fill(0);
  for (const use of uses) {
    if (use.group !== groupIndex) continue;
    const { id, cls } = use[side];
    totals[use.member]++;
    byClass[cls][use.member]++;
    if (id < 0) continue;
    if (!byId.has(id)) byId.set(id, new Array(n).fill(0));
    byId.get(id)[use.member]++;
  }
  return { byId, byClass, totals };
}

// The member odds given one neighbour, on the byte scale: each member's likelihood of the neighbour times its prior,
// normalised over the group.
function posteriorBytes(likelihoods, priors, scale) {
  const joint = likelihoods.map((l, j) => l * priors[j]);
  const sum = joint.reduce((a, b) => a + b, 0);
  return joint.map((x) => {
    const p = sum > 0 ? x / sum : 1 / joint.length;
    return Math.min(TOP, Math.max(FLOOR, Math.round(TOP + scale * Math.log(p))));
  });
}

// Each word's kin: the other words that share a base form with it through an inflection that keeps the company the
// base keeps. inflections: [word id, base id, forms] rows of the word info.
export function kinOf(inflections) {
  const families = new Map();
  for (const [word, base, forms] of inflections) {
    if (word === base || !(forms & ~COMPARISON)) continue;
    if (!families.has(base)) families.set(base, [base]);
    families.get(base).push(word);
  }
  const kin = new Map();
  for (const family of families.values()) {
    for (const id of family) {
      if (!kin.has(id)) kin.set(id, new Set());
      for (const other of family) if (other !== id) kin.get(id).add(other);
    }
  }
  return new Map([...kin].map(([id, others]) => [id, [...others].sort((a, b) => a - b)]));
}

// For every word whose kin were seen beside the group on this side, the kin's pooled sightings with each member and
// their pooled classes in all text. Settings never change these, so each is made once per tally.
const kinTallies = new WeakMap();

function kinTally(tallied, background, kin) {
  if (kinTallies.has(tallied)) return kinTallies.get(tallied);
  const { byId, totals } = tallied;
  const candidates = new Set();
  for (const id of byId.keys()) for (const other of kin.get(id) ?? []) candidates.add(other);
  const pooled = new Map();
  for (const id of candidates) {
    const counts = new Array(totals.length).fill(0);
    const classes = new Array(CLASSES).fill(0);
    for (const other of kin.get(id)) {
      byId.get(other)?.forEach((c, j) => { counts[j] += c; });
      background.byId.get(other)?.forEach((c, k) => { classes[k] += c; });
    }
    pooled.set(id, { counts, classes });
  }
  kinTallies.set(tallied, pooled);
  return pooled;
}

// Each member's likelihood of a neighbour comes from its own counts, smoothed toward what its neighbours' classes
// predict: P(c | m) = (n(c, m) + alpha * sum over classes k of P(k | m) P(c | k)) / (n(m) + alpha), where P(k | m)
// is itself smoothed toward the class's share of all text. A member seen rarely or never thus leans on its classes,
// and one sighting weighs against how often the member was seen at all, not against its prior.
// The kin's sightings join a word's own, weighed by the kin weight and scaled by the word's class prediction against
// the kin's: a form a tenth as common as its kin gets a tenth of their sightings. A word the text never shows takes
// its kin's classes, so its row is theirs with the kin weight applied.
function buildSide(tallied, background, n, { alpha, beta, kinWeight }, kin) {
  const { byId, byClass, totals } = tallied;
  const allTokens = background.classTotals.reduce((a, b) => a + b, 0);
  const classShare = background.classTotals.map((t) => t / allTokens);
  const classGiven = Array.from({ length: n }, (_, j) =>
    classShare.map((share, k) => (byClass[k][j] + beta * share) / (totals[j] + beta)));
  const predicted = (classes) => classGiven.map((given) => {
    let mean = 0;
    for (let k = 0; k < CLASSES; k++) {
      if (classes[k] > 0) mean += (given[k] * classes[k]) / background.classTotals[k];
    }
    return mean;
  });
  const pooled = kinWeight > 0 ? kinTally(tallied, background, kin) : new Map();
  const ids = [...new Set([...byId.keys(), ...pooled.keys()])].sort((a, b) => a - b);
  const rows = ids.map((id) => {
    const seen = byId.get(id);
    const classesOfId = background.byId.get(id);
    let mean = classesOfId ? predicted(classesOfId) : null;
    const kinSeen = pooled.get(id);
    let borrowed = new Array(n).fill(0);
    if (kinSeen) {
      const kinMean = predicted(kinSeen.classes);
      mean ??= kinMean;
      borrowed = kinSeen.counts.map((count, j) => (kinMean[j] > 0 ? (kinWeight * count * mean[j]) / kinMean[j] : 0));
    }
    return mean.map((m, j) => ((seen?.[j] ?? 0) + borrowed[j] + alpha * m) / (totals[j] + alpha));
  });
  const fallbacks = classShare.map((_, k) => classGiven.map((given) => given[k]));
  return { ids, rows, fallbacks };
}

function buildGroup(words, uses, groupIndex, priors, settings, backgrounds, kin) {
  const { scale } = settings;
  const n = words.length;
  const sides = {};
  for (const side of ['left', 'right']) {
    // A word's inflection settles what may stand before it (to dream, had dreamt), not what it takes after it, so
    // only the word before a member borrows from its kin.
    const built = buildSide(tally(uses, groupIndex, n, side), backgrounds[side], n, settings,
      side === 'left' ? kin : new Map());
    const rows = built.rows.map((likelihoods) => posteriorBytes(likelihoods, priors, scale));
    const fallbacks = built.fallbacks.map((likelihoods) => posteriorBytes(likelihoods, priors, scale));
    sides[side] = { fallbacks, ids: built.ids, rows, index: new Map(built.ids.map((id, k) => [id, k])) };
  }
  const prior = priors.map((p) => Math.min(TOP, Math.max(0, Math.round(TOP + scale * Math.log(p)))));
  return { words, prior, ...sides };
}

function besides(side, ctx) {
  const row = ctx.id >= 0 ? side.index.get(ctx.id) : undefined;
  return row !== undefined ? side.rows[row] : side.fallbacks[ctx.cls];
}

// The checker's scoring: the best other member and its total, ties kept by the lower index.
function bestAlternative(group, left, right, written) {
  const l = besides(group.left, left);
  const r = besides(group.right, right);
  let best = -1;
  let bestValue = -Infinity;
  for (let k = 0; k < group.words.length; k++) {
    if (k === written) continue;
    const value = r[k] - r[written] + (l[k] - l[written]) - (group.prior[k] - group.prior[written]);
    if (value > bestValue) {
      best = k;
      bestValue = value;
    }
  }
  return { best, total: bestValue };
}

// Two-fold calibration on the training texts: tables, priors and class counts from one half score the untouched uses
// of the tagged files of the other (the untagged text trains but is never measured: its slips would count as false
// alarms). For each pair of estimation settings the scale (score units per natural log) is the largest whose false
// alarms at the checker's thresholds stay within the allowance (false alarms grow with the scale); of those, the
// settings that find the most swapped-in members back win. Also returns the best found at each kin weight.
function calibrate(folds, groupList, needed, kin) {
  const words = folds[0].words + folds[1].words;
  const priors = folds.map((fold) => priorsOf(fold.uses, groupList));
  const measure = (settings) => {
    let alarms = 0;
    let found = 0;
    let seeded = 0;
    for (const f of [0, 1]) {
      const other = folds[1 - f];
      const groups = groupList.map((g, k) =>
        buildGroup(g, other.uses, k, priors[1 - f][k], settings, other.background, kin));
      for (const use of folds[f].uses) {
        if (!use.measured) continue;
        const group = groups[use.group];
        const alarm = bestAlternative(group, use.left, use.right, use.member);
        if (alarm.total >= needed(use.group, use.member, alarm.best)) alarms++;
        for (let k = 0; k < group.words.length; k++) {
          if (k === use.member) continue;
          seeded++;
          const back = bestAlternative(group, use.left, use.right, k);
          if (back.best === use.member && back.total >= needed(use.group, k, use.member)) found++;
        }
      }
    }
    return { ...settings, falseAlarmsPer1000: Number(((1000 * alarms) / words).toFixed(4)),
      recall: Number((found / seeded).toFixed(4)) };
  };
  const largestScale = (settings) => {
    let low = measure({ ...settings, scale: MIN_SCALE });
    if (low.falseAlarmsPer1000 > CALIBRATION_FALSE_ALARMS) return null;
    let high = MAX_SCALE;
    while (high - low.scale > 0.5) {
      const mid = Math.round(low.scale + high) / 2;
      const m = measure({ ...settings, scale: mid });
      if (m.falseAlarmsPer1000 <= CALIBRATION_FALSE_ALARMS) low = m;
      else high = mid;
    }
    return low;
  };
  const better = (a, b) => (b && (!a || b.recall > a.recall) ? b : a);
  let chosen = null;
  for (const alpha of ALPHAS) {
    for (const beta of BETAS) chosen = better(chosen, largestScale({ alpha, beta, kinWeight: 0 }));
  }
  if (!chosen) throw new Error('confusables: no setting keeps the false alarms within the allowance');
  // The kin weight is chosen the same way at the winning alpha and beta: searching all three together took three
  // times as long and chose the same.
  const byKin = [chosen];
  for (const kinWeight of KIN_WEIGHTS.filter((weight) => weight > 0)) {
    const found = largestScale({ alpha: chosen.alpha, beta: chosen.beta, kinWeight });
    if (found) byKin.push(found);
    chosen = better(chosen, found);
  }
  return { chosen, byKin };
}

function varint(value, out) {
  let v = value;
  while (v >= 0x80) {
    out.push((v & 0x7f) | 0x80);
    v = Math.floor(v / 128);
  }
  out.push(v);
}

function int32(value, out) {
  const b = Buffer.alloc(4);
  b.writeInt32LE(value);
  out.push(...b);
}

export function encodeConfusables(groups, wordCount, lexiconHash) {
  const out = [...Buffer.from(CONFUSABLE_MAGIC, 'latin1'), CONFUSABLE_VERSION];
  int32(wordCount, out);
  const hash = Buffer.alloc(4);
  hash.writeUInt32LE(lexiconHash);
  out.push(...hash, groups.length);
  for (const g of groups) {
    out.push(g.words.length);
    g.words.forEach((word, j) => {
      const bytes = Buffer.from(word, 'utf8');
      out.push(bytes.length, ...bytes, g.prior[j]);
    });
    for (const side of [g.left, g.right]) {
      for (let j = 0; j < g.words.length; j++) {
        for (let c = 0; c < CLASSES; c++) out.push(side.fallbacks[c][j]);
      }
    }
    for (const side of [g.left, g.right]) {
      int32(side.ids.length, out);
      let previous = 0;
      for (const id of side.ids) {
        varint(id - previous, out);
        previous = id;
      }
      for (const row of side.rows) out.push(...row);
    }
  }
  return Uint8Array.from(out);
}

// lexicon: decoded entries in id order; untagged: the plain-text sources, [{ name, documents: [{ file, sentences }] }].
// inflections: the word info's [word id, base id, forms] rows, which tie each form to its kin.
export function buildConfusables({ brownDir, untagged, familyTable, lexicon, lexiconHash, inflections }) {
  const { families, thresholds, examples } = readFamilyTable(familyTable);
  const groupWords = families.flatMap((f) => f.groups);
  const familyOfGroup = families.flatMap((f, k) => f.groups.map(() => k));
  // The total a suggestion needs: 3.5 times the pair's threshold or the family's default, as the checker decides.
  const needed = (group, written, suggested) => {
    const words = groupWords[group];
    const listed = thresholds.get(`${words[written]}>${words[suggested]}`);
    return 3.5 * (listed ?? (familyOfGroup[group] < FIRST_STRICT_FAMILY ? 10 : 12));
  };
  const lexiconIds = new Map(lexicon.map((entry, id) => [entry.word, id]));
  const memberOf = new Map();
  groupWords.forEach((g, k) => g.forEach((word, j) => memberOf.set(word, [k, j])));
  for (const word of memberOf.keys()) {
    if (!lexiconIds.has(word)) throw new Error(`confusables: member ${word} is not a lexicon word`);
  }
  const files = trainingFiles(brownDir);
  const tagged = files.map((file) => ({ file, measured: true,
    sentences: readSentences(fs.readFileSync(path.join(brownDir, file), 'latin1')) }));
  const isWord = (w) => lexiconIds.has(w) || lexiconIds.has(w.toLowerCase());
  const commonest = commonestClasses(tagged);
  const taggedApart = withoutExamples(tagged, examples);
  // Each untagged source is kept apart from the examples on its own, so that the manifest says what each gave.
  // A published book's words are spelled as edited, so one the lexicon lacks is a rare word, not a slip.
  const sources = untagged.map(({ name, documents, published }) => {
    const apart = withoutExamples(untaggedTexts(documents, published ? () => true : isWord, commonest), examples);
    const sentences = apart.texts.flatMap((t) => t.sentences);
    const words = sentences.reduce((a, tokens) => a + tokens.filter((t) => /\p{L}/u.test(t.word)).length, 0);
    return { name, texts: apart.texts, dropped: apart.dropped, documents: documents.length, sentences: sentences.length,
      words };
  });
  const texts = [...taggedApart.texts, ...sources.flatMap((source) => source.texts)];
  const context = makeContext(lexiconIds, lexicon.length);
  const { uses, words, background } = collect(texts, memberOf, context);
  const foldOf = new Map(texts.map((t) => t.file).sort().map((file, k) => [file, k % 2]));
  const folds = [0, 1].map((f) => collect(texts.filter((t) => foldOf.get(t.file) === f), memberOf, context));
  const priorsList = priorsOf(uses, groupWords);
  const kin = kinOf(inflections);
  const { chosen: calibration, byKin } = calibrate(folds, groupWords, needed, kin);
  const groups = groupWords.map((g, k) => buildGroup(g, uses, k, priorsList[k], calibration, background, kin));
  const bytes = encodeConfusables(groups, lexicon.length, lexiconHash);
  const summary = {
    trainingFiles: files.length,
    trainingWords: words,
    untagged: sources.map(({ name, documents, sentences, words, dropped }) =>
      ({ source: name, documents, editedSentences: sentences, words, sentencesHoldingAnExample: dropped })),
    memberUses: uses.length,
    exampleSentences: examples.length,
    trainingSentencesHoldingAnExample: taggedApart.dropped + sources.reduce((a, source) => a + source.dropped, 0),
    families: families.length,
    groups: groups.length,
    members: groups.reduce((a, g) => a + g.words.length, 0),
    rows: groups.reduce((a, g) => a + g.left.ids.length + g.right.ids.length, 0),
    scale: {
      unitsPerNaturalLog: calibration.scale,
      topByte: TOP,
      floorByte: FLOOR,
      meaning: 'score byte = 255 + unitsPerNaturalLog * ln(probability), kept between the floor and 255',
    },
    calibration: {
      method: 'two folds of the training texts, measured on the tagged files only; largest scale whose false alarms at the checker\'s thresholds stay within the allowance',
      allowedFalseAlarmsPer1000: CALIBRATION_FALSE_ALARMS,
      falseAlarmsPer1000: calibration.falseAlarmsPer1000,
      swappedRecall: calibration.recall,
      bestAtEachKinWeight: byKin,
    },
    estimate: {
      priors: 'each member\'s share of the group in the training texts, one added to each count',
      likelihood: 'P(neighbour | member) = (n(neighbour, member) + alpha * sum over classes k of P(k | member) P(neighbour | k)) / (n(member) + alpha)',
      classes: 'P(k | member) = (n(k, member) + beta * share of k in all text) / (n(member) + beta)',
      score: 'each member\'s likelihood times its prior, normalised over the group',
      kin: 'the word before a member also counts kinWeight * n(kin, member) * (its class sum / the kin\'s); kin: the other inflections of its bases, not comparatives',
      alpha: calibration.alpha,
      beta: calibration.beta,
      kinWeight: calibration.kinWeight,
      wordsWithKin: kin.size,
    },
  };
  return { bytes, summary, files };
}
