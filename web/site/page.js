// The page: starts the program in a worker, draws the frames it posts on
// the canvas, and gives it the keyboard as the window has it (docs/browser.md
// has the mapping), with buttons for what a browser keeps for itself.
'use strict';

// The program's named keys (platform/key_event.h, enum Key), by number.
const Key = {
  f1: 1, up: 13, down: 14, left: 15, right: 16, home: 17, end: 18, page_up: 19, page_down: 20,
  insert: 21, del: 22, keypad_center: 23, print_screen: 24, num_lock: 25, scroll_lock: 26,
  caps_lock: 27, pause: 28, shift: 29, ctrl: 30, alt: 31,
};
// What goes into the ring (platform/web/web_presenter.h, enum PageInput).
const Input = { key: 1, text: 2, echo: 7 };
const RING_SLOTS = 4096;
const SETTINGS = new URLSearchParams(location.search);

const canvas = document.getElementById('screen');
const context = canvas.getContext('2d');
const messageLine = document.getElementById('message');
// The screen's text, for screen readers (and the tests).
const screenText = document.getElementById('screen-text');

// What the tests and the share button read.
const state = {
  running: false,
  exitCode: null,
  frames: 0,
  loadToFirstFrame: null,
  typed: '',       // the replies of this run so far, as a link gives them
  files: [],       // files the program offered: {name, bytes}
  output: '',  // what the program wrote to its standard output and error
  screenText: '',
};
window.vortanex = state;

let ring = null;
let worker = null;

function keyValue(character, key, shift = false, ctrl = false, alt = false) {
  return character | (key << 8) | (shift ? 1 << 16 : 0) | (ctrl ? 1 << 17 : 0) | (alt ? 1 << 18 : 0);
}

function put(kind, value = 0) {
  if (!ring || !state.running) return;
  const written = Atomics.load(ring, 0);
  if (written - Atomics.load(ring, 1) >= RING_SLOTS) return;  // nobody reads: the key is lost, as on a PC
  const at = 2 + (written % RING_SLOTS) * 2;
  ring[at] = kind;
  ring[at + 1] = value;
  Atomics.store(ring, 0, written + 1);
  Atomics.notify(ring, 0);
}

// The replies typed so far, for the share button: characters, Enter as
// CR LF, Backspace taking the last character of the line back.
function record(kind, value) {
  if (kind === Input.text) {
    state.typed += String.fromCodePoint(value);
  } else if (kind === Input.key) {
    const character = value & 0xff;
    const key = (value >> 8) & 0xff;
    if (key === 0 && character === 13) state.typed += '\r\n';
    if (key === 0 && character === 8 && state.typed && !state.typed.endsWith('\n')) state.typed = state.typed.slice(0, -1);
    if (key === Key.f1 + 9) state.typed += 'QUIT,0\r\n';
  }
}

function send(kind, value) {
  record(kind, value);
  put(kind, value);
}

function sendKey(character, key, shift, ctrl, alt) { send(Input.key, keyValue(character, key, shift, ctrl, alt)); }

// The keys every display shares (platform/shared_keys.h): Ctrl+Alt with a
// letter, which the PC keyboard never gives the program.
function sharedKey(letter) { put(Input.key, keyValue(letter.charCodeAt(0) - 64, 0, false, true, true)); }
const faster = () => sharedKey('F');
const slower = () => sharedKey('Z');
const unlimited = () => sharedKey('X');
const saveScreen = () => sharedKey('S');

// The replies of a link as key presses: CR LF (or a lone CR or LF) is Enter.
function repliesAsKeys(replies) {
  const keys = [];
  for (let i = 0; i < replies.length; ++i) {
    const c = replies[i];
    if (c === '\r' || c === '\n') {
      if (c === '\r' && replies[i + 1] === '\n') ++i;
      keys.push([Input.key, keyValue(13, 0)]);
    } else {
      const code = replies.codePointAt(i);
      if (code > 0xffff) ++i;
      keys.push([Input.text, code]);
    }
  }
  return keys;
}

// ---- The keyboard, as the window has it ----

