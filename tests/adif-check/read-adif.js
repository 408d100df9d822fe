#!/usr/bin/env node
// A second ADIF reader for the tests: reads a file with the adif-parser-ts
// package and prints its records as JSON, an array of records, each the
// values of the fields named on the command line (an absent field is "").
//
//   node read-adif.js FILE FIELD...     the records
//   node read-adif.js --bench FILE      records and parse time in ms, as JSON
//
// The file is read as Latin-1, so each byte is one character and the
// lengths in the tags count bytes, as the program writes them.
'use strict';

const fs = require('fs');
const { AdifParser } = require('adif-parser-ts');

function fail(text) {
  process.stderr.write(`read-adif: ${text}\n`);
  process.exit(2);
}

const args = process.argv.slice(2);
if (args[0] === '--bench') {
  if (args.length !== 2) fail('usage: read-adif.js --bench FILE');
  const text = fs.readFileSync(args[1], 'latin1');
  const started = process.hrtime.bigint();
  const parsed = AdifParser.parseAdi(text);
  const ms = Number(process.hrtime.bigint() - started) / 1e6;
  process.stdout.write(JSON.stringify({ records: (parsed.records || []).length, ms }) + '\n');
  process.exit(0);
}

if (args.length < 2) fail('usage: read-adif.js FILE FIELD...');
const [file, ...fields] = args;
let parsed;
try {
  parsed = AdifParser.parseAdi(fs.readFileSync(file, 'latin1'));
} catch (e) {
  fail(`${file}: ${e.message}`);
}
const out = [];
for (const record of parsed.records || []) {
  // Field names are matched without regard to case.
  const byName = {};
  for (const [name, value] of Object.entries(record)) byName[name.toUpperCase()] = value;
  out.push(fields.map((f) => byName[f.toUpperCase()] ?? ''));
}
process.stdout.write(JSON.stringify(out) + '\n');
