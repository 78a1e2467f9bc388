// The web page's tests. Each program case runs a program natively under the
// headless host with an input script, then on the page in headless
// Chromium with the same input as a person's keys, text, mouse or touch,
// and compares: the screen at every snap line pixel for pixel (the page's
// screen picture in full, the canvas itself but for the blinking cells, the
// cursor and the mouse pointer), the end's exit code, and every file the
// program wrote byte for byte with the page's download links.
//
//   node run.mjs --site DIR --bin DIR [NAME...]   (names: cases to run)
//
// The cases run side by side, each in a browser context of its own
// (DOSPC_WEB_TEST_JOBS at a time, 3 unless set): most of a case's time is
// waiting for the page.
import fs from 'node:fs';
import path from 'node:path';
import { spawnSync } from 'node:child_process';
import { fileURLToPath } from 'node:url';
import { launchBrowser, runNative, scratchDir, serve } from './browser.mjs';
import { decodePng } from './png.mjs';
import {
  canvasPicture, downloads, ended, openPage, pageText, parseScript, play, screenPicture, settle,
} from './player.mjs';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const opt = (name) => { const i = process.argv.indexOf(name); return i > 0 ? process.argv[i + 1] : null; };
const site = path.resolve(opt('--site') || ''), bin = path.resolve(opt('--bin') || '');
const only = process.argv.slice(2).filter((a, i, all) => !a.startsWith('--') && !['--site', '--bin'].includes(all[i - 1]));
const read = (p) => fs.readFileSync(path.join(root, p), 'utf8');

// spheretrace's dialog answered line by line.
const answers = (lines) => lines.map((l) => `type ${l}\\r`).join('\n') + '\n';

// spheretrace's scene file answers the dialog; its last line is the mode
// key and the final key, with the drawing snapped in between.
function sceneScript(file, mode) {
  const lines = read(file).trimEnd().split('\n');
  lines.pop();
  return answers(lines) + `type ${mode}\nsnap picture\ntype x\n`;
}

const CASES = [
  { name: 'spheretrace-drawing', program: 'spheretrace', script: sceneScript('spheretrace/scenes/sample.txt', 'Z') },
  { name: 'spheretrace-cga-sketch', program: 'spheretrace', settings: { DOSPC_ADAPTER: 'cga' },
    script: sceneScript('spheretrace/scenes/sample.txt', 'S') },
  // A scene whose drawing stops with run-time error 200 in mid-picture: the
  // end comes from deep inside the drawing's arithmetic.
  { name: 'spheretrace-runtime-error', program: 'spheretrace',
    script: answers(['0 0 1', '1', '-3 2 6', '0 -6 1', '0 1 0', '30 23.5', '0']) + 'type Z\n' },
  // Every click is a press and a release sent at once: none may be lost.
  { name: 'cursoredit-mouse', program: 'cursoredit', script: read('cursoredit/scripts/arrow.txt') },
  { name: 'cursoredit-touch', program: 'cursoredit', touch: true, viaInput: true, script: read('host/web/test/scripts/cursoredit-touch.txt') },
  { name: 'prndemo', program: 'prndemo', script: '', printout: 'lpt1.prn' },
  { name: 'landup-keys', program: 'landup', settings: { DOSPC_DISKS: '2' },
    script: 'type \\r\nsnap one\ntype ab1\\e\nkey F1\nkey F5\nkey Tab\nkey Up\nkey Ctrl-Break\nsnap junk\ntype \\r\\r\n' },
  { name: 'blinkdemo-herc-amber-text-input', program: 'blinkdemo', viaInput: true,
    settings: { DOSPC_ADAPTER: 'herc', DOSPC_PHOSPHOR: 'amber' },
    script: 'snap blinking\ntype Bär ßüÖ\\b\\r\nsnap steady\ntype \\r\n' },
  { name: 'blinkdemo-break-button', program: 'blinkdemo', breakButton: true, script: 'type \\r\nkey Ctrl-Break\n' },
];

// ---- checks ----

let passed = 0, failed = 0;
function check(name, ok, why = '') {
  if (ok) passed++;
  else failed++;
  console.log(`${ok ? 'ok  ' : 'FAIL'} ${name}${ok || !why ? '' : `: ${why}`}`);
}

// Compares two RGBA pictures; mask(x, y) true skips a pixel. Returns ''
// or what differs.
function differs(want, got, mask = () => false) {
  if (!got) return 'no picture';
  if (want.width !== got.width || want.height !== got.height)
    return `size ${got.width} x ${got.height}, native ${want.width} x ${want.height}`;
  let count = 0, first = '';
  for (let y = 0; y < want.height; y++)
    for (let x = 0; x < want.width; x++) {
      if (mask(x, y)) continue;
      const i = (y * want.width + x) * 4;
      if (want.rgba[i] === got.rgba[i] && want.rgba[i + 1] === got.rgba[i + 1] && want.rgba[i + 2] === got.rgba[i + 2]) continue;
      if (!count++) first = ` first at (${x}, ${y})`;
    }
  return count ? `${count} pixels differ,${first}` : '';
}

