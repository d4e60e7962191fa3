// Reads the training half of the tagged Brown corpus; the held-out fiction files are refused, never read.
import fs from 'node:fs';
import path from 'node:path';

// The fiction sections. Their even-numbered files are kept out of every count so that the checker's quality can be
// measured on prose the data never saw.
const FICTION_SECTIONS = 'klmnpr';

export function isHeldOut(name) {
  return /^c[a-r][0-9]{2}$/u.test(name) && FICTION_SECTIONS.includes(name[1]) && Number(name[3]) % 2 === 0;
}

// One sentence per line; each token is "word/tag", the tag after the last slash.
export function readBrownFile(dir, name) {
  if (isHeldOut(name)) throw new Error(`Brown file ${name} is held out for quality measurement and never trained on`);
  const sentences = [];
  for (const line of fs.readFileSync(path.join(dir, name), 'latin1').split('\n')) {
    const tokens = [];
    for (const item of line.trim().split(/\s+/u)) {
      const slash = item.lastIndexOf('/');
      if (slash <= 0) continue;
      tokens.push({ word: item.slice(0, slash), tag: item.slice(slash + 1) });
    }
    if (tokens.length > 0) sentences.push(tokens);
  }
  return sentences;
}

// Every training file in name order, with the checksum input list for the manifest.
export function readTrainingBrown(dir) {
  const names = fs.readdirSync(dir).filter((n) => /^c[a-r][0-9]{2}$/u.test(n) && !isHeldOut(n)).sort();
  if (names.length === 0) throw new Error(`No Brown corpus files in ${dir}`);
  return { names, sentences: names.flatMap((name) => readBrownFile(dir, name)) };
}
