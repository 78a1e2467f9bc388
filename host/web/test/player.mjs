// Plays the headless host's input scripts on the page as a person's input:
// key presses, text input events, mouse and touch on the canvas, at the
// canvas's place and scale. As in the headless host, every line but type
// and key waits until the program has taken the input before it and waits
// again.

// The script's key names as the browser names its keys.
const KEYS = {
  Enter: 'Enter', Esc: 'Escape', Backspace: 'Backspace', Tab: 'Tab', Up: 'ArrowUp', Down: 'ArrowDown',
  Left: 'ArrowLeft', Right: 'ArrowRight', Home: 'Home', End: 'End', PgUp: 'PageUp', PgDn: 'PageDown',
  Ins: 'Insert', Del: 'Delete',
};
const ESCAPES = { r: '\r', e: '\x1b', b: '\b', t: '\t', '\\': '\\' };

export function parseScript(text) {
  const lines = [];
  for (const raw of text.split('\n')) {
    const line = raw.replace(/#.*$/, '').trim();
    if (!line) continue;
    const [cmd, ...rest] = line.split(/\s+/);
    const arg = line.slice(cmd.length).replace(/^\s/, '');
    if (cmd === 'type') lines.push({ cmd, text: arg.replace(/\\(.)/g, (m, c) => ESCAPES[c] ?? m) });
    else lines.push({ cmd, args: rest });
  }
  return lines;
}

// Opens the page of a query in a fresh browser context (its own
// IndexedDB), the screen shown 1280 pixels wide so that every pixel of
// every mode is at least 1.7 of the browser's.
export async function openPage(browser, base, query, { touch = false, context = null } = {}) {
  const ctx = context || await browser.createBrowserContext();
  const page = await ctx.newPage();
  await page.setViewport({ width: 1400, height: 1100, hasTouch: touch, isMobile: touch });
  const errors = [];
  page.on('pageerror', (e) => errors.push(e.message));
  await page.goto(base + query);
  await page.addStyleTag({ content: '#screen { width: 1280px !important; }' });
  await page.waitForFunction(() => window.dospc && window.dospc.mod);
  return { page, ctx, errors };
}

export const settle = (page) => page.evaluate(() => window.dospc.settle());

// The client point at the middle of a pixel of the script's coordinates:
// the mode's pixels in graphics, 8 x 8 a cell on the text screen.
async function clientPoint(page, x, y) {
  return page.evaluate((x, y) => {
    const c = document.getElementById('canvas');
    const r = c.getBoundingClientRect();
    const text = c.dataset.text === '1';
    const [w, h] = text ? [80, 25] : [c.width, c.height];
    const [px, py] = text ? [Math.floor(x / 8), Math.floor(y / 8)] : [x, y];
    return [r.left + (px + 0.5) * r.width / w, r.top + (py + 0.5) * r.height / h];
  }, x, y);
}

async function typeKeys(page, text, viaInput) {
  for (const ch of text) {
    if (ch === '\r') await page.keyboard.press('Enter');
    else if (ch === '\x1b') await page.keyboard.press('Escape');
    else if (ch === '\b') await page.keyboard.press('Backspace');
    else if (ch === '\t') await page.keyboard.press('Tab');
    else if (viaInput) await page.keyboard.sendCharacter(ch);  // an input event, no key press
    else await page.keyboard.type(ch);
  }
}

async function pressKey(page, name, breakButton) {
  if (name === 'Ctrl-Break') {
    if (breakButton) return page.click('#break');
    await page.keyboard.down('Control');
    await page.keyboard.press('c');
    return page.keyboard.up('Control');
  }
  if (KEYS[name] || /^F([1-9]|10)$/.test(name)) return page.keyboard.press(KEYS[name] || name);
  return typeKeys(page, name, false);
}

// Touch: a tap presses the buttons chosen on the page (left, right or
// both); the script's presses of both buttons become one touch.
async function chooseTap(page, buttons) {
  const value = buttons.length === 2 ? 2 : buttons[0] === 'right' ? 1 : 0;
  await page.click(`input[name=tap][value="${value}"]`);
}

// Plays the lines; onSnap(name) is called at each snap line once the
// program waits. Options: text via input events, touch instead of mouse,
// the Ctrl-Break button instead of the keys.
export async function play(page, lines, onSnap, { viaInput = false, touch = false, breakButton = false } = {}) {
  let at = [0, 0];
  let pressed = [];  // touch: the buttons of the script's presses in a row
  for (let i = 0; i < lines.length; i++) {
    const l = lines[i];
    if (l.cmd === 'type') { await typeKeys(page, l.text, viaInput); continue; }
    if (l.cmd === 'key') { await pressKey(page, l.args[0], breakButton); continue; }
    await settle(page);
    if (l.cmd === 'wait') await new Promise((r) => setTimeout(r, Number(l.args[0])));
    else if (l.cmd === 'snap') await onSnap(l.args[0]);
    else if (l.cmd === 'mouse') {
      const [what, a, b] = l.args;
      if (what === 'move') {
        at = await clientPoint(page, Number(a), Number(b));
        if (!touch) await page.mouse.move(...at);
      } else if (!touch) {
        const button = a;
        if (what === 'down' || what === 'click') await page.mouse.down({ button });
        if (what === 'up' || what === 'click') await page.mouse.up({ button });
      } else if (what === 'click') {
        await chooseTap(page, [a]);
        await page.touchscreen.tap(...at);
      } else if (what === 'down') {
        pressed.push(a);
        if (lines[i + 1]?.cmd === 'mouse' && lines[i + 1].args[0] === 'down') continue;
        await chooseTap(page, pressed);
        await page.touchscreen.touchStart(...at);
      } else if (what === 'up') {
        pressed = pressed.filter((p) => p !== a);
        if (pressed.length === 0) await page.touchscreen.touchEnd();
      }
    }
  }
}

// Bytes out of the page, as base64 (JSON would take a number a byte).
const B64 = `(bytes) => {
  let s = '';
  for (let i = 0; i < bytes.length; i += 0x8000) s += String.fromCharCode(...bytes.subarray(i, i + 0x8000));
  return btoa(s);
}`;
const picture = (r) => r && { ...r, rgba: new Uint8Array(Buffer.from(r.rgba, 'base64')) };

// The screen as the page's Save screen button takes it (the window's F12):
// RGBA bytes. Null once the program has ended.
export async function screenPicture(page) {
  return picture(await page.evaluate((b64) => {
    const run = window.dospc;
    if (!run.running) return null;
    let got = null;
    run.onPicture = (rgba, width, height) => { got = { width, height, rgba: eval(b64)(rgba) }; };
    run.call('dospc_screen_picture');
    run.onPicture = null;
    return got;
  }, B64));
}

// What the canvas shows now.
export async function canvasPicture(page) {
  return picture(await page.evaluate((b64) => {
    const c = document.getElementById('canvas');
    const d = c.getContext('2d').getImageData(0, 0, c.width, c.height).data;
    return { width: c.width, height: c.height, text: c.dataset.text === '1', rgba: eval(b64)(d) };
  }, B64));
}

// The page's text: the end's status line and the message.
export const pageText = (page, id) => page.$eval(`#${id}`, (e) => (e.hidden ? '' : e.textContent));

export const ended = (page) => page.waitForFunction(() => !window.dospc.running && document.getElementById('status').textContent);

// The files the page offers for download: name -> bytes.
export async function downloads(page) {
  const files = await page.evaluate(async (b64) => {
    const out = {};
    for (const a of document.querySelectorAll('#filelist a[download]'))
      out[a.download] = eval(b64)(new Uint8Array(await (await fetch(a.href)).arrayBuffer()));
    return out;
  }, B64);
  return Object.fromEntries(Object.entries(files).map(([k, v]) => [k, Buffer.from(v, 'base64')]));
}
