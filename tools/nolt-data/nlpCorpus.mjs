// Reads the documents of npm nlp-corpus: each document is a list of lines, one sentence or so each, of mixed text
// (news, chat, lyrics, prose); the edited-prose filter keeps what reads as edited.
import fs from 'node:fs';
import path from 'node:path';

import { describeExtraCorpus } from './manifest.mjs';

export function readNlpCorpus(dir) {
  const names = fs.readdirSync(dir).filter((n) => /^doc-\d+\.json$/u.test(n))
    .sort((a, b) => Number(a.match(/\d+/u)[0]) - Number(b.match(/\d+/u)[0]));
  if (names.length === 0) throw new Error(`No nlp-corpus documents in ${dir}`);
  const files = names.map((name) => ({ name, bytes: fs.readFileSync(path.join(dir, name)) }));
  const documents = files.map(({ name, bytes }) => ({
    file: `nlp-corpus/${name}`,
    sentences: JSON.parse(bytes.toString('utf8')).filter((line) => typeof line === 'string'),
  }));
  return { name: 'nlp-corpus', documents, input: describeExtraCorpus(dir) };
}
