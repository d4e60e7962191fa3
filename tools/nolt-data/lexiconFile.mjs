// Writes the checker's lexicon file: a small header, then front-coded entries with their flag and frequency bytes.

export const MAGIC = 'FCLX';
export const FORMAT_VERSION = 1;
export const HEADER_SIZE = 10;
export const MAX_WORD_BYTES = 255;

export const NEVER_SUGGEST = 0x20;
export const RARE = 0x40;
export const ADDED = 0x80;

// Ordinal order over UTF-16 code units, which is how JavaScript compares strings.
export function compareOrdinal(a, b) {
  return a < b ? -1 : a > b ? 1 : 0;
}

// FNV-1a, 32 bits, over every byte.
export function fnv1a32(bytes) {
  let hash = 0x811c9dc5;
  for (const byte of bytes) {
    hash ^= byte;
    hash = Math.imul(hash, 16777619) >>> 0;
  }
  return hash >>> 0;
}

// entries: [{ word, flags, frequency }] in any order; dialectCount goes into the header's spare byte.
export function encodeLexicon(entries, dialectCount) {
  const sorted = [...entries].sort((a, b) => compareOrdinal(a.word, b.word));
  const encoder = new TextEncoder();
  const chunks = [];
  let size = HEADER_SIZE;
  let previous = new Uint8Array(0);
  for (let i = 0; i < sorted.length; i++) {
    const { word, flags, frequency } = sorted[i];
    if (i > 0 && sorted[i - 1].word === word) throw new Error(`Duplicate lexicon word ${word}`);
    if (!Number.isInteger(flags) || flags < 0 || flags > 255) throw new Error(`Bad flags for ${word}`);
    if (!Number.isInteger(frequency) || frequency < 0 || frequency > 255) {
      throw new Error(`Bad frequency for ${word}`);
    }
    const bytes = encoder.encode(word);
    if (bytes.length === 0 || bytes.length > MAX_WORD_BYTES) throw new Error(`Word of bad length: ${word}`);
    let keep = 0;
    while (keep < previous.length && keep < bytes.length && previous[keep] === bytes[keep]) keep++;
    const fresh = bytes.subarray(keep);
    const chunk = new Uint8Array(2 + fresh.length + 2);
    chunk[0] = keep;
    chunk[1] = fresh.length;
    chunk.set(fresh, 2);
    chunk[2 + fresh.length] = flags;
    chunk[3 + fresh.length] = frequency;
    chunks.push(chunk);
    size += chunk.length;
    previous = bytes;
  }

  const out = new Uint8Array(size);
  out.set(encoder.encode(MAGIC), 0);
  out[4] = FORMAT_VERSION;
  out[5] = dialectCount;
  new DataView(out.buffer).setInt32(6, sorted.length, true);
  let offset = HEADER_SIZE;
  for (const chunk of chunks) {
    out.set(chunk, offset);
    offset += chunk.length;
  }
  return out;
}

// The inverse, used to prove every written file reads back as the entries it was made from.
export function decodeLexicon(bytes) {
  const text = new TextDecoder('utf-8', { fatal: true });
  if (bytes.length < HEADER_SIZE || text.decode(bytes.subarray(0, 4)) !== MAGIC) {
    throw new Error('Not a lexicon file.');
  }
  if (bytes[4] !== FORMAT_VERSION) throw new Error(`Unsupported lexicon format ${bytes[4]}`);
  const count = new DataView(bytes.buffer, bytes.byteOffset).getInt32(6, true);
  const buffer = new Uint8Array(MAX_WORD_BYTES);
  const entries = [];
  let offset = HEADER_SIZE;
  for (let i = 0; i < count; i++) {
    if (offset + 2 > bytes.length) throw new Error('Lexicon entry runs past the end');
    const keep = bytes[offset];
    const n = bytes[offset + 1];
    if (keep + n > MAX_WORD_BYTES || offset + 4 + n > bytes.length) throw new Error('Lexicon entry out of range');
    buffer.set(bytes.subarray(offset + 2, offset + 2 + n), keep);
    entries.push({
      word: text.decode(buffer.subarray(0, keep + n)),
      flags: bytes[offset + 2 + n],
      frequency: bytes[offset + 3 + n],
    });
    offset += 4 + n;
  }
  if (offset !== bytes.length) throw new Error('Trailing bytes after the last lexicon entry');
  return entries;
}