// What the canvas may show otherwise than the screen picture: the text
// screen's blinking cells and cursor cell (their phase is the clock's), and
// the mouse pointer's square over graphics.
function canvasMask(json, canvas) {
  const s = JSON.parse(json);
  if (canvas.text) {
    const cw = canvas.width / 80, ch = canvas.height / 25;
    const blinks = (s.mode_register ?? 0x29) & 0x20;
    return (x, y) => {
      const col = Math.floor(x / cw), row = Math.floor(y / ch);
      if (col === s.cursor?.col - 1 && row === s.cursor?.row - 1) return true;
      const attrs = s.rows?.[row];
      return blinks && attrs && parseInt(attrs.substr(col * 2, 2), 16) & 0x80;
    };
  }
  const m = s.mouse;
  if (!m || !m.shown) return () => false;
  const left = m.x - (m.hot_x ?? 0), top = m.y - (m.hot_y ?? 0);
  return (x, y) => x >= left - 1 && x < left + 17 && y >= top - 1 && y < top + 17;
}

// ---- one program case ----

async function programCase(browser, base, c) {
  const native = await runNative(bin, c.program, c.script, c.settings);
  const query = `?program=${c.program}` + Object.entries(c.settings || {}).map(([k, v]) => `&${k}=${encodeURIComponent(v)}`).join('');
  const { page, ctx, errors } = await openPage(browser, base, query, { touch: c.touch });
  try {
    await page.focus('#typing');
    await settle(page);
    await play(page, parseScript(c.script), async (snap) => {
      const want = decodePng(fs.readFileSync(path.join(native.snap, `${snap}.png`)));
      check(`${c.name}: ${snap}: the screen picture is the native one`, !differs(want, await screenPicture(page)),
        differs(want, await screenPicture(page)));
      const canvas = await canvasPicture(page);
      const mask = canvasMask(fs.readFileSync(path.join(native.snap, `${snap}.json`), 'utf8'), canvas);
      const d = differs(want, canvas, mask);
      check(`${c.name}: ${snap}: the canvas shows it`, !d, d);
    }, c);
    await ended(page);
    // The page keeps the last screen: the native final snapshot.
    const last = await canvasPicture(page);
    const d = differs(decodePng(fs.readFileSync(path.join(native.snap, 'final.png'))), last,
      canvasMask(fs.readFileSync(path.join(native.snap, 'final.json'), 'utf8'), last));
    check(`${c.name}: the page keeps the last screen`, !d, d);
    const status = await pageText(page, 'status');
    check(`${c.name}: the page says exit code ${native.code}`, status.includes(`exit code ${native.code}`), status);
    const files = await downloads(page);
    for (const name of fs.readdirSync(native.work)) {
      const want = fs.readFileSync(path.join(native.work, name));
      const got = files[name];
      check(`${c.name}: ${name} is offered for download as the native program wrote it`,
        got && Buffer.compare(want, got) === 0, got ? `${got.length} bytes, native ${want.length}` : 'missing');
    }
    if (c.printout) await printoutCase(page, c, native);
    check(`${c.name}: no script errors on the page`, errors.length === 0, errors.join('; '));
  } finally {
    await ctx.close();
    fs.rmSync(native.dir, { recursive: true, force: true });
  }
}

// The print-out of a file: the pages the native prnview renders, pixel for
// pixel, each offered as a PNG.
async function printoutCase(page, c, native) {
  const dir = scratchDir('prnview');
  spawnSync(path.join(bin, 'prnview'), ['-o', path.join(dir, 'page'), path.join(native.work, c.printout)]);
  const li = (await page.$$('#filelist li')).find(async (e) => (await e.evaluate((n) => n.textContent)).startsWith(c.printout));
  await page.evaluate((name) => {
    for (const item of document.querySelectorAll('#filelist li'))
      if (item.querySelector('a').download === name) item.querySelector('button').click();
  }, c.printout);
  void li;
  await page.waitForFunction(() => [...document.querySelectorAll('#pages figcaption')].every((f) => f.querySelector('a')));
  const pages = await page.evaluate(async () => {
    const out = [];
    for (const a of document.querySelectorAll('#pages figcaption a')) {
      const bytes = new Uint8Array(await (await fetch(a.href)).arrayBuffer());
      let s = '';
      for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
      out.push({ name: a.download, png: btoa(s) });
    }
    return out;
  });
  const natives = fs.readdirSync(dir).sort();
  check(`${c.name}: the print-out has the native page count`, pages.length === natives.length && pages.length > 0,
    `${pages.length} pages, native ${natives.length}`);
  pages.forEach((p, i) => {
    if (!natives[i]) return;
    const d = differs(decodePng(fs.readFileSync(path.join(dir, natives[i]))), decodePng(Buffer.from(p.png, 'base64')));
    check(`${c.name}: print-out ${p.name} is prnview's ${natives[i]}`, !d, d);
  });
  fs.rmSync(dir, { recursive: true, force: true });
}