const NAMED = {
  ArrowUp: Key.up, ArrowDown: Key.down, ArrowLeft: Key.left, ArrowRight: Key.right,
  Home: Key.home, End: Key.end, PageUp: Key.page_up, PageDown: Key.page_down,
  Insert: Key.insert, Delete: Key.del,
};
// A keypad key: its character with Num Lock on, its editing key without.
const KEYPAD = {
  Numpad0: ['0', Key.insert], Numpad1: ['1', Key.end], Numpad2: ['2', Key.down], Numpad3: ['3', Key.page_down],
  Numpad4: ['4', Key.left], Numpad5: ['5', Key.keypad_center], Numpad6: ['6', Key.right],
  Numpad7: ['7', Key.home], Numpad8: ['8', Key.up], Numpad9: ['9', Key.page_up], NumpadDecimal: ['.', Key.del],
};
const KEYPAD_SIGNS = { NumpadDivide: '/', NumpadMultiply: '*', NumpadSubtract: '-', NumpadAdd: '+' };
const CONTROL_SIGNS = { '[': 27, '\\': 28, ']': 29, '6': 30, '-': 31 };

// The key of the host's layout, lower case, when it is one ASCII character.
function baseOf(event) {
  if (event.key.length === 1 && event.key.charCodeAt(0) < 128) return event.key.toLowerCase();
  const code = event.code;
  if (/^Key[A-Z]$/.test(code)) return code.slice(3).toLowerCase();
  if (/^Digit[0-9]$/.test(code)) return code.slice(5);
  return '';
}

// Translates one key press; true when it meant something to the program
// or to the page (the browser then does nothing with it).
function keyDown(event) {
  if (event.metaKey) return false;  // the system's own (Cmd+C, the Windows key)
  const shift = event.shiftKey, ctrl = event.ctrlKey, alt = event.altKey;
  const altGraph = event.getModifierState && event.getModifierState('AltGraph');
  const code = event.code;
  const base = baseOf(event);
  const once = !event.repeat;

  if (alt && !ctrl && (code === 'Enter' || code === 'NumpadEnter')) {
    if (once) toggleFullScreen();
    return true;
  }
  if (ctrl && alt && !altGraph) {
    switch (base) {
      case 's': if (once) saveScreen(); return true;
      case 'f': faster(); return true;
      case 'z': slower(); return true;
      case 'x': if (once) unlimited(); return true;
      case 'b': if (once) sendKey(0, Key.scroll_lock, false, true); return true;
      case 'p': if (once) sendKey(0, Key.num_lock, false, true); return true;
      case 'e': if (once) sendKey(0, Key.print_screen, false, true); return true;
      default: break;
    }
  }
  switch (code) {
    case 'Pause':  // with Ctrl, the Break key
      if (once) sendKey(0, ctrl ? Key.scroll_lock : Key.pause, shift, ctrl, alt);
      return true;
    case 'ScrollLock': if (once) sendKey(0, Key.scroll_lock, shift, ctrl, alt); return true;
    case 'NumLock': if (once) sendKey(0, Key.num_lock, shift, ctrl, alt); return true;
    case 'PrintScreen': if (once) sendKey(0, Key.print_screen, shift, ctrl, alt); return true;
    case 'CapsLock': if (once) sendKey(0, Key.caps_lock, shift, ctrl, alt); return true;
    case 'ShiftLeft': case 'ShiftRight': if (once) sendKey(0, Key.shift); return true;
    case 'ControlLeft': case 'ControlRight': if (once) sendKey(0, Key.ctrl); return true;
    case 'AltLeft': case 'AltRight': if (once) sendKey(0, Key.alt); return true;
    case 'Enter': if (!alt) sendKey(ctrl ? 10 : 13, 0); return true;
    case 'Tab': if (!ctrl && !alt) sendKey(9, 0, shift); return true;
    case 'Backspace': if (!alt) sendKey(ctrl ? 127 : 8, 0); return true;
    case 'Escape': if (!alt) sendKey(27, 0); return true;
    case 'NumpadEnter': if (!alt) sendKey(ctrl ? 10 : 13, 0); return true;
    default: break;
  }
  const f = /^F([0-9]|1[0-2])$/.exec(code);
  if (f) {
    sendKey(0, Key.f1 + Number(f[1]) - 1, shift, ctrl, alt);
    return true;
  }
  if (NAMED[code]) {
    sendKey(0, NAMED[code], shift, ctrl, alt);
    return true;
  }
  if (KEYPAD[code]) {
    if (alt) return true;  // Alt with keypad digits composes codes on a PC; not provided
    const numLock = event.getModifierState('NumLock');
    const [character, key] = KEYPAD[code];
    if (!ctrl && numLock !== shift) send(Input.text, character.charCodeAt(0));
    else sendKey(0, key, false, ctrl, false);
    return true;
  }
  if (KEYPAD_SIGNS[code]) {
    if (!ctrl && !alt) send(Input.text, KEYPAD_SIGNS[code].charCodeAt(0));
    return true;
  }
  const typed = event.key.length >= 1 && [...event.key].length === 1 ? event.key : '';
  if (altGraph && typed && typed.toLowerCase() !== base) {
    send(Input.text, typed.codePointAt(0));
    return true;
  }
  if (ctrl && !alt) {
    if (base >= 'a' && base <= 'z' && base.length === 1) sendKey(base.charCodeAt(0) - 96, 0);
    else if (base in CONTROL_SIGNS) sendKey(CONTROL_SIGNS[base], 0);
    else if (base === '2') sendKey(0, 0, false, true);
    else return false;  // the browser's own (Ctrl+Plus, say)
    return true;
  }
  if (alt) {
    if (!ctrl && /^[a-z0-9=-]$/.test(base)) sendKey(base.charCodeAt(0), 0, false, false, true);
    return true;
  }
  if (typed) {
    send(Input.text, typed.codePointAt(0));
    return true;
  }
  return false;
}

