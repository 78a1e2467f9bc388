// What the page's tests and figures stand on: the site served by a plain
// static server, headless Chromium (Debian's, driven by puppeteer-core),
// and the native programs run headless for the outputs to compare with.
import { spawn } from 'node:child_process';
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import puppeteer from 'puppeteer-core';

export function scratchDir(name) {
  return fs.mkdtempSync(path.join(os.tmpdir(), `dospc-web-${name}-`));
}

// Python's http.server on a free port of the loopback address: no special
// headers, no server code. Resolves to { url, stop }.
export function serve(site) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', '-m', 'http.server', '0', '--bind', '127.0.0.1',
      '--directory', site], { stdio: ['ignore', 'pipe', 'ignore'] });
    let out = '';
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = out.match(/port (\d+)/);
      if (m) resolve({ url: `http://127.0.0.1:${m[1]}/`, stop: () => server.kill() });
    });
    server.on('exit', (code) => reject(new Error(`the static server ended (${code})`)));
  });
}

// Headless Chromium with a profile of its own, talking to nothing but the
// page (the machine's network is closed).
export async function launchBrowser() {
  const profile = scratchDir('profile');
  const args = ['--headless', '--disable-gpu', '--no-first-run', '--disable-background-networking',
    '--disable-component-update', '--disable-sync', '--disable-quic', '--disable-dev-shm-usage', '--mute-audio',
    '--autoplay-policy=no-user-gesture-required'];
  if (process.getuid && process.getuid() === 0) args.push('--no-sandbox');
  const browser = await puppeteer.launch({
    executablePath: process.env.DOSPC_CHROMIUM || '/usr/bin/chromium',
    headless: true, userDataDir: profile, args,
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// Runs a program natively under the headless host with an input script;
// its snapshots (NAME.png of the screen as shown, text too) go to snap/,
// the files it writes to work/. Resolves when it has ended.
export function runNative(bin, program, script, settings = {}) {
  const dir = scratchDir(`native-${program}`);
  fs.mkdirSync(path.join(dir, 'work'));
  fs.writeFileSync(path.join(dir, 'script.txt'), script);
  const env = { ...process.env, DOSPC_DISPLAY: 'headless', DOSPC_INPUT: path.join(dir, 'script.txt'),
    DOSPC_SNAPSHOT: path.join(dir, 'snap'), DOSPC_TEXT_PNG: 'yes', ...settings };
  return new Promise((resolve, reject) => {
    const child = spawn(path.join(bin, program), [], { cwd: path.join(dir, 'work'), env, stdio: ['ignore', 'ignore', 'pipe'] });
    let stderr = '';
    child.stderr.on('data', (chunk) => { stderr += chunk; });
    child.on('error', reject);
    child.on('close', (code) => resolve({ dir, code, stderr, snap: path.join(dir, 'snap'), work: path.join(dir, 'work') }));
  });
}