// ---- the page's other ends ----

async function settingsCases(browser, base) {
  // A bad setting: the native message, on the page.
  const native = await runNative(bin, 'landup', '', { DOSPC_ADAPTER: 'xga' });
  let { page, ctx } = await openPage(browser, base, '?program=landup&DOSPC_ADAPTER=xga');
  await ended(page);
  const message = await pageText(page, 'message');
  check('a bad setting: the page says what the native program says', message === native.stderr.trim(),
    `"${message}", native "${native.stderr.trim()}"`);
  check('a bad setting: exit code 2', (await pageText(page, 'status')).includes('exit code 2'));
  await ctx.close();
  fs.rmSync(native.dir, { recursive: true, force: true });

  ({ page, ctx } = await openPage(browser, base, '?program=nosuch'));
  const text = await pageText(page, 'message');
  check('an unknown program: the page names the five',
    ['spheretrace', 'prndemo', 'landup', 'blinkdemo', 'cursoredit'].every((p) => text.includes(p)) && text.includes('nosuch'), text);
  check('an unknown program: the disk is shown', await page.$eval('#disk', (e) => !e.hidden));
  await ctx.close();
}

// Files stay across reloads, can be deleted, and a person can put one on
// the disk; the Save screen button saves the screen.
async function diskCases(browser, base) {
  const downloadsDir = scratchDir('downloads');
  let { page, ctx } = await openPage(browser, base, '?program=prndemo');
  await ended(page);
  const before = await downloads(page);
  await page.evaluate(() => window.dospc.disk.saving);
  await page.goto(base);  // the disk's page: no program runs
  await page.waitForFunction(() => window.dospc && window.dospc.mod && document.querySelectorAll('#filelist a').length);
  const after = await downloads(page);
  check('the files are kept across a reload', Object.keys(before).length === 2 &&
    Object.keys(before).every((n) => after[n] && Buffer.compare(before[n], after[n]) === 0), Object.keys(after).join(', '));
  await page.evaluate(() => {
    for (const item of document.querySelectorAll('#filelist li'))
      if (item.querySelector('a').download === 'lpt1.prn') [...item.querySelectorAll('button')].pop().click();
    return window.dospc.disk.saving;
  });
  await page.reload();
  await page.waitForFunction(() => window.dospc && window.dospc.mod);
  check('a deleted file stays deleted', !(await downloads(page))['lpt1.prn']);
  const upload = path.join(downloadsDir, 'MEIN.PRT');
  fs.writeFileSync(upload, before['BILD.PRT']);
  const input = await page.$('#upload');
  await input.uploadFile(upload);
  await page.waitForFunction(() => [...document.querySelectorAll('#filelist a')].some((a) => a.download === 'MEIN.PRT'));
  check('a file put on the disk is offered back', Buffer.compare((await downloads(page))['MEIN.PRT'], before['BILD.PRT']) === 0);
  await ctx.close();

  ({ page, ctx } = await openPage(browser, base, '?program=spheretrace'));
  const cdp = await browser.target().createCDPSession();
  await cdp.send('Browser.setDownloadBehavior', { behavior: 'allow', downloadPath: downloadsDir,
    browserContextId: ctx.id });
  await settle(page);
  const want = await screenPicture(page);
  await page.click('#shot');
  const file = path.join(downloadsDir, 'spheretrace-shot-1.png');
  for (let i = 0; i < 50 && !fs.existsSync(file); i++) await new Promise((r) => setTimeout(r, 100));
  const d = fs.existsSync(file) ? differs(want, decodePng(fs.readFileSync(file))) : 'no download';
  check('Save screen downloads the screen as a PNG', !d, d);
  await ctx.close();
  fs.rmSync(downloadsDir, { recursive: true, force: true });
}

// ---- run ----

const server = await serve(site);
const browser = await launchBrowser();
const tasks = [
  ...CASES.map((c) => [c.name, () => programCase(browser, server.url, c)]),
  ['settings', () => settingsCases(browser, server.url)],
  ['disk', () => diskCases(browser, server.url)],
].filter(([name]) => !only.length || only.includes(name));
const jobs = Math.max(1, Number(process.env.DOSPC_WEB_TEST_JOBS) || 3);
try {
  const next = async () => {
    for (let task = tasks.shift(); task; task = tasks.shift()) {
      const [name, run] = task;
      try {
        await run();
      } catch (e) {
        check(`${name}: runs`, false, e.stack);
      }
    }
  };
  await Promise.all(Array.from({ length: jobs }, next));
} finally {
  await browser.close();
  server.stop();
}
console.log(`${passed} passed, ${failed} failed`);
process.exit(failed ? 1 : 0);