document.addEventListener('keydown', (event) => {
  if (event.target instanceof HTMLInputElement || event.target instanceof HTMLSelectElement) return;
  if (keyDown(event)) event.preventDefault();
});

// ---- The buttons ----

function button(id, action) {
  document.getElementById(id).addEventListener('click', () => {
    action();
    canvas.focus();
  });
}
button('break', () => sendKey(0, Key.scroll_lock, false, true));
button('pause', () => sendKey(0, Key.num_lock, false, true));
button('echo', () => sendKey(0, Key.print_screen, false, true));
button('echo-save', () => (state.running ? put(Input.echo) : offerFile('vortanex-printer.txt', state.echo)));
button('slower', slower);
button('faster', faster);
button('unlimited', unlimited);
button('save', () => (state.running ? saveScreen() : saveLastPicture()));
button('share', share);
button('restart', () => start(selectedReplies()));
const softKeys = document.getElementById('soft-keys');
for (let n = 1; n <= 10; ++n) {
  const b = document.createElement('button');
  b.id = `f${n}`;
  b.textContent = `F${n}`;
  softKeys.appendChild(b);
  button(b.id, () => sendKey(0, Key.f1 + n - 1));
}

function toggleFullScreen() {
  if (document.fullscreenElement) document.exitFullscreen();
  else canvas.requestFullscreen().catch(() => {});
}

function offerFile(name, bytes) {
  if (!bytes) return;
  state.files.push({ name, bytes });
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([bytes]));
  link.download = name;
  link.click();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

// After the run: the last screen's PNG, which the program sent as the run
// ended (the worker is gone, and with it the screen memory).
function saveLastPicture() {
  if (state.lastScreen) offerFile(state.lastScreen.name, state.lastScreen.bytes);
}

function share() {
  const link = new URL(location.href);
  link.search = '';
  link.searchParams.set('replies', state.typed);
  for (const name of ['speed', 'no87', 'hold']) {
    const value = currentSettings()[name];
    if (value !== null) link.searchParams.set(name, value);
  }
  const field = document.getElementById('link');
  field.value = link.href;
  field.select();
  if (navigator.clipboard) navigator.clipboard.writeText(link.href).catch(() => {});
}

// ---- The settings ----

const speedField = document.getElementById('speed');
const no87Field = document.getElementById('no87');
const holdField = document.getElementById('hold');
const exampleField = document.getElementById('example');
if (SETTINGS.has('speed')) speedField.value = SETTINGS.get('speed');
if (SETTINGS.has('no87')) no87Field.value = SETTINGS.get('no87');
if (SETTINGS.get('hold') === '0') holdField.checked = false;

function currentSettings() {
  return {
    speed: speedField.value.trim() || null,
    no87: no87Field.value !== '' ? no87Field.value : (SETTINGS.has('no87') ? SETTINGS.get('no87') : null),
    hold: holdField.checked ? null : '0',
  };
}

function selectedReplies() {
  const name = exampleField.value;
  return name ? examples.get(name) || '' : '';
}

