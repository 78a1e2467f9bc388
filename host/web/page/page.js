// The page around the module: it shows the disk, starts a program in the
// module (dospc.js) with the settings of the query, draws what the module
// hands it on the canvas, turns the browser's keys, text, mouse and touch
// into input for the module, plays the speaker, and keeps the disk's files
// in the browser (IndexedDB) across reloads.
'use strict';

const PROGRAMS = ['spheretrace', 'prndemo', 'landup', 'blinkdemo', 'cursoredit'];
const DISK = '/disk';
const $ = (id) => document.getElementById(id);

// ---- the disk: files in the module's memory, kept in IndexedDB ----

const store = {
  db: null,
  open() {
    return new Promise((resolve) => {
      let req;
      try {
        req = indexedDB.open('dospc', 1);
      } catch (e) {
        resolve(null);  // no IndexedDB (a private window): files last until the page closes
        return;
      }
      req.onupgradeneeded = () => req.result.createObjectStore('files');
      req.onsuccess = () => resolve((this.db = req.result));
      req.onerror = () => resolve(null);
    });
  },
  request(mode, work) {
    if (!this.db) return Promise.resolve(null);
    return new Promise((resolve) => {
      const req = work(this.db.transaction('files', mode).objectStore('files'));
      req.onsuccess = () => resolve(req.result);
      req.onerror = () => resolve(null);
    });
  },
  all() {
    return new Promise((resolve) => {
      if (!this.db) return resolve([]);
      const files = [];
      const req = this.db.transaction('files').objectStore('files').openCursor();
      req.onsuccess = () => {
        const c = req.result;
        if (!c) return resolve(files);
        files.push([c.key, c.value]);
        c.continue();
      };
      req.onerror = () => resolve(files);
    });
  },
  put(name, data) { return this.request('readwrite', (s) => s.put(data, name)); },
  remove(name) { return this.request('readwrite', (s) => s.delete(name)); },
};

const disk = {
  mod: null,
  saving: Promise.resolve(),  // the writes to IndexedDB under way
  seen: new Map(),  // name -> "size/time" as last kept
  urls: [],

  async mount(mod) {
    this.mod = mod;
    mod.FS.mkdir(DISK);
    for (const [name, data] of await store.all()) {
      mod.FS.writeFile(DISK + '/' + name, data);
      this.seen.set(name, this.stamp(name));
    }
    mod.FS.chdir(DISK);
    this.show();
  },
  stamp(name) {
    const st = this.mod.FS.stat(DISK + '/' + name);
    return st.size + '/' + st.mtime.getTime();
  },
  names() {
    return this.mod.FS.readdir(DISK).filter((n) => n !== '.' && n !== '..' &&
      this.mod.FS.isFile(this.mod.FS.stat(DISK + '/' + n).mode)).sort();
  },
  // Keeps what the program wrote, and lists it.
  sync() {
    if (!this.mod) return;
    let changed = false;
    const names = this.names();
    for (const name of names) {
      const stamp = this.stamp(name);
      if (this.seen.get(name) === stamp) continue;
      this.seen.set(name, stamp);
      this.keep(store.put(name, this.mod.FS.readFile(DISK + '/' + name)));
      changed = true;
    }
    for (const name of [...this.seen.keys()]) {
      if (names.includes(name)) continue;
      this.seen.delete(name);
      this.keep(store.remove(name));
      changed = true;
    }
    if (changed) this.show();
  },
  keep(write) { this.saving = Promise.all([this.saving, write]); },
  add(name, data) {
    this.mod.FS.writeFile(DISK + '/' + name, data);
    this.sync();
  },
  remove(name) {
    this.mod.FS.unlink(DISK + '/' + name);
    this.sync();
  },
  show() {
    for (const url of this.urls) URL.revokeObjectURL(url);
    this.urls = [];
    const list = $('filelist');
    list.textContent = '';
    const names = this.names();
    $('nofiles').hidden = names.length > 0;
    for (const name of names) {
      const data = this.mod.FS.readFile(DISK + '/' + name);
      const url = URL.createObjectURL(new Blob([data]));
      this.urls.push(url);
      const li = document.createElement('li');
      const a = document.createElement('a');
      a.href = url;
      a.download = name;
      a.textContent = name;
      const size = document.createElement('span');
      size.textContent = ` ${data.length} bytes `;
      li.append(a, size, button('print-out', () => printout.show(name)),
        button('delete', () => disk.remove(name)));
      list.append(li);
    }
  },
};

