// Debian's chromium under playwright-core, for the page's tests and
// figures: found on PATH (or $CHROMIUM), started with nothing of the
// browser's own that calls out (this machine's network is closed).
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { chromium } = require('playwright-core');

function findChromium() {
  if (process.env.CHROMIUM) return process.env.CHROMIUM;
  for (const folder of (process.env.PATH || '').split(':')) {
    const candidate = path.join(folder, 'chromium');
    if (fs.existsSync(candidate)) return candidate;
  }
  throw new Error('no chromium on PATH (set CHROMIUM)');
}

function launchChromium() {
  return chromium.launch({
    executablePath: findChromium(),
    args: ['--disable-gpu', '--disable-quic', '--no-first-run', '--disable-background-networking',
      '--disable-component-update', '--disable-sync'],
  });
}

// Starts web/serve.js on a free port (`extra`: its further arguments);
// resolves to the server and the address it prints.
async function serveSite(site, extra = []) {
  const { spawn } = require('node:child_process');
  const server = spawn(process.execPath, [path.resolve(__dirname, '../../web/serve.js'), site, '0', ...extra],
    { stdio: ['ignore', 'pipe', 'inherit'] });
  const address = await new Promise((resolve, reject) => {
    server.stdout.once('data', (chunk) => resolve(String(chunk).trim()));
    server.once('exit', (code) => reject(new Error(`the server ended (${code})`)));
  });
  return { server, address };
}

module.exports = { launchChromium, serveSite };
