#!/usr/bin/env node
// Builds editor-deltas.json: documents made by the editor's own delta library, each with the text the model must
// write back after reading it and the lines the library itself sees in it.
//
// Run from anywhere: node tests/data/delta/make-editor-deltas.js  (needs `npm ci` in tools/npm)
'use strict';

const fs = require('fs');
const path = require('path');
const Delta = require(path.join(__dirname, '../../../tools/npm/node_modules/quill-delta')).default;

// A small opaque PNG (2 by 1 pixels) as the editor stores pasted pictures.
const png = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAABCAYAAAD0In+KAAAAEUlEQVR4nGP8z8Dwn4GBgQEAEQQB/2vq8v8AAAAASUVORK5CYII=';

// The attributes the model knows, in the order it writes them.
const known = ['bold', 'italic', 'underline', 'strike', 'list', 'blockquote', 'indent', 'align', 'header', 'link', 'size'];

// What the model keeps of a document: known attributes in their order, only "image" of an embed, no nulls.
function kept(doc) {
  if (!Array.isArray(doc.ops)) return {};
  return {
    ops: doc.ops.map((op) => {
      const out = {};
      if ('insert' in op) {
        if (typeof op.insert === 'string') out.insert = op.insert;
        else if (op.insert && typeof op.insert.image === 'string') out.insert = { image: op.insert.image };
        else out.insert = null;
      }
      if (op.attributes != null) {
        out.attributes = {};
        for (const k of known) if (op.attributes[k] != null) out.attributes[k] = op.attributes[k];
      }
      return out;
    }),
  };
}

// The lines as the library splits them: the line's text (an embed counts as U+FFFC) and its block attributes.
function lines(doc) {
  const result = [];
  new Delta(doc.ops).eachLine((line, attributes) => {
    const text = line.ops.map((op) => (typeof op.insert === 'string' ? op.insert : '\uFFFC')).join('');
    result.push({ text, attributes: JSON.stringify(attributes || {}) });
  });
  return result;
}

const cases = [];
function add(name, delta) {
  const input = JSON.stringify(delta);
  const expected = JSON.stringify(kept(JSON.parse(input)));
  const row = { name, input, expected };
  if (input === expected) row.lines = lines(JSON.parse(input));
  cases.push(row);
}

// Documents as the editor holds them.
add('empty document', new Delta().insert('\n'));
add('one paragraph', new Delta().insert('It was a dark and stormy night.\n'));
add('paragraphs in one op', new Delta().insert('First line.\nSecond line.\n\nAfter a blank line.\n'));
add('bold and italic runs', new Delta()
  .insert('She said ').insert('never', { bold: true }).insert(' and ')
  .insert('meant it', { bold: true, italic: true }).insert('.\n'));
add('all inline formats', new Delta()
  .insert('u', { underline: true }).insert('s', { strike: true })
  .insert('all', { bold: true, italic: true, underline: true, strike: true }).insert('\n'));
add('false boolean kept', new Delta().insert('Hello', { bold: true, italic: false }).insert('\n', { header: 1 }));
add('headings', new Delta()
  .insert('Part One').insert('\n', { header: 1 }).insert('Chapter 1').insert('\n', { header: 2 })
  .insert('Small').insert('\n', { header: 6 }).insert('Body.\n'));
add('lists with indent', new Delta()
  .insert('one').insert('\n', { list: 'ordered' }).insert('one a').insert('\n', { list: 'ordered', indent: 1 })
  .insert('one a i').insert('\n', { list: 'ordered', indent: 2 }).insert('dot').insert('\n', { list: 'bullet' })
  .insert('done').insert('\n', { list: 'checked' }));
add('alignment and quotation', new Delta()
  .insert('Centred').insert('\n', { align: 'center' }).insert('Right').insert('\n', { align: 'right' })
  .insert('Justified text.').insert('\n', { align: 'justify' })
  .insert('A quoted line.').insert('\n', { blockquote: true }));
add('block attributes on a run of newlines', new Delta().insert('Title\n\n', { align: 'center' }).insert('x\n'));
add('link', new Delta()
  .insert('See ').insert('the site', { link: 'https://example.org/a?b=1&c=2' }).insert('.\n'));
add('image embed with size', new Delta()
  .insert('Before\n').insert({ image: png }, { size: 'large' }).insert('\n').insert('After\n'));
add('image embed without size', new Delta().insert({ image: png }).insert('\n'));
add('image reference', new Delta().insert({ image: 'inline:3f2a9c' }, { size: 'small' }).insert('\n'));
add('typographic text', new Delta()
  .insert('\u201CCaf\u00E9 cr\u00E8me,\u201D she said \u2014 \u2018na\u00EFve\u2019 \u2026 2 < 3 & 4 > 1 + it\'s\n'));
add('scripts and emoji', new Delta()
  .insert('\u0416\u0438\u0437\u043D\u044C \u00B7 \u6771\u4EAC \u00B7 \u05E9\u05DC\u05D5\u05DD \u00B7 \uD83D\uDE00 \uD83C\uDDF3\uD83C\uDDF4\n'));
add('characters JSON escapes', new Delta()
  .insert('Quote " backslash \\ slash / tab\there\rreturn\n'));
add('no-break and zero-width spaces', new Delta().insert('M.\u00A0Dupont\u202F: co\u00ADop\u200Beration\n'));
add('control characters', new Delta().insert('bell\u0007 unit\u001F del\u007F\n'));
add('text without final newline', new Delta().insert('unfinished'));
add('no ops', { ops: [] });

// Documents after the editor applied changes to them.
const base = new Delta().insert('The cat sat on the mat.\n');
add('composed: format a word', base.compose(new Delta().retain(4).retain(3, { bold: true })));
add('composed: turn into heading', base.compose(new Delta().retain(23).retain(1, { header: 2 })));
add('composed: insert and delete', base.compose(new Delta().retain(4).delete(3).insert('dog', { italic: true })));
add('composed: remove format', new Delta().insert('bold', { bold: true }).insert('\n')
  .compose(new Delta().retain(4, { bold: null })));
add('composed: insert picture', base.compose(new Delta().retain(24).insert({ image: png }).insert('\n')));
add('concatenated and sliced', base.concat(new Delta().insert('Then it left.', { italic: true }).insert('\n'))
  .slice(4));

// What the model drops or reorders.
add('unknown attributes dropped', new Delta()
  .insert('red', { bold: true, color: '#e60000', background: '#ffff00', font: 'serif' })
  .insert('x', { script: 'super' }).insert('\n', { 'code-block': true }));
add('attribute order normalised', new Delta().insert('both', { italic: true, bold: true }).insert('\n',
  { indent: 1, list: 'bullet', align: 'right' }));
add('unknown embeds become empty inserts', new Delta()
  .insert({ video: 'https://example.org/v' }).insert({ formula: 'e=mc^2' }).insert('\n'));
add('embed keys beside image dropped', new Delta().insert({ image: png, alt: 'a cat' }).insert('\n'));

const out = path.join(__dirname, 'editor-deltas.json');
fs.writeFileSync(out, JSON.stringify(cases, null, 1) + '\n');
console.log(`${cases.length} documents written to ${path.relative(process.cwd(), out)}`);