// Calls a function of the module (Emscripten's ccall would take a call
// made while the program sleeps for one that goes on later, and hand back a
// promise): numbers as they are, strings as UTF-8 on the module's stack.
function call(mod, name, ...args) {
  const top = mod.stackSave();
  try {
    return mod['_' + name](...args.map((a) => {
      if (typeof a !== 'string') return a;
      const bytes = new TextEncoder().encode(a);
      const at = mod.stackAlloc(bytes.length + 1);
      mod.HEAPU8.set(bytes, at);
      mod.HEAPU8[at + bytes.length] = 0;
      return at;
    }));
  } finally {
    mod.stackRestore(top);
  }
}

function button(text, action) {
  const b = document.createElement('button');
  b.type = 'button';
  b.textContent = text;
  b.addEventListener('click', action);
  return b;
}

// A name for a file put on the disk: its last part, never a path.
function diskName(name) {
  const base = name.split(/[\\/]/).pop();
  return base === '.' || base === '..' ? '' : base;
}

// ---- the print-out: the virtual printer's pages ----

const printout = {
  source: '',
  show(name) {
    this.source = name.replace(/\.[^.]*$/, '');
    $('pages').textContent = '';
    $('printout').hidden = false;
    const pages = call(disk.mod, 'dospc_render_print', DISK + '/' + name);
    $('printnote').textContent = pages < 0 ? `${name} cannot be read`
      : `${name}: ${pages} page${pages === 1 ? '' : 's'} at 180 dots per inch`;
    $('printout').scrollIntoView();
  },
  // One page: black dots on white paper, as prnview draws it.
  add(dots, width, height, number) {
    const canvas = document.createElement('canvas');
    canvas.width = width;
    canvas.height = height;
    const image = new ImageData(width, height);
    const px = new Uint32Array(image.data.buffer);
    for (let i = 0; i < dots.length; i++) px[i] = dots[i] ? 0xff000000 : 0xffffffff;
    canvas.getContext('2d').putImageData(image, 0, 0);
    const figure = document.createElement('figure');
    const caption = document.createElement('figcaption');
    const name = `${this.source}-page-${number}.png`;
    caption.append(`page ${number}, ${width} x ${height} dots `);
    figure.append(canvas, caption);
    $('pages').append(figure);
    canvas.toBlob((blob) => {
      const a = document.createElement('a');
      a.href = URL.createObjectURL(blob);
      a.download = name;
      a.textContent = name;
      caption.append(a);
    });
  },
};

// ---- the speaker ----

const speaker = {
  ctx: null,
  gain: null,
  osc: null,
  hz: 0,
  beepsEnd: 0,
  kLevel: 0.08,  // a square wave is loud: keep it moderate
  // Browsers allow sound only after a key or a tap: made then.
  start() {
    if (this.ctx || !window.AudioContext) return;
    this.ctx = new AudioContext();
    this.gain = this.ctx.createGain();
    this.gain.connect(this.ctx.destination);
    // The first square wave costs the browser a few milliseconds (its
    // wave table): made now, not in the middle of a program's work.
    this.square(1, this.ctx.currentTime).stop();
    this.mute($('mute').checked);
    this.tone(this.hz);
  },
  mute(off) {
    if (this.gain) this.gain.gain.value = off ? 0 : this.kLevel;
  },
  tone(hz) {
    this.hz = hz;
    if (!this.ctx) return;
    if (this.osc) {
      this.osc.stop();
      this.osc = null;
    }
    if (hz > 0) this.osc = this.square(hz, this.ctx.currentTime);
  },
  beep(hz, ms) {
    if (!this.ctx) return;
    const at = Math.max(this.ctx.currentTime, this.beepsEnd);
    this.square(hz, at).stop(at + ms / 1000);
    this.beepsEnd = at + (ms + 40) / 1000;  // a gap, so two beeps are two
  },
  square(hz, at) {
    const osc = this.ctx.createOscillator();
    osc.type = 'square';
    osc.frequency.value = hz;
    osc.connect(this.gain);
    osc.start(at);
    return osc;
  },
};

