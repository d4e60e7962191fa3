// Builds confusables.bin: for each group of confusable words, how likely each member is beside each neighbouring word.
//
// Contexts come from the training half of the tagged Brown corpus (the even-numbered fiction files are held out for
// the quality report and never read); the members' overall odds come from the subtitle frequencies the lexicon uses.
import fs from 'node:fs';
import path from 'node:path';

import { countOf } from './frequency.mjs';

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
  return { families, thresholds };
}

// The special context tokens, in the checker's order: token k has context id N + k.
export const TOKENS = [',', '.', '?', '!', ';', ':', '-', '--', '"', "'", '...', '(', ')', "'s", "'re", "'ll", "'d",
  "'ve", "'m"];

const SENTENCE_START = 12;
const SENTENCE_END = 13;
const CLASSES = 14;
const PUNCTUATION = 10;
const NUMBER = 7;

// Candidates for the two estimation settings, chosen by the calibration: the fewest sightings that earn a context a
// row of its own (below it the neighbour's class speaks for it), and the weight, in sightings, of the group's prior
// in each context's estimate, which keeps one or two sightings from speaking with certainty.
const MIN_ROW_COUNTS = [1, 2];
const SMOOTHINGS = [0.5, 1, 3];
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

// Every use of a group member in the files, with its two contexts and the number of words read.
function collect(dir, files, memberOf, context) {
  const uses = [];
  let words = 0;
  for (const name of files) {
    const sentences = readSentences(fs.readFileSync(path.join(dir, name), 'latin1'));
    for (const tokens of sentences) {
      for (let i = 0; i < tokens.length; i++) {
        if (/\p{L}/u.test(tokens[i].word)) words++;
        const at = memberOf.get(tokens[i].word.toLowerCase());
        if (!at) continue;
        uses.push({ file: name, group: at[0], member: at[1], left: context(tokens, i - 1, true),
          right: context(tokens, i + 1, false) });
      }
    }
  }
  return { uses, words };
}

// Within-group prior from the subtitle counts, one added to each so an unseen member is possible.
function priorsOf(group, frequency) {
  const counts = group.map((word) => countOf(word, frequency) + 1);
  const total = counts.reduce((a, b) => a + b, 0);
  return counts.map((c) => c / total);
}

// Counts per context and per class, for one side, reweighted so the corpus's own member odds give way to the priors.
function tally(uses, groupIndex, n, side) {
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

function scoreBytes(counts, totals, priors, { scale, smoothing }) {
  // Each member's count is rescaled by prior / corpus share, then smoothed toward the prior.
  const corpus = totals.reduce((a, b) => a + b, 0);
  const weighted = counts.map((c, j) => (totals[j] > 0 && corpus > 0 ? (c * priors[j] * corpus) / totals[j] : 0));
  const sum = weighted.reduce((a, b) => a + b, 0);
  return weighted.map((w, j) => {
    const p = (w + smoothing * priors[j]) / (sum + smoothing);
    return Math.min(TOP, Math.max(FLOOR, Math.round(TOP + scale * Math.log(p))));
  });
}

function buildGroup(words, uses, groupIndex, priors, settings) {
  const { scale, minRowCount } = settings;
  const n = words.length;
  const sides = {};
  for (const side of ['left', 'right']) {
    const { byId, byClass, totals } = tally(uses, groupIndex, n, side);
    const fallbacks = byClass.map((counts) => scoreBytes(counts, totals, priors, settings));
    const ids = [...byId.keys()].filter((id) => byId.get(id).reduce((a, b) => a + b, 0) >= minRowCount);
    ids.sort((a, b) => a - b);
    const rows = ids.map((id) => scoreBytes(byId.get(id), totals, priors, settings));
    sides[side] = { fallbacks, ids, rows, index: new Map(ids.map((id, k) => [id, k])) };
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

// Two-fold calibration on the training files: tables from one half score the untouched uses of the other. For each
// pair of estimation settings the scale (score units per natural log) is the largest whose false alarms at the
// checker's thresholds stay within the allowance (false alarms grow with the scale); of those, the settings that find
// the most swapped-in members back win.
function calibrate(uses, words, priorsList, groupList, needed) {
  const files = [...new Set(uses.map((u) => u.file))].sort();
  const foldOf = new Map(files.map((f, k) => [f, k % 2]));
  const folds = [0, 1].map((f) => uses.filter((u) => foldOf.get(u.file) === f));
  const measure = (settings) => {
    let alarms = 0;
    let found = 0;
    let seeded = 0;
    for (const f of [0, 1]) {
      const groups = groupList.map((g, k) => buildGroup(g, folds[1 - f], k, priorsList[k], settings));
      for (const use of folds[f]) {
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
  let chosen = null;
  for (const minRowCount of MIN_ROW_COUNTS) {
    for (const smoothing of SMOOTHINGS) {
      let low = measure({ scale: MIN_SCALE, minRowCount, smoothing });
      if (low.falseAlarmsPer1000 > CALIBRATION_FALSE_ALARMS) continue;
      let high = MAX_SCALE;
      while (high - low.scale > 0.5) {
        const mid = Math.round(low.scale + high) / 2;
        const m = measure({ scale: mid, minRowCount, smoothing });
        if (m.falseAlarmsPer1000 <= CALIBRATION_FALSE_ALARMS) low = m;
        else high = mid;
      }
      if (!chosen || low.recall > chosen.recall) chosen = low;
    }
  }
  if (!chosen) throw new Error('confusables: no setting keeps the false alarms within the allowance');
  return chosen;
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

// lexicon: decoded entries in id order; frequency: the subtitle counts by lower-case word.
export function buildConfusables({ brownDir, familyTable, lexicon, lexiconHash, frequency }) {
  const { families, thresholds } = readFamilyTable(familyTable);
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
  const { uses, words } = collect(brownDir, files, memberOf, makeContext(lexiconIds, lexicon.length));
  const priorsList = groupWords.map((g) => priorsOf(g, frequency));
  const calibration = calibrate(uses, words, priorsList, groupWords, needed);
  const groups = groupWords.map((g, k) => buildGroup(g, uses, k, priorsList[k], calibration));
  const bytes = encodeConfusables(groups, lexicon.length, lexiconHash);
  const summary = {
    trainingFiles: files.length,
    trainingWords: words,
    memberUses: uses.length,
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
      method: 'two folds of the training files; largest scale whose false alarms at the checker\'s thresholds stay within the allowance',
      allowedFalseAlarmsPer1000: CALIBRATION_FALSE_ALARMS,
      falseAlarmsPer1000: calibration.falseAlarmsPer1000,
      swappedRecall: calibration.recall,
    },
    minRowCount: calibration.minRowCount,
    smoothing: calibration.smoothing,
  };
  return { bytes, summary, files };
}
