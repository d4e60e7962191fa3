// Finds the words a Hunspell dictionary marks as never to be suggested, with the suffixed forms its affix
// rules derive from them.

const strictUtf8 = new TextDecoder('utf-8', { fatal: true });

// Parses the SFX blocks and the NOSUGGEST flag of an .aff file that uses one-character flags.
export function readAffixes(affText) {
  let noSuggest = null;
  const suffixes = new Map();
  const lines = affText.split('\n');
  for (let i = 0; i < lines.length; i++) {
    const fields = lines[i].trim().split(/\s+/u);
    if (fields[0] === 'FLAG') throw new Error(`Unsupported affix flag type ${fields[1]}`);
    if (fields[0] === 'NOSUGGEST') noSuggest = fields[1];
    if (fields[0] !== 'SFX' || fields.length !== 4) continue;
    const [, flag, , countText] = fields;
    const rules = [];
    for (let k = 0; k < Number(countText); k++) {
      const rule = lines[++i].trim().split(/\s+/u);
      if (rule[0] !== 'SFX' || rule[1] !== flag || rule.length < 5) {
        throw new Error(`Malformed suffix rule for flag ${flag}: ${lines[i]}`);
      }
      const strip = rule[2] === '0' ? '' : rule[2];
      const add = rule[3] === '0' ? '' : rule[3].split('/')[0];
      const condition = new RegExp(`${rule[4] === '.' ? '' : rule[4]}$`, 'u');
      rules.push({ strip, add, condition });
    }
    suffixes.set(flag, rules);
  }
  if (noSuggest === null) throw new Error('The affix file declares no NOSUGGEST flag');
  return { noSuggest, suffixes };
}

// Returns the sorted list of every form (stem and suffixed forms) of each NOSUGGEST entry.
export function noSuggestForms(affBytes, dicBytes) {
  const { noSuggest, suffixes } = readAffixes(strictUtf8.decode(affBytes));
  const forms = new Set();
  const lines = strictUtf8.decode(dicBytes).split('\n');
  for (const line of lines.slice(1)) {
    const entry = line.trim();
    const slash = entry.indexOf('/');
    if (slash <= 0) continue;
    const stem = entry.slice(0, slash);
    const flags = [...entry.slice(slash + 1).split(/\s/u)[0]];
    if (!flags.includes(noSuggest)) continue;
    forms.add(stem);
    for (const flag of flags) {
      for (const { strip, add, condition } of suffixes.get(flag) ?? []) {
        if (condition.test(stem) && stem.endsWith(strip)) {
          forms.add(stem.slice(0, stem.length - strip.length) + add);
        }
      }
    }
  }
  return [...forms].sort();
}