// ---- the screen ----

const screen = {
  canvas: null,
  ctx: null,
  phases: [],
  blinkTimer: 0,
  shownPhase: -1,

  init() {
    this.canvas = $('canvas');
    this.ctx = this.canvas.getContext('2d');
  },
  size(width, height) {
    if (this.canvas.width === width && this.canvas.height === height) return;
    this.canvas.width = width;
    this.canvas.height = height;
    // The monitor is 4:3 whatever the mode's pixels; 640 x 200 pixels are tall.
    this.canvas.dataset.mode = `${width}x${height}`;
  },
  text: true,  // the canvas shows the text screen (else graphics)
  shownAt: 0,  // when the first picture reached the screen (for the figures)
  draw(rgba, width, height, text) {
    if (!this.shownAt) requestAnimationFrame(() => { this.shownAt = performance.now(); });
    this.stopBlinking();
    this.text = text;
    this.canvas.dataset.text = text ? '1' : '0';
    this.size(width, height);
    this.ctx.putImageData(new ImageData(rgba, width, height), 0, 0);
  },
  keepPhase(rgba, width, height, phase) {
    this.phases[phase] = new ImageData(rgba, width, height);
  },
  // Shows the kept phases by the clock, as the module would draw them,
  // each time putting only the box where the two phases differ.
  blink(blinkMs, cursorMs) {
    const boxes = new Map();
    const step = () => {
      const now = performance.now();
      const chars = !blinkMs || Math.floor(now / blinkMs) % 2 === 0;
      const cursor = Math.floor(now / cursorMs) % 2 === 0;
      const phase = (chars ? 1 : 0) | (cursor ? 2 : 0);
      const image = this.phases[phase];
      if (image && phase !== this.shownPhase) {
        const key = this.shownPhase * 4 + phase;
        if (!boxes.has(key)) boxes.set(key, changedBox(this.phases[this.shownPhase], image));
        const [x, y, w, h] = boxes.get(key);
        if (w > 0) this.ctx.putImageData(image, 0, 0, x, y, w, h);
        this.shownPhase = phase;
      }
      let next = cursorMs - (now % cursorMs);
      if (blinkMs) next = Math.min(next, blinkMs - (now % blinkMs));
      this.blinkTimer = setTimeout(step, next + 1);
    };
    // The module drew the phase of this moment last.
    const now = performance.now();
    this.shownPhase = ((!blinkMs || Math.floor(now / blinkMs) % 2 === 0) ? 1 : 0) |
      (Math.floor(now / cursorMs) % 2 === 0 ? 2 : 0);
    if (!this.phases[this.shownPhase]) this.shownPhase = -1;
    step();
  },
  stopBlinking() {
    clearTimeout(this.blinkTimer);
    this.blinkTimer = 0;
    this.phases = [];
  },
  hidePointer(hide) { this.canvas.classList.toggle('nopointer', hide); },
  // A point of the browser's window on the canvas, in the canvas's pixels.
  point(clientX, clientY) {
    const r = this.canvas.getBoundingClientRect();
    const x = Math.floor((clientX - r.left) * this.canvas.width / r.width);
    const y = Math.floor((clientY - r.top) * this.canvas.height / r.height);
    return [Math.min(Math.max(x, 0), this.canvas.width - 1), Math.min(Math.max(y, 0), this.canvas.height - 1)];
  },
};

// The box [x, y, width, height] in which two pictures differ (all of it
// when one is missing).
function changedBox(a, b) {
  if (!a || !b) return [0, 0, b ? b.width : 0, b ? b.height : 0];
  const pa = new Uint32Array(a.data.buffer), pb = new Uint32Array(b.data.buffer);
  let x0 = b.width, y0 = b.height, x1 = -1, y1 = -1;
  for (let y = 0; y < b.height; y++)
    for (let x = 0, i = y * b.width; x < b.width; x++, i++)
      if (pa[i] !== pb[i]) {
        if (x < x0) x0 = x;
        if (x > x1) x1 = x;
        if (y < y0) y0 = y;
        y1 = y;
      }
  return x1 < 0 ? [0, 0, 0, 0] : [x0, y0, x1 - x0 + 1, y1 - y0 + 1];
}

// ---- the running program ----

