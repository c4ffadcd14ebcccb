// The page in headless Chromium (Debian's, driven by playwright-core):
// the same replies give the same pixels as the native program's snapshot,
// made in the same run; the keys, the buttons, the title and the links.
//
//   VORTANEX_BINARY=build/vortanex VORTANEX_SITE=build-web/site node --test tests/web/page_test.js
//
// CHROMIUM names the browser (default: chromium on PATH).
'use strict';
const assert = require('node:assert');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { test, before, after } = require('node:test');
const zlib = require('node:zlib');
const { launchChromium, serveSite } = require('./browser.js');

const SOURCE = path.resolve(__dirname, '../..');
const BINARY = process.env.VORTANEX_BINARY;
const SITE = process.env.VORTANEX_SITE;
const TIMEOUT = 60000;

// The pixels of an 8-bit palette PNG (colour type 3, no interlace) as RGB.
function paletteImage(bytes) {
  let at = 8;
  let width = 0, height = 0, palette = null;
  const data = [];
  while (at < bytes.length) {
    const length = bytes.readUInt32BE(at);
    const type = bytes.toString('latin1', at + 4, at + 8);
    const body = bytes.subarray(at + 8, at + 8 + length);
    if (type === 'IHDR') {
      width = body.readUInt32BE(0);
      height = body.readUInt32BE(4);
      assert.deepStrictEqual([body[8], body[9], body[12]], [8, 3, 0], 'an 8-bit palette picture');
    } else if (type === 'PLTE') {
      palette = body;
    } else if (type === 'IDAT') {
      data.push(body);
    }
    at += 12 + length;
  }
  const raw = zlib.inflateSync(Buffer.concat(data));
  const rows = Buffer.alloc(width * height);
  for (let y = 0; y < height; ++y) {
    const filter = raw[y * (width + 1)];
    for (let x = 0; x < width; ++x) {
      const value = raw[y * (width + 1) + 1 + x];
      const left = x > 0 ? rows[y * width + x - 1] : 0;
      const up = y > 0 ? rows[(y - 1) * width + x] : 0;
      const corner = x > 0 && y > 0 ? rows[(y - 1) * width + x - 1] : 0;
      let predicted = 0;
      if (filter === 1) predicted = left;
      else if (filter === 2) predicted = up;
      else if (filter === 3) predicted = (left + up) >> 1;
      else if (filter === 4) {
        const p = left + up - corner;
        const [pa, pb, pc] = [Math.abs(p - left), Math.abs(p - up), Math.abs(p - corner)];
        predicted = pa <= pb && pa <= pc ? left : pb <= pc ? up : corner;
      }
      rows[y * width + x] = (value + predicted) & 0xff;
    }
  }
  const rgb = Buffer.alloc(width * height * 3);
  for (let i = 0; i < width * height; ++i) palette.copy(rgb, i * 3, rows[i] * 3, rows[i] * 3 + 3);
  return { width, height, rgb };
}

// The native program on the same replies: its snapshot's bytes and its
// picture, and its standard output.
function nativeRun(replies, environment = {}) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'vortanex-page-'));
  const snapshot = path.join(folder, 'snapshot.png');
  const env = { ...process.env, ...environment };
  delete env.DISPLAY;
  delete env.WAYLAND_DISPLAY;
  if (!('NO87' in environment)) delete env.NO87;
  const run = spawnSync(BINARY, ['--display', 'headless', '--snapshot', snapshot], { input: replies, env });
  assert.strictEqual(run.status, 0, String(run.stderr));
  const bytes = fs.readFileSync(snapshot);
  fs.rmSync(folder, { recursive: true });
  return { png: bytes, picture: paletteImage(bytes), stdout: run.stdout.toString('latin1') };
}

function example(name) { return fs.readFileSync(path.join(SOURCE, 'examples', name), 'latin1'); }

let server = null;
let address = null;
let browser = null;

before(async () => {
  ({ server, address } = await serveSite(SITE));
  browser = await launchChromium();
});

after(async () => {
  if (browser) await browser.close();
  if (server) server.kill();
});

async function openPage(query = '') {
  const page = await browser.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(`${address}${query}`);
  await page.waitForFunction(() => window.vortanex && window.vortanex.frames > 0, null, { timeout: TIMEOUT });
  page.errors = errors;
  return page;
}

const screenText = (page) => page.evaluate(() => window.vortanex.screenText);
const waitForText = (page, text) =>
  page.waitForFunction((t) => window.vortanex.screenText.includes(t), text, { timeout: TIMEOUT });
const waitForTitle = (page, text) =>
  page.waitForFunction((t) => document.title.includes(t), text, { timeout: TIMEOUT });

