#!/usr/bin/env node
// Lints the held-out fiction that nolt-quality --grammar measures with harper.js and prints its findings per rule, so
// the two checkers' false alarms on the same untouched text can be read side by side.
//
// Usage: node harper-report.mjs PARAGRAPHS WORDS NODE_MODULES
//   PARAGRAPHS: UTF-8 text, one paragraph per line, as nolt-quality checks them
//   WORDS: nolt-quality's word count of that text, so both reports share one denominator
//   NODE_MODULES: the folder holding harper.js
import fs from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

async function main() {
  const [file, wordsText, modules] = process.argv.slice(2);
  const words = Number(wordsText);
  if (!file || !modules || !(words > 0)) throw new Error('usage: harper-report.mjs PARAGRAPHS WORDS NODE_MODULES');
  const packageDir = path.join(modules, 'harper.js');
  const { version } = JSON.parse(fs.readFileSync(path.join(packageDir, 'package.json'), 'utf8'));
  const harper = await import(pathToFileURL(path.join(packageDir, 'dist', 'index.js')).href);
  const { binaryInlined } = await import(pathToFileURL(path.join(packageDir, 'dist', 'binaryInlined.js')).href);
  const linter = new harper.LocalLinter({ binary: binaryInlined, dialect: harper.Dialect.American });

  const paragraphs = fs.readFileSync(file, 'utf8').split('\n').filter((p) => p.length > 0);
  // Rule name -> { count, kind, example }; spelling is kept apart, since the grammar figures leave it out.
  const byRule = new Map();
  for (const paragraph of paragraphs) {
    const organized = await linter.organizedLints(paragraph, { language: 'plaintext' });
    for (const [rule, lints] of Object.entries(organized)) {
      for (const lint of lints) {
        const entry = byRule.get(rule) ?? { count: 0, kind: lint.lint_kind(), example: '' };
        if (entry.count === 0) entry.example = `"${lint.get_problem_text()}": ${lint.message()}`;
        entry.count += 1;
        byRule.set(rule, entry);
        lint.free();
      }
    }
  }

  const per1000 = (n) => (1000 * n / words).toFixed(3);
  const rules = [...byRule.entries()].sort(([a], [b]) => (a < b ? -1 : a > b ? 1 : 0));
  const grammar = rules.filter(([, e]) => e.kind !== 'Spelling');
  const spelling = rules.filter(([, e]) => e.kind === 'Spelling').reduce((n, [, e]) => n + e.count, 0);
  const total = grammar.reduce((n, [, e]) => n + e.count, 0);
  const out = [`harper.js ${version} on the same text: ${total} findings besides spelling, ${per1000(total)} per ` +
    `1,000 words (${spelling} spelling findings apart)`];
  for (const [rule, e] of grammar) {
    out.push(`  ${rule.padEnd(32)} ${String(e.count).padStart(5)}  ${per1000(e.count)} per 1,000  ${e.kind}  e.g. ` +
      e.example.replace(/\s+/gu, ' '));
  }
  process.stdout.write(`${out.join('\n')}\n`);
}

main().catch((error) => {
  process.stderr.write(`harper-report: ${error.message}\n`);
  process.exit(1);
});