// Runs the module: its start, or its going on where it slept. When the
// program ends there, the module leaves its stack by throwing 'unwind'
// (dospc_page_halt), which comes out here: the end, not a fault; so does
// the module's abort, which the page has shown.
function enter(fn) {
  try {
    fn();
  } catch (e) {
    if (e !== 'unwind' && !run.aborted) throw e;
  }
}

const run = {
  mod: null,
  program: '',
  running: false,
  wakeUp: null,
  timer: 0,
  channel: null,
  sent: 0,
  taken: 0,
  waiting: false,  // the program waits for input
  settleWaiters: [],
  onPicture: null,
  shots: 0,
  aborted: false,

  // The module's page object (page_bridge.h).
  page() {
    return {
      wait: (ms, wakeUp) => {
        this.wakeUp = wakeUp;
        if (ms >= 0) this.timer = setTimeout(() => this.wake(), ms);
      },
      yieldNow: (wakeUp) => {
        this.channel.port1.onmessage = () => enter(wakeUp);
        this.channel.port2.postMessage(0);
      },
      draw: (rgba, w, h, text) => screen.draw(rgba, w, h, text),
      keepPhase: (rgba, w, h, phase) => screen.keepPhase(rgba, w, h, phase),
      blink: (blinkMs, cursorMs) => screen.blink(blinkMs, cursorMs),
      hidePointer: (hide) => screen.hidePointer(hide),
      tone: (hz) => speaker.tone(hz),
      beep: (hz, ms) => speaker.beep(hz, ms),
      settled: (taken, quiet) => {
        this.taken = taken;
        this.waiting = true;
        if (quiet) disk.sync();
        this.releaseSettled();
      },
      ended: (code) => this.ended(code),
      printed: (dots, w, h, n) => printout.add(dots, w, h, n),
      picture: (rgba, w, h) => this.onPicture && this.onPicture(rgba, w, h),
    };
  },
  wake() {
    this.waiting = false;
    clearTimeout(this.timer);
    const wakeUp = this.wakeUp;
    this.wakeUp = null;
    if (wakeUp) enter(wakeUp);
  },
  call(name, ...args) { return call(this.mod, name, ...args); },
  // Input for the module, then the module goes on if it waited for it.
  // dospc_key answers 0 for a key the PC has not; the others answer nothing.
  send(fn, ...args) {
    if (!this.running) return false;
    const ok = this.call(fn, ...args) !== 0;
    if (ok) {
      this.sent++;
      this.wake();
    }
    return ok;
  },
  key(name, modifiers) { return this.send('dospc_key', name, modifiers); },
  ctrlBreak() { this.send('dospc_ctrl_break'); },
  move(x, y) { return this.send('dospc_mouse_move', x, y, screen.canvas.width, screen.canvas.height); },
  button(which, down) { return this.send('dospc_mouse_button', which, down ? 1 : 0); },

  // Resolves once the program has taken all input sent so far and waits
  // for more (or has ended): for tests and for the figures.
  settle() {
    return new Promise((resolve) => {
      this.settleWaiters.push({ sent: this.sent, resolve });
      this.releaseSettled();
    });
  },
  releaseSettled() {
    this.settleWaiters = this.settleWaiters.filter((w) => {
      if (this.running && !(this.waiting && this.taken >= w.sent)) return true;
      w.resolve();
      return false;
    });
  },

  start(mod, program, settings) {
    this.mod = mod;
    this.program = program;
    this.channel = new MessageChannel();
    this.running = true;
    $('run').hidden = false;
    document.title = `${program} - dospc`;
    $('title').textContent = program;
    enter(() => mod.callMain([program, ...settings]));
  },
  // A fault of the module's own (the C++ library's abort): said as the
  // native programs say an internal error, and the end with their code.
  abort(what) {
    this.aborted = true;
    say(`dospc: internal error: ${what}`);
    if (this.running) this.ended(3);
  },
  ended(code) {
    this.running = false;
    speaker.tone(0);
    const status = $('status');
    status.textContent = `${this.program} has ended: exit code ${code}. `;
    status.append(button('Start again', () => location.reload()));
    status.hidden = false;
    disk.sync();
    this.releaseSettled();
  },
};

// ---- keys and text ----

