// Turns subtitle word counts into the one-byte frequency classes the lexicon stores.

// Returns { counts: Map(lower-case word -> count), total, top: { word, count } } from the package's
// [{ word, count }] array. The list keeps each word in its commonest case (I, What); the checker asks by
// any case, so counts are kept by lower-case form.
export function readCounts(entries) {
  const counts = new Map();
  let total = 0;
  let top = { word: '', count: 0 };
  for (const { word, count } of entries) {
    if (typeof word !== 'string' || !Number.isInteger(count) || count <= 0) {
      throw new Error(`Bad frequency entry: ${JSON.stringify({ word, count })}`);
    }
    const key = word.toLowerCase();
    counts.set(key, (counts.get(key) ?? 0) + count);
    total += count;
    if (count > top.count) top = { word, count };
  }
  return { counts, total, top };
}

// Subtitles split contractions and compounds at the apostrophe or hyphen (don't is counted as don and t),
// so a word written with one is estimated by its rarest part; every part must have been seen.
export function countOf(word, counts) {
  const lower = word.toLowerCase();
  const direct = counts.get(lower);
  if (direct !== undefined) return direct;
  const parts = lower.split(/['-]/u).filter((part) => part !== '');
  if (parts.length < 2) return 0;
  let least = Infinity;
  for (const part of parts) {
    const count = counts.get(part);
    if (count === undefined) return 0;
    least = Math.min(least, count);
  }
  return least;
}

// The class is proportional to the Zipf value (log10 of occurrences per billion words), scaled so the
// commonest word of the list lands on TOP_CLASS: ten times more frequent is about 33 classes higher, so
// one edit (60 points in the suggester's score) weighs as much as a factor of about 65 in frequency.
// A word seen once still gets a class well above the 30 the suggester assumes for unseen words; 0 means
// "never seen".
export const TOP_CLASS = 249;

export function makeClassifier({ total, top }) {
  const zipf = (count) => Math.log10((count * 1e9) / total);
  const scale = TOP_CLASS / zipf(top.count);
  return {
    scale,
    classOf(count) {
      if (count <= 0) return 0;
      return Math.min(255, Math.max(1, Math.round(scale * zipf(count))));
    },
  };
}
