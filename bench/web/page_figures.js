// The page's figures: the site's size, the time from loading the page to
// the first prompt, the fifteen-star run in Chromium, in node and natively
// on the same arithmetic, and the browser's CPU for an idle held page and
// for a run at the default pace.
//
//   VORTANEX_BINARY=build/vortanex VORTANEX_WEB=build-web \
//     taskset -c 2,3 node bench/web/page_figures.js [LAUNCHES]
//
// Needs playwright-core (npm ci in tests/web) and chromium on PATH.
'use strict';
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const zlib = require('node:zlib');
const { launchChromium, serveSite } = require('../../tests/web/browser.js');

const SOURCE = path.resolve(__dirname, '../..');
const BINARY = process.env.VORTANEX_BINARY || path.join(SOURCE, 'build/vortanex');
const WEB = process.env.VORTANEX_WEB || path.join(SOURCE, 'build-web');
const LAUNCHES = Number(process.argv[2] || 3);
// The fifteen-star example run for 100 years instead of 5 (50,016 passes),
// so that starting the program is a small part of the time.
const FIFTEEN = fs.readFileSync(path.join(SOURCE, 'examples/fifteen_stars.txt'), 'latin1')
  .replace(/^([^\r]*\r\n)5\r\n/, (_, first) => `${first}100\r\n`);
const PASSES = 50016;

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}

function siteSize() {
  let raw = 0, gzipped = 0;
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) { walk(file); continue; }
      const bytes = fs.readFileSync(file);
      raw += bytes.length;
      gzipped += zlib.gzipSync(bytes, { level: 9 }).length;
    }
  };
  walk(path.join(WEB, 'site'));
  return { raw, gzipped };
}

function timed(command, args, environment) {
  const start = process.hrtime.bigint();
  const run = spawnSync(command, args, { input: FIFTEEN, env: { ...process.env, ...environment } });
  if (run.status !== 0) throw new Error(`${command} failed: ${run.stderr}`);
  return Number(process.hrtime.bigint() - start) / 1e6;
}

// CPU seconds of a process and all its descendants, from /proc.
function cpuSeconds(root) {
  const children = new Map();
  for (const name of fs.readdirSync('/proc')) {
    if (!/^\d+$/.test(name)) continue;
    try {
      const stat = fs.readFileSync(`/proc/${name}/stat`, 'latin1');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const parent = Number(fields[1]);
      if (!children.has(parent)) children.set(parent, []);
      children.get(parent).push({ pid: Number(name), ticks: Number(fields[11]) + Number(fields[12]) });
    } catch { /* gone */ }
  }
  let ticks = 0;
  const visit = (pid) => {
    for (const child of children.get(pid) || []) {
      ticks += child.ticks;
      visit(child.pid);
    }
  };
  visit(root);
  return ticks / 100;  // USER_HZ
}