const NAMED_KEYS = {
  Enter: 'Enter', Escape: 'Esc', Backspace: 'Backspace', Tab: 'Tab', ArrowUp: 'Up',
  ArrowDown: 'Down', ArrowLeft: 'Left', ArrowRight: 'Right', Home: 'Home', End: 'End',
  PageUp: 'PgUp', PageDown: 'PgDn', Insert: 'Ins', Delete: 'Del',
};
const BREAK_KEYS = ['c', 'C', 'Pause', 'Cancel', 'ScrollLock'];

function modifiers(e) { return (e.shiftKey ? 1 : 0) | (e.ctrlKey ? 2 : 0) | (e.altKey ? 4 : 0); }

// The name the module takes for a key press, or null where the press
// brings text that comes as an input event instead, or is no PC key.
function keyName(e) {
  if (NAMED_KEYS[e.key]) return NAMED_KEYS[e.key];
  if (/^F([1-9]|10)$/.test(e.key)) return e.key;
  const altGr = e.getModifierState && e.getModifierState('AltGraph');
  if (e.ctrlKey && !e.altKey && /^[a-z]$/i.test(e.key))
    return String.fromCharCode(e.key.toLowerCase().charCodeAt(0) - 96);  // Ctrl-A is 1
  if ([...e.key].length !== 1 || e.metaKey) return null;
  if ((e.ctrlKey || e.altKey) && !altGr && !(e.ctrlKey && e.altKey)) return null;
  return e.key;
}

function onKeyDown(e) {
  speaker.start();
  if (!run.running || e.isComposing || e.target === $('upload')) return;
  if (e.ctrlKey && BREAK_KEYS.includes(e.key)) {
    e.preventDefault();
    run.ctrlBreak();
    return;
  }
  if (e.key === 'F12') {
    e.preventDefault();
    saveScreen();
    return;
  }
  const name = keyName(e);
  if (name === null) return;
  e.preventDefault();  // the program's, also F1, F5, Backspace and Tab
  run.key(name, modifiers(e));
}

function typeText(text) {
  for (const ch of text) run.key(ch === '\n' || ch === '\r' ? 'Enter' : ch, 0);
}

// Text that comes as input events (a phone's keyboard, an input method, a
// dead key) reaches the page's own text field: it is typed, and the field
// keeps one blank so that a Backspace there is seen too.
const kSentinel = ' ';
function resetTyping() {
  const t = $('typing');
  t.value = kSentinel;
  t.setSelectionRange(1, 1);
}

function onBeforeInput(e) {
  if (e.isComposing || e.inputType === 'insertCompositionText') return;
  e.preventDefault();
  if (e.inputType === 'insertText' && e.data) typeText(e.data);
  else if (e.inputType === 'insertLineBreak' || e.inputType === 'insertParagraph') run.key('Enter', 0);
  else if (e.inputType === 'deleteContentBackward') run.key('Backspace', 0);
  resetTyping();
}

function onCompositionEnd(e) {
  if (e.data) typeText(e.data);
  resetTyping();
}

// ---- mouse and touch ----

function tapButtons() { return Number(document.querySelector('input[name=tap]:checked').value); }

const pointer = {
  held: new Map(),  // pointer id -> the PC buttons it holds

  down(e) {
    speaker.start();
    if (!run.running) return;
    e.preventDefault();
    if (e.pointerType !== 'mouse') $('typing').focus({ preventScroll: true });
    screen.canvas.setPointerCapture(e.pointerId);
    run.move(...screen.point(e.clientX, e.clientY));
    let buttons;
    if (e.pointerType === 'mouse') {
      if (e.button !== 0 && e.button !== 2) return;  // a two-button mouse
      buttons = e.button === 0 ? [0] : [1];
    } else {
      buttons = [[0], [1], [0, 1]][tapButtons()];
    }
    const held = this.held.get(e.pointerId) || [];
    for (const b of buttons) {
      if (held.includes(b)) continue;
      held.push(b);
      run.button(b, true);
    }
    this.held.set(e.pointerId, held);
  },
  up(e) {
    if (!run.running) return;
    const held = this.held.get(e.pointerId);
    if (!held) return;
    run.move(...screen.point(e.clientX, e.clientY));
    const release = e.pointerType === 'mouse' && e.type === 'pointerup'
      ? held.filter((b) => b === (e.button === 0 ? 0 : e.button === 2 ? 1 : -1)) : held.slice();
    for (const b of release) {
      run.button(b, false);
      held.splice(held.indexOf(b), 1);
    }
    if (held.length === 0) this.held.delete(e.pointerId);
  },
  move(e) {
    if (!run.running) return;
    run.move(...screen.point(e.clientX, e.clientY));
  },
};