const examples = new Map();
fetch('examples/index.txt').then((r) => (r.ok ? r.text() : '')).then((list) => {
  for (const name of list.split('\n').filter(Boolean)) {
    const option = document.createElement('option');
    option.value = name;
    option.textContent = name;
    exampleField.appendChild(option);
    fetch(`examples/${name}`).then((r) => r.text()).then((text) => examples.set(name, text));
  }
}).catch(() => {});

// ---- The run ----

function fitCanvas() {
  const stage = document.getElementById('stage');
  const scale = Math.max(1, Math.floor(Math.min(stage.clientWidth / canvas.width, stage.clientHeight / canvas.height)));
  canvas.style.width = `${canvas.width * scale}px`;
  canvas.style.height = `${canvas.height * scale}px`;
}
window.addEventListener('resize', fitCanvas);
fitCanvas();

let audio = null;
function ringBell() {
  try {
    audio = audio || new AudioContext();
    const tone = audio.createOscillator();
    const volume = audio.createGain();
    tone.type = 'square';
    tone.frequency.value = 800;
    volume.gain.value = 0.1;
    tone.connect(volume).connect(audio.destination);
    tone.start();
    tone.stop(audio.currentTime + 0.25);
  } catch (error) { /* no sound here */ }
}

function onMessage(event) {
  const m = event.data;
  switch (m.type) {
    case 'frame': {
      if (canvas.width !== m.width || canvas.height !== m.height) {
        canvas.width = m.width;
        canvas.height = m.height;
        fitCanvas();
      }
      if (m.rows > 0) context.putImageData(new ImageData(new Uint8ClampedArray(m.pixels), m.width, m.rows), 0, m.top);
      state.screenText = m.text;
      screenText.textContent = m.text;
      if (state.frames++ === 0) state.loadToFirstFrame = performance.now();
      break;
    }
    case 'title': document.title = m.text; break;
    case 'bell': ringBell(); break;
    case 'last-screen': state.lastScreen = { name: m.name, bytes: new Uint8Array(m.bytes) }; break;
    case 'file':
      if (m.name === 'vortanex-printer.txt') state.echo = new Uint8Array(m.bytes);
      offerFile(m.name, new Uint8Array(m.bytes));
      break;
    case 'stdout': case 'stderr':
      state.output += `${m.text}\n`;
      messageLine.textContent = m.text;
      break;
    case 'exit':
      state.running = false;
      document.title = document.title.replace(': press a key to close', '');
      state.exitCode = m.code;
      messageLine.textContent += `${messageLine.textContent ? '\n' : ''}The run has ended (exit status ${m.code}); Run starts another.`;
      worker.terminate();
      break;
    default: break;
  }
}

function start(replies) {
  if (worker) worker.terminate();
  ring = new Int32Array(new SharedArrayBuffer(4 * (2 + 2 * RING_SLOTS)));
  const settings = currentSettings();
  const args = [];
  if (settings.speed) args.push('--speed', settings.speed);
  // The page keeps the last screen until a key by default, as the window does.
  if (settings.hold !== null) args.push('--no-hold');
  const environment = { VORTANEX_PRINTER: '/tmp/printer.txt' };
  if (settings.no87 !== null) environment.NO87 = settings.no87;
  state.running = true;
  state.exitCode = null;
  state.typed = replies;
  state.lastScreen = null;
  messageLine.textContent = '';
  worker = new Worker('worker.js');
  worker.onmessage = onMessage;
  worker.onerror = (error) => { messageLine.textContent = `The worker failed: ${error.message}`; };
  worker.postMessage({ type: 'start', ring: ring.buffer, args, environment, typedAhead: repliesAsKeys(replies) });
  canvas.focus();
}

// SharedArrayBuffer needs a cross-origin isolated page: where the host does
// not send the headers, our service worker adds them (one reload).
if (window.crossOriginIsolated) {
  sessionStorage.removeItem('vortanex-isolating');
  start(SETTINGS.get('replies') || '');
} else if ('serviceWorker' in navigator && !sessionStorage.getItem('vortanex-isolating')) {
  sessionStorage.setItem('vortanex-isolating', '1');
  navigator.serviceWorker.register('service-worker.js').then(() => navigator.serviceWorker.ready)
    .then(() => location.reload())
    .catch((error) => { messageLine.textContent = `This page needs cross-origin isolation: ${error.message}`; });
} else {
  messageLine.textContent = 'This browser gives the page no SharedArrayBuffer (it is not cross-origin isolated): '
    + 'serve it with tools/web-serve.sh, or from a host that sends COOP and COEP headers.';
}
