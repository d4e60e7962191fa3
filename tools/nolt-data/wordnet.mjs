// Reads parts of speech and irregular forms from the lexical database that tools/wordnet-db builds from WordNet, so
// the dictionary files are parsed in one place only.
import { execFileSync } from 'node:child_process';
import fs from 'node:fs';

export function query(db, sql) {
  const out = execFileSync('sqlite3', ['-readonly', '-batch', '-noheader', '-separator', '\t', db, sql], {
    encoding: 'utf8',
    maxBuffer: 256 * 1024 * 1024,
  });
  return out.split('\n').filter((line) => line.length > 0).map((line) => line.split('\t'));
}

// { pos: Map(lemma -> Set of 'n' 'v' 'a' 'r'), morphology: [[form, lemma]] } with satellites read as adjectives.
export function readWordNet(db) {
  if (!fs.existsSync(db)) throw new Error(`The lexical database ${db} is missing; build orrinvale-wordnet-db first`);
  const pos = new Map();
  const rows = query(db, 'SELECT DISTINCT w.lemma, s.pos FROM words w JOIN senses USING (wordid) ' +
    'JOIN synsets s USING (synsetid) ORDER BY w.lemma, s.pos;');
  for (const [lemma, p] of rows) {
    const word = lemma.replace(/_/gu, ' ');
    if (!pos.has(word)) pos.set(word, new Set());
    pos.get(word).add(p === 's' ? 'a' : p);
  }
  const morphology = query(db, 'SELECT morph, lemma FROM morphology ORDER BY morph, lemma;')
    .map(([form, lemma]) => [form.replace(/_/gu, ' '), lemma.replace(/_/gu, ' ')]);
  return { pos, morphology };
}
