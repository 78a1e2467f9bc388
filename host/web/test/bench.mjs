// The web page's figures, printed, never asserted:
//   node bench.mjs --site DIR --bin DIR
// - the site's size, each file compressed with gzip -9;
// - a program's first screen against a blank canvas page in the same
//   browser (medians of 5);
// - spheretrace's drawing from the key to the picture on the canvas,
//   against the native program's whole run of the same scene;
// - how busy the page is while a program waits for input.
import { spawnSync } from 'node:child_process';
import fs from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { launchBrowser, scratchDir, serve } from './browser.mjs';
import { openPage, settle } from './player.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const opt = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : null; };
const site = path.resolve(opt('--site') || ''), bin = path.resolve(opt('--bin') || '');
const kRuns = 5;
const kDrawingRuns = 9;  // the figure the most moved by the machine's load
const median = (xs) => [...xs].sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const ms = (x) => `${x.toFixed(1)} ms`;
const scene = fs.readFileSync(path.join(root, 'spheretrace/scenes/sample.txt'), 'utf8').trimEnd().split('\n');
scene.pop();  // the mode and final keys: pressed by the figures themselves

function sizes() {
  let total = 0;
  console.log('== size of the site, each file gzip -9');
  for (const name of fs.readdirSync(site).sort()) {
    const file = path.join(site, name);
    const gz = spawnSync('gzip', ['-9', '-c', file]).stdout.length;
    total += gz;
    console.log(`${name.padEnd(12)} ${String(fs.statSync(file).size).padStart(8)} bytes, ${String(gz).padStart(7)} gzip`);
  }
  console.log(`whole site: ${(total / 1024).toFixed(1)} KB gzip (goal: at most 120 KB)`);
}

// The blank page: a canvas of the same size, drawn at once.
const kBlank = `<!doctype html><meta charset="utf-8"><canvas id="c" width="720" height="400"></canvas>
<script>const c = document.getElementById('c').getContext('2d'); c.fillRect(0, 0, 720, 400);
requestAnimationFrame(() => { window.shownAt = performance.now(); });</script>`;

async function firstScreen(browser, base) {
  console.log('== first screen: navigation start to the picture on the screen');
  const ctx = await browser.createBrowserContext();
  const page = await ctx.newPage();
  const blank = [], program = [];
  for (let i = 0; i < kRuns; i++) {
    await page.goto(base + 'blank.html');
    blank.push(await page.waitForFunction(() => window.shownAt).then((h) => h.jsonValue()));
    await page.goto(base + '?program=spheretrace');
    program.push(await page.waitForFunction(() => window.dospc && window.dospc.screen.shownAt).then((h) => h.jsonValue()));
  }
  await ctx.close();
  const b = median(blank), p = median(program);
  console.log(`blank canvas page ${ms(b)}, spheretrace's first screen ${ms(p)}: ${(p / b).toFixed(2)}x (goal: at most 2x)`);
}

// One native run of the same scene under the headless host, from the start
// of the process to its end.
function nativeRun(dir) {
  const t0 = process.hrtime.bigint();
  spawnSync(path.join(bin, 'spheretrace'), [], { cwd: dir, input: scene.join('\n') + '\nZx',
    env: { ...process.env, DOSPC_DISPLAY: 'headless' } });
  return Number(process.hrtime.bigint() - t0) / 1e6;
}

// One drawing on the page: from the key's event to the frame after the
// program waits again with its picture drawn. Both ends are taken in the
// page: the wait for the program begins once the page has handed it the key
// (the key's last listener), not after a round trip to this script.
async function pageRun(browser, base) {
  const { page, ctx } = await openPage(browser, base, '?program=spheretrace');
  await page.focus('#typing');
  for (const line of scene) {
    await page.keyboard.type(line);
    await page.keyboard.press('Enter');
  }
  await settle(page);
  await page.evaluate(() => {
    window.addEventListener('keydown', () => { window.keyAt = performance.now(); }, { capture: true, once: true });
    window.addEventListener('keydown', () => {
      window.pictureAt = window.dospc.settle()
        .then(() => new Promise((r) => requestAnimationFrame(r)))
        .then(() => performance.now());
    }, { once: true });
  });
  await page.keyboard.press('z');
  const time = await page.evaluate(async () => (await window.pictureAt) - window.keyAt);
  await ctx.close();
  return time;
}

// The page's runs and the native runs take turns, so that both meet the
// same load of the machine; each native run once the browser has settled
// after closing the page.
async function drawing(browser, base) {
  console.log('== spheretrace\'s drawing of the sample scene');
  const dir = scratchDir('bench');
  const pages = [], natives = [];
  for (let i = 0; i < kDrawingRuns; i++) {
    pages.push(await pageRun(browser, base));
    await new Promise((r) => setTimeout(r, 300));
    natives.push(nativeRun(dir));
  }
  fs.rmSync(dir, { recursive: true, force: true });
  const range = (xs) => `${ms(Math.min(...xs))} to ${ms(Math.max(...xs))}`;
  const page = median(pages), native = median(natives);
  console.log(`page: key to picture ${ms(page)} (${range(pages)}); native whole run (headless, dialog to exit) ` +
    `${ms(native)} (${range(natives)}): ${(page / native).toFixed(1)}x (goal: at most 5x)`);
}

// The main thread's task time over a few seconds while the program waits.
async function idle(browser, base, query, what) {
  const { page, ctx } = await openPage(browser, base, query);
  await settle(page);
  await new Promise((r) => setTimeout(r, 1000));  // past the short waits after the last change
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  const task = async () => (await cdp.send('Performance.getMetrics')).metrics.find((m) => m.name === 'TaskDuration').value;
  const t0 = await task(), w0 = Date.now();
  await new Promise((r) => setTimeout(r, 5000));
  const busy = (await task()) - t0, wall = (Date.now() - w0) / 1000;
  console.log(`${what}: busy ${(100 * busy / wall).toFixed(2)} % of ${wall.toFixed(1)} s (goal: at most 2 %)`);
  await ctx.close();
}

sizes();
const served = scratchDir('bench-site');
fs.cpSync(site, served, { recursive: true });
fs.writeFileSync(path.join(served, 'blank.html'), kBlank);
const server = await serve(served);
const browser = await launchBrowser();
try {
  await firstScreen(browser, server.url);
  await drawing(browser, server.url);
  console.log('== waiting for input');
  await idle(browser, server.url, '?program=spheretrace', 'spheretrace at its first question (text, cursor blinking)');
  await idle(browser, server.url, '?program=cursoredit', 'cursoredit waiting for the mouse (graphics)');
  await idle(browser, server.url, '?program=blinkdemo&DOSPC_ADAPTER=herc', 'blinkdemo with blinking text');
} finally {
  await browser.close();
  server.stop();
  fs.rmSync(served, { recursive: true, force: true });
}
