// Reads the example sentences of WordNet's glosses ("a gloss; "an example"") from the lexical database that
// tools/wordnet-db builds, one document per part of speech. The lexicographers wrote most examples without a closing
// stop and many in lower case ("he walked home"); one of four words or more is read as a sentence, given its capital
// and full stop, so that the edited-prose filter judges it by its words. Shorter ones are mostly phrases ("a good
// cook") and stay as written, which the filter drops.
import { createHash } from 'node:crypto';

import { query } from './wordnet.mjs';

function asSentence(example) {
  if (example.split(' ').length < 4) return example;
  return `${example[0].toUpperCase()}${example.slice(1)}${/[.!?]$/u.test(example) ? '' : '.'}`;
}

export function readWordNetExamples(db) {
  const documents = [];
  const hash = createHash('sha256');
  for (const pos of ['a', 'n', 'r', 's', 'v']) {
    const sentences = [];
    const rows = query(db, `SELECT definition FROM synsets WHERE pos = '${pos}' ORDER BY synsetid;`);
    for (const [gloss] of rows) {
      for (const m of (gloss ?? '').matchAll(/"([^"]+)"/gu)) sentences.push(asSentence(m[1].trim()));
    }
    hash.update(sentences.join('\n'));
    documents.push({ file: `wordnet/${pos}`, sentences });
  }
  return { name: 'wordnet-examples', documents,
    input: { package: 'WordNet example sentences', from: 'build/wordnet.31.min.sqlite',
      files: { examples: hash.digest('hex') } } };
}
