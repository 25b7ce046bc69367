// Builds the page's code and style into assets/ with esbuild; --check
// builds into memory and fails when assets/ is not what the sources give
// (the build output is committed, so that the demo needs no npm).
import * as esbuild from 'esbuild';
import { readFileSync } from 'node:fs';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const check = process.argv.includes('--check');
const common = { absWorkingDir: here, bundle: true, minify: false, legalComments: 'eof', charset: 'utf8', write: !check, logLevel: 'warning' };
const builds = [
  { ...common, entryPoints: [join(here, 'web/main.js')], outfile: join(here, 'assets/app.js'), format: 'iife', target: 'es2020' },
  { ...common, entryPoints: [join(here, 'web/style.css')], outfile: join(here, 'assets/app.css') },
];
let stale = [];
for (const options of builds) {
  const result = await esbuild.build(options);
  if (check) {
    const built = result.outputFiles[0].text;
    let committed = '';
    try { committed = readFileSync(options.outfile, 'utf8'); } catch { /* missing */ }
    if (built !== committed) stale.push(options.outfile);
  }
}
if (stale.length) {
  console.error(`not what the sources build: ${stale.join(', ')} (run npm run build in console/)`);
  process.exit(1);
}