// The canvas as RGB, and how many of its pixels differ from `picture`.
async function differingPixels(page, picture) {
  const canvas = await page.evaluate(() => {
    const c = document.getElementById('screen');
    const data = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, rgba: Array.from(data) };
  });
  assert.deepStrictEqual([canvas.width, canvas.height], [picture.width, picture.height]);
  let differing = 0;
  for (let i = 0; i < picture.width * picture.height; ++i) {
    for (let c = 0; c < 3; ++c) {
      if (canvas.rgba[i * 4 + c] !== picture.rgb[i * 3 + c]) {
        ++differing;
        break;
      }
    }
  }
  return differing;
}

async function typeReplies(page, replies) {
  for (const line of replies.split('\r\n').filter(Boolean)) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
}

test('the site is at most 200 KB gzipped, file by file', () => {
  let gzipped = 0;
  const walk = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      const file = path.join(folder, entry.name);
      if (entry.isDirectory()) walk(file);
      else gzipped += zlib.gzipSync(fs.readFileSync(file), { level: 9 }).length;
    }
  };
  walk(SITE);
  assert.ok(gzipped <= 200 * 1024, `${gzipped} bytes`);
});

test('the sun_earth dialogue typed as keys, F10 and the run hold the native snapshot\'s pixels', async () => {
  const replies = example('sun_earth.txt');
  const native = nativeRun(replies);
  const page = await openPage('?speed=max');
  await waitForText(page, 'TIME INTERVAL');
  // A slip taken back with Backspace, then every reply but the last, which
  // F10 types.
  await page.keyboard.type('9');
  await page.keyboard.press('Backspace');
  await typeReplies(page, replies.replace('QUIT,0\r\n', ''));
  await page.keyboard.press('F10');
  await waitForTitle(page, 'press a key to close');
  assert.match(await page.title(), /^vortanex: press a key to close - 3\.001 of 3 years, pass 3001$/);
  assert.strictEqual(await differingPixels(page, native.picture), 0);
  // The exact PNG, as --snapshot writes it.
  await page.click('#save');
  await page.waitForFunction(() => window.vortanex.files.length > 0, null, { timeout: TIMEOUT });
  const saved = await page.evaluate(() => Array.from(window.vortanex.files[0].bytes));
  assert.ok(Buffer.from(saved).equals(native.png), 'the saved PNG is the native snapshot');
  // The share button's link repeats the run.
  await page.click('#share');
  const link = new URL(await page.inputValue('#link'));
  assert.strictEqual(link.searchParams.get('replies'), replies);
  // A key closes the held screen; the canvas keeps it.
  await page.keyboard.press('x');
  await page.waitForFunction(() => window.vortanex.exitCode !== null, null, { timeout: TIMEOUT });
  assert.strictEqual(await page.evaluate(() => window.vortanex.exitCode), 0);
  assert.strictEqual(await differingPixels(page, native.picture), 0);
  // After the run "Save PNG" still gives the exact PNG.
  await page.click('#save');
  await page.waitForFunction(() => window.vortanex.files.length > 1, null, { timeout: TIMEOUT });
  const kept = await page.evaluate(() => Array.from(window.vortanex.files[1].bytes));
  assert.ok(Buffer.from(kept).equals(native.png), 'the PNG saved after the run is the native snapshot');
  assert.deepStrictEqual(page.errors, []);
  await page.close();
});

for (const [name, no87, query] of [['a replies link', null, '&speed=max'], ['a replies link with NO87', '1', '&speed=max&no87=1']]) {
  test(`${name} gives the native snapshot's pixels`, async () => {
    const replies = example('figure_eight.txt');
    const native = nativeRun(replies, no87 === null ? {} : { NO87: no87 });
    const page = await openPage(`?replies=${encodeURIComponent(replies)}${query}`);
    await waitForTitle(page, 'press a key to close');
    assert.strictEqual(await differingPixels(page, native.picture), 0);
    await page.close();
  });
}

test('an example picked and run gives the native snapshot\'s pixels', async () => {
  const native = nativeRun(example('equal_mass_binary.txt'));
  const page = await openPage('?speed=max');
  await page.waitForSelector('#example option[value="equal_mass_binary.txt"]', { state: 'attached' });
  await page.selectOption('#example', 'equal_mass_binary.txt');
  await page.click('#restart');
  await waitForTitle(page, 'press a key to close');
  assert.strictEqual(await differingPixels(page, native.picture), 0);
  await page.close();
});

test('the F10 button ends the star entry', async () => {
  const replies = example('sun_earth.txt');
  const native = nativeRun(replies);
  const page = await openPage(`?speed=max&replies=${encodeURIComponent(replies.replace('QUIT,0\r\n', ''))}`);
  await waitForText(page, 'ENTER STAR COORDINATES X,Y? 1,0');
  await page.waitForFunction(() => (window.vortanex.screenText.match(/COORDINATES X,Y\?/g) || []).length === 3,
    null, { timeout: TIMEOUT });
  await page.click('#f10');
  await waitForTitle(page, 'press a key to close');
  assert.strictEqual(await differingPixels(page, native.picture), 0);
  await page.close();
});