// A mouse press while another button is held comes as pointermove.
function onPointerMove(e) {
  if (e.pointerType === 'mouse' && pointer.held.has(e.pointerId)) {
    const held = pointer.held.get(e.pointerId);
    const want = [[0, 1], [1, 2]].filter(([, bit]) => e.buttons & bit).map(([b]) => b);
    for (const b of want) if (!held.includes(b)) { held.push(b); run.button(b, true); }
    for (const b of held.slice()) if (!want.includes(b)) { held.splice(held.indexOf(b), 1); run.button(b, false); }
  }
  pointer.move(e);
}

// ---- the screen as a picture, as the window's F12 ----

function saveScreen() {
  let picture = null;
  if (run.running) {
    // As the window's F12: the text screen in its visible phase, the
    // graphics screen without the mouse pointer.
    run.onPicture = (rgba, width, height) => {
      picture = document.createElement('canvas');
      picture.width = width;
      picture.height = height;
      picture.getContext('2d').putImageData(new ImageData(rgba, width, height), 0, 0);
    };
    run.call('dospc_screen_picture');
    run.onPicture = null;
  } else if (run.mod) {
    picture = screen.canvas;  // the last screen, kept
  }
  if (!picture) return;
  const name = `${run.program || 'dospc'}-shot-${++run.shots}.png`;
  picture.toBlob((blob) => {
    const a = document.createElement('a');
    a.href = URL.createObjectURL(blob);
    a.download = name;
    document.body.append(a);
    a.click();
    a.remove();
    setTimeout(() => URL.revokeObjectURL(a.href), 10000);
  });
}

// ---- start ----

function say(text) {
  const m = $('message');
  m.textContent = text;
  m.hidden = false;
}

function wire() {
  document.addEventListener('keydown', onKeyDown, true);
  const t = $('typing');
  t.addEventListener('beforeinput', onBeforeInput);
  t.addEventListener('compositionend', onCompositionEnd);
  resetTyping();
  const c = screen.canvas;
  c.addEventListener('pointerdown', (e) => pointer.down(e));
  c.addEventListener('pointerup', (e) => pointer.up(e));
  c.addEventListener('pointercancel', (e) => pointer.up(e));
  c.addEventListener('pointermove', onPointerMove);
  c.addEventListener('contextmenu', (e) => e.preventDefault());
  $('break').addEventListener('click', () => run.ctrlBreak());
  $('mute').addEventListener('change', () => speaker.mute($('mute').checked));
  $('shot').addEventListener('click', saveScreen);
  $('upload').addEventListener('change', async (e) => {
    for (const file of e.target.files) {
      const name = diskName(file.name);
      if (name) disk.add(name, new Uint8Array(await file.arrayBuffer()));
    }
    e.target.value = '';
  });
}

async function main() {
  screen.init();
  wire();
  const query = new URLSearchParams(location.search);
  const program = query.get('program');
  // Every platform setting of the query, under its environment name.
  const settings = [...query].filter(([k]) => k.startsWith('DOSPC_')).map(([k, v]) => `${k}=${v}`);
  const known = program !== null && PROGRAMS.includes(program);
  if (!known) {
    $('disk').hidden = false;
    if (program !== null) say(`There is no program '${program}' on the disk; the programs are: ${PROGRAMS.join(', ')}.`);
  }
  const page = run.page();
  // The disk's store opens while the module loads and compiles.
  const opened = store.open();
  const mod = await createDospc({
    page,
    onAbort: (what) => run.abort(what),
    print: (line) => console.log(line),
    printErr: (line) => {
      console.warn(line);
      if (line.startsWith('dospc: ')) say(line);
    },
  });
  await opened;
  await disk.mount(mod);
  run.mod = mod;
  if (known) run.start(mod, program, settings);
}

window.dospc = run;  // for the page's tests: settle(), sent, running, disk
run.disk = disk;
run.screen = screen;
main();
