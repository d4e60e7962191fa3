// Splits running prose into sentences for the untagged training texts. The edited-prose filter decides afterwards
// which sentences count, so a rare wrong cut only costs a sentence, never a wrong neighbour inside one.
import crypto from 'node:crypto';

// Words whose full stop ends an abbreviation, not a sentence.
const ABBREVIATIONS = new Set(['Mr', 'Mrs', 'Messrs', 'Ms', 'Dr', 'St', 'Mt', 'Jr', 'Sr', 'No', 'Gen', 'Col', 'Capt',
  'Lieut', 'Gov', 'Hon', 'Rev', 'Prof', 'Sen', 'Rep', 'vs', 'etc', 'viz']);

// A sentence ends at a closing mark (and the quotes or brackets that close with it) followed by a space and a capital,
// a digit or an opening quote; not after a known abbreviation, a single capital (an initial) or a dotted one (U.S.).
const END = /[.!?]+["'\u201D\u2019)\]]*(?=\s+["'\u201C\u2018(]?[\p{Lu}\p{N}])/gu;

export function splitSentences(paragraph) {
  const text = paragraph.replace(/\s+/gu, ' ').trim();
  const sentences = [];
  let start = 0;
  for (const m of text.matchAll(END)) {
    if (m[0] === '.') {
      const last = text.slice(start, m.index).match(/[\p{L}.]+$/u)?.[0] ?? '';
      if (ABBREVIATIONS.has(last) || /^\p{Lu}$/u.test(last) || /\.\p{L}$/u.test(last)) continue;
    }
    const end = m.index + m[0].length;
    sentences.push(text.slice(start, end).trim());
    start = end;
  }
  const rest = text.slice(start).trim();
  if (rest !== '') sentences.push(rest);
  return sentences;
}

// Paragraphs are separated by blank lines; the lines of one paragraph are wrapped text.
export function paragraphsOf(text) {
  return text.replace(/\r/gu, '').split(/\n[ \t]*\n/u).map((p) => p.trim()).filter((p) => p !== '');
}

// One checksum over the names and bytes of the files a reader opened, in the order it read them.
export function checksumOf(files) {
  const hash = crypto.createHash('sha256');
  for (const { name, bytes } of files) hash.update(name).update(bytes);
  return hash.digest('hex');
}