test('a link with hold=0 ends the run without holding the screen', async () => {
  const page = await openPage(`?replies=${encodeURIComponent(example('sun_earth.txt'))}&speed=max&hold=0`);
  await page.waitForFunction(() => window.vortanex.exitCode !== null, null, { timeout: TIMEOUT });
  assert.strictEqual(await page.evaluate(() => window.vortanex.exitCode), 0);
  assert.doesNotMatch(await page.title(), /press a key/);
  await page.close();
});

for (const [name, press] of [
  ['the break button', (page) => page.click('#break')],
  ['Ctrl+Break', (page) => page.keyboard.press('Control+Pause')],
  ['Ctrl+Alt+B', (page) => page.keyboard.press('Control+Alt+KeyB')],
]) {
  test(`${name} stops the run with "*Break*"`, async () => {
    // At the default pace the run takes seconds: time for the break.
    const page = await openPage(`?replies=${encodeURIComponent(example('sun_earth.txt'))}`);
    await waitForTitle(page, 'lines/s');
    await press(page);
    await waitForText(page, '*Break*');
    // The end-of-run prompt keeps the screen; its key ends the run (keys
    // in its first moments do not answer it).
    await waitForText(page, 'Hit any key to return to system');
    while (await page.evaluate(() => window.vortanex.exitCode === null)) {
      await page.keyboard.press('Enter');
      await page.waitForTimeout(100);
    }
    assert.strictEqual(await page.evaluate(() => window.vortanex.exitCode), 0);
    await page.close();
  });
}

test('on a host without the isolation headers the service worker adds them', async () => {
  const { server: plain, address: plainAddress } = await serveSite(SITE, ['--plain']);
  try {
    const context = await browser.newContext();
    const page = await context.newPage();
    await page.goto(plainAddress);
    await page.waitForFunction(() => window.crossOriginIsolated && window.vortanex.screenText.includes('TIME INTERVAL'),
      null, { timeout: TIMEOUT });
    await context.close();
  } finally {
    plain.kill();
  }
});

// The page's settings reach the program's environment (the printer's file
// is one of them, NO87 another: its pictures are the same as without).
test('the printer echo goes to a file the page offers', async () => {
  const page = await openPage('?speed=max');
  await waitForText(page, 'TIME INTERVAL');
  await page.click('#echo');
  await page.keyboard.type('0.001');
  await page.keyboard.press('Enter');
  await waitForText(page, 'LENGTH');
  await page.click('#echo-save');
  await page.waitForFunction(() => window.vortanex.files.length > 0, null, { timeout: TIMEOUT });
  const echo = await page.evaluate(() => new TextDecoder('latin1').decode(window.vortanex.files[0].bytes));
  assert.match(echo, /0\.001/);
  await page.close();
});

test('a fault\'s report stands on the screen as the native program writes it', async () => {
  const replies = example('comet_overflow.txt');
  const report = nativeRun(replies).stdout.split('\r\n').find((line) => line.startsWith('Overflow'));
  assert.ok(report, 'the native report');
  const page = await openPage(`?replies=${encodeURIComponent(replies)}&speed=max`);
  await waitForText(page, report);
  await page.close();
});

test('the pace keys and buttons change the title\'s pace', async () => {
  // The fifteen stars for a long run, so that it is still going when the
  // pace is lifted: at no speed limit its own five years pass in a moment.
  const replies = example('fifteen_stars.txt').replace(/^0\.002\r\n5\r\n/, '0.002\r\n100000\r\n');
  assert.notStrictEqual(replies, example('fifteen_stars.txt'));
  const page = await openPage(`?replies=${encodeURIComponent(replies)}`);
  await waitForTitle(page, ' - 60000 lines/s');
  await page.keyboard.press('Control+Alt+KeyF');
  await waitForTitle(page, ' - 120000 lines/s');
  await page.keyboard.press('Control+Alt+KeyZ');
  await page.keyboard.press('Control+Alt+KeyZ');
  await waitForTitle(page, ' - 30000 lines/s');
  await page.keyboard.press('Control+Alt+KeyX');
  await waitForTitle(page, ' - no speed limit');
  await page.click('#unlimited');
  await waitForTitle(page, ' - 30000 lines/s');
  await page.click('#faster');
  await waitForTitle(page, ' - 60000 lines/s');
  await page.click('#slower');
  await waitForTitle(page, ' - 30000 lines/s');
  await page.close();
});