async function main() {
  const size = siteSize();
  console.log(`site: ${size.raw} bytes, ${size.gzipped} bytes gzipped (-9, file by file)`);

  const { server, address } = await serveSite(path.join(WEB, 'site'));
  const browser = await launchChromium();

  const firstPrompt = [];
  const runs = { chromium: [], chromiumNo87: [] };
  for (let i = 0; i < LAUNCHES; ++i) {
    const page = await browser.newPage();
    await page.goto(address);
    await page.waitForFunction(() => window.vortanex.screenText.includes('TIME INTERVAL'));
    firstPrompt.push(await page.evaluate(() => window.vortanex.loadToFirstFrame));
    await page.close();
    // From the first prompt (the program started) to the held screen.
    for (const [key, no87] of [['chromium', ''], ['chromiumNo87', '&no87=1']]) {
      const run = await browser.newPage();
      await run.goto(`${address}?speed=max&replies=${encodeURIComponent(FIFTEEN)}${no87}`);
      await run.waitForFunction(() => document.title.includes('press a key to close'), null, { timeout: 300000, polling: 5 });
      runs[key].push(await run.evaluate(() => performance.now() - window.vortanex.loadToFirstFrame));
      await run.close();
    }
  }
  console.log(`load to the first prompt: median ${median(firstPrompt).toFixed(0)} ms of ${LAUNCHES}`);

  const node = path.join(WEB, 'node/vortanex');
  const headless = ['--display', 'headless'];
  // Less the time to start and end the program (--version), for node and
  // native alike.
  const startup = (command) => median(Array.from({ length: LAUNCHES }, () => timed(command, ['--version'], {})));
  const nativeStart = startup(BINARY);
  const nodeStart = startup(node);
  console.log(`starting and ending (--version): native ${nativeStart.toFixed(0)} ms, node ${nodeStart.toFixed(0)} ms`);
  const figures = {
    native: median(Array.from({ length: LAUNCHES }, () => timed(BINARY, headless, {}))) - nativeStart,
    nativeNo87: median(Array.from({ length: LAUNCHES }, () => timed(BINARY, headless, { NO87: '1' }))) - nativeStart,
    node: median(Array.from({ length: LAUNCHES }, () => timed(node, headless, {}))) - nodeStart,
    nodeNo87: median(Array.from({ length: LAUNCHES }, () => timed(node, headless, { NO87: '1' }))) - nodeStart,
    chromium: median(runs.chromium),
    chromiumNo87: median(runs.chromiumNo87),
  };
  const perStep = (ms) => `${(ms / PASSES * 1000).toFixed(1)} us a pass`;
  console.log('fifteen stars for 100 years (50,016 passes), --speed max, median wall time of the run:');
  console.log(`  x87-exact software (wasm) vs the x87 unit (native): native ${figures.native.toFixed(0)} ms (${perStep(figures.native)}), ` +
    `node ${figures.node.toFixed(0)} ms (${(figures.node / figures.native).toFixed(2)}x), ` +
    `chromium ${figures.chromium.toFixed(0)} ms (${(figures.chromium / figures.native).toFixed(2)}x, ${perStep(figures.chromium)})`);
  console.log(`  NO87 software on all three: native ${figures.nativeNo87.toFixed(0)} ms (${perStep(figures.nativeNo87)}), ` +
    `node ${figures.nodeNo87.toFixed(0)} ms (${(figures.nodeNo87 / figures.nativeNo87).toFixed(2)}x), ` +
    `chromium ${figures.chromiumNo87.toFixed(0)} ms (${(figures.chromiumNo87 / figures.nativeNo87).toFixed(2)}x)`);
  console.log('  (chromium: from the first prompt to the held screen; node and native: the process less --version\'s)');

  // CPU of the browser's processes (all of this script's descendants: the
  // browser's, and the idle server's): a held page, and a run at the
  // default pace.
  const pid = process.pid;
  {
    const held = await browser.newPage();
    await held.goto(`${address}?speed=max&replies=${encodeURIComponent(fs.readFileSync(path.join(SOURCE, 'examples/sun_earth.txt'), 'latin1'))}`);
    await held.waitForFunction(() => document.title.includes('press a key to close'));
    await new Promise((r) => setTimeout(r, 1000));
    let before = cpuSeconds(pid);
    await new Promise((r) => setTimeout(r, 10000));
    console.log(`CPU of an idle held page: ${((cpuSeconds(pid) - before) / 10 * 100).toFixed(1)}% of one core (10 s)`);
    await held.close();
    const paced = await browser.newPage();
    await paced.goto(`${address}?replies=${encodeURIComponent(FIFTEEN)}`);
    await paced.waitForFunction(() => document.title.includes('lines/s'));
    before = cpuSeconds(pid);
    await new Promise((r) => setTimeout(r, 10000));
    console.log(`CPU of a run at the default pace (fifteen stars, 60000 lines/s): ${((cpuSeconds(pid) - before) / 10 * 100).toFixed(1)}% of one core (10 s)`);
    await paced.close();
  }
  await browser.close();
  server.kill();
}

main().catch((error) => { console.error(error); process.exit(1); });
