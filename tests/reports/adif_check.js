// Reads an ADIF file with an independent parser and prints what it found as JSON.
const { AdifParser } = require('adif-parser-ts');
const fs = require('fs');
const parsed = AdifParser.parseAdi(fs.readFileSync(process.argv[2], 'utf8'));
process.stdout.write(JSON.stringify(parsed));
