// The page around the program: the loading panel, the language the program
// starts in, the end of the program with a way to start it again, the link
// that downloads the program's Log.txt from the page's file system, the
// keyboard and screen-reader layer over the program's controls, and the
// service worker that keeps the page for offline starts.
'use strict';

// The program's languages in its own order (0 German, 1 English, 2 Turkish),
// with the page's texts in each.
var BRELK_LANGUAGES = [
  {
    code: 'de',
    loading: 'Brelk wird geladen\u00a0\u2026',
    starting: 'Brelk wird gestartet\u00a0\u2026',
    failed: 'Brelk konnte nicht geladen werden: ',
    ended: 'Das Programm wurde beendet.',
    endedWithCode: 'Das Programm wurde mit dem Code %d beendet.',
    stopped: 'Das Programm wurde wegen eines Fehlers angehalten: ',
    restart: 'Neu starten',
    picture: 'Simulation: zwei Kugeln, Abschussfeder und Ventilator',
    language: 'Sprache',
    controls: {
      info: 'Info',
      left: 'Links',
      right: 'Rechts',
      start: 'Start',
      stop: 'Stop',
      step: 'Schritt',
      reset: 'Reset',
      end: 'Beenden',
    },
    runStarted: 'Der Lauf hat begonnen.',
    runStepped: 'Ein Schritt.',
    runReset: 'Zur\u00fcckgesetzt.',
    ends: {
      contact: 'Lauf beendet: Die Kugeln haben sich getroffen.',
      reachedPath: 'Lauf beendet: Kugel B hat die Bahn von Kugel A erreicht.',
      leftField: 'Lauf beendet: Kugel B hat das Feld verlassen.',
      stopped: 'Lauf angehalten.',
    },
  },
  {
    code: 'en',
    loading: 'Loading Brelk\u00a0\u2026',
    starting: 'Starting Brelk\u00a0\u2026',
    failed: 'Brelk could not be loaded: ',
    ended: 'The program has ended.',
    endedWithCode: 'The program has ended with exit code %d.',
    stopped: 'The program has stopped with an error: ',
    restart: 'Start again',
    picture: 'Simulation: two balls, a spring launcher and a fan',
    language: 'Language',
    controls: {
      info: 'Info',
      left: 'Left',
      right: 'Right',
      start: 'Start',
      stop: 'Stop',
      step: 'Step',
      reset: 'Reset',
      end: 'End',
    },
    runStarted: 'The run has started.',
    runStepped: 'One step.',
    runReset: 'Reset.',
    ends: {
      contact: 'Run ended: the balls have met.',
      reachedPath: 'Run ended: ball B has reached ball A\'s path.',
      leftField: 'Run ended: ball B has left the field.',
      stopped: 'Run stopped.',
    },
  },
  {
    code: 'tr',
    loading: 'Brelk y\u00fckleniyor\u00a0\u2026',
    starting: 'Brelk ba\u015flat\u0131l\u0131yor\u00a0\u2026',
    failed: 'Brelk y\u00fcklenemedi: ',
    ended: 'Program sona erdi.',
    endedWithCode: 'Program %d koduyla sona erdi.',
    stopped: 'Program bir hata nedeniyle durdu: ',
    restart: 'Yeniden ba\u015flat',
    picture: 'Sim\u00fclasyon: iki top, yayl\u0131 f\u0131rlat\u0131c\u0131 ve vantilat\u00f6r',
    language: 'Dil',
    controls: {
      info: 'Bilgi',
      left: 'Sol',
      right: 'Sa\u011f',
      start: 'Ba\u015flat',
      stop: 'Durdur',
      step: 'Ad\u0131m',
      reset: 'S\u0131f\u0131rla',
      end: 'Bitir',
    },
    runStarted: 'Deney ba\u015flad\u0131.',
    runStepped: 'Bir ad\u0131m.',
    runReset: 'S\u0131f\u0131rland\u0131.',
    ends: {
      contact: 'Deney bitti: toplar \u00e7arp\u0131\u015ft\u0131.',
      reachedPath: 'Deney bitti: B topu A topunun yoluna ula\u015ft\u0131.',
      leftField: 'Deney bitti: B topu alandan \u00e7\u0131kt\u0131.',
      stopped: 'Deney durduruldu.',
    },
  },
];
var BRELK_GERMAN = 0;

// The language the address names (?lang=de|en|tr), or -1.
function brelkLanguageOfAddress() {
  var wanted = new URLSearchParams(window.location.search).get('lang');
  return brelkLanguageOfCode(wanted || '');
}

function brelkLanguageOfCode(code) {
  var primary = code.toLowerCase().split('-')[0];
  for (var i = 0; i < BRELK_LANGUAGES.length; ++i) {
    if (BRELK_LANGUAGES[i].code === primary) return i;
  }
  return -1;
}

// The page's own language: the address's, else the first of the browser's
// languages that the program has, else German.
function brelkPageLanguage() {
  var chosen = brelkLanguageOfAddress();
  if (chosen >= 0) return chosen;
  var wanted = navigator.languages && navigator.languages.length ? navigator.languages : [navigator.language || ''];
  for (var i = 0; i < wanted.length; ++i) {
    var language = brelkLanguageOfCode(wanted[i]);
    if (language >= 0) return language;
  }
  return BRELK_GERMAN;
}

var brelkPage = {
  language: brelkPageLanguage(),
  started: false,
  ended: false,
};

function brelkTexts(language) {
  return BRELK_LANGUAGES[language] || BRELK_LANGUAGES[BRELK_GERMAN];
}

// The language the program was showing, as far as the page knows.
function brelkShownLanguage() {
  try {
    if (brelkPage.started && Module._BrelkShownLanguage) {
      var shown = Module._BrelkShownLanguage();
      if (BRELK_LANGUAGES[shown]) return shown;
    }
  } catch (e) {
    // The program's memory is gone after an abort.
  }
  return brelkPage.language;
}

// The loading panel: a line and a bar (fraction 0 to 1, or null while the
// amount is not known yet).
function brelkShowLoading(line, fraction) {
  var bar = document.getElementById('loading-bar');
  document.getElementById('loading-line').textContent = line;
  if (fraction === null) {
    bar.removeAttribute('value');
  } else {
    bar.value = fraction;
  }
}

function brelkLoadFailed(reason) {
  if (brelkPage.started || brelkPage.ended) return;
  brelkPage.ended = true;
  window.brelkExitCode = -1;
  var panel = document.getElementById('loading');
  panel.classList.add('failed');
  panel.hidden = false;
  document.getElementById('loading-line').textContent = brelkTexts(brelkPage.language).failed + reason;
}

function brelkFirstPicture() {
  document.getElementById('loading').hidden = true;
}

// The canvas gives way to the end line in the program's language and a
// button that starts the program again in that language; the log stays
// downloadable. The exit code stays readable for tests.
function brelkEnd(code, error) {
  if (brelkPage.ended) return;
  brelkPage.ended = true;
  var language = brelkShownLanguage();
  var texts = brelkTexts(language);
  var line = texts.ended;
  if (error !== undefined) {
    line = texts.stopped + error;
  } else if (code !== 0) {
    line = texts.endedWithCode.replace('%d', String(code));
  }
  window.brelkExitCode = code;
  document.getElementById('canvas').hidden = true;
  document.getElementById('controls').hidden = true;
  document.getElementById('loading').hidden = true;
  document.getElementById('ended-line').textContent = line;
  var restart = document.getElementById('restart');
  restart.textContent = texts.restart;
  restart.onclick = function () {
    var address = new URL(window.location.href);
    address.searchParams.set('lang', BRELK_LANGUAGES[language].code);
    window.location.assign(address.href);
  };
  document.documentElement.lang = texts.code;
  document.getElementById('ended').hidden = false;
}

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  // Emscripten reports the download of the picture set as
  // "Downloading data... (loaded/total)".
  setStatus: function (text) {
    if (brelkPage.started || brelkPage.ended || !text) return;
    var amounts = /\((\d+)\/(\d+)\)/.exec(text);
    var total = amounts ? Number(amounts[2]) : 0;
    brelkShowLoading(brelkTexts(brelkPage.language).loading, total > 0 ? Number(amounts[1]) / total : null);
  },
  // Called by the program's Present for every picture.
  brelkOnPicture: function () {
    Module.brelkOnPicture = null;
    brelkFirstPicture();
  },
  // The built site names its files by the build's content (BRELK_BUILD,
  // written into its index.html), so that a kept copy of an older build is
  // never mixed with this one; the one-file page has no such name.
  locateFile: function (path, prefix) {
    return prefix + path + (window.BRELK_BUILD ? '?v=' + window.BRELK_BUILD : '');
  },
  // The page starts the program itself, so that it learns when WinMain has
  // returned: the program gives the browser its turns on the way (Asyncify),
  // and the call's promise settles only at the real end. The page's language
  // (the address's, else the browser's) is chosen before the program's first
  // pass, so that the loading line, the program and the end line agree.
  noInitialRun: true,
  onRuntimeInitialized: function () {
    if (brelkPage.ended) return;
    brelkShowLoading(brelkTexts(brelkPage.language).starting, 1);
    Module._BrelkChooseStartLanguage(brelkPage.language);
    brelkPage.started = true;
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(function (code) {
      brelkEnd(code);
    }, function (error) {
      brelkEnd(-1, String(error));
    });
  },
  onAbort: function (what) {
    if (!brelkPage.started) {
      brelkLoadFailed(String(what));
      return;
    }
    brelkEnd(-1, String(what));
  },
};

// Errors while loading (the picture set not found, the network gone) are
// thrown from the loader's own handlers.
window.addEventListener('error', function (event) {
  if (!brelkPage.started) brelkLoadFailed(event.error && event.error.message ? event.error.message : event.message);
});

// Log.txt as the program wrote it (Windows-1252 text).
function brelkLogBlob() {
  var bytes = new Uint8Array(0);
  try {
    bytes = Module.FS.readFile('/Log.txt');
  } catch (e) {
    console.warn('Log.txt cannot be read: ' + e);
  }
  return new Blob([bytes], { type: 'text/plain;charset=windows-1252' });
}

document.documentElement.lang = brelkTexts(brelkPage.language).code;
brelkShowLoading(brelkTexts(brelkPage.language).loading, null);
document.getElementById('log').addEventListener('click', function () {
  if (this.href.startsWith('blob:')) URL.revokeObjectURL(this.href);
  this.href = URL.createObjectURL(brelkLogBlob());
});

// The pupils' data, in the language the program shows: a link to the last
// run's table (CSV, as the desktop program records it) beside the log's, and
// the line of the set-up's values and a run's time, read from the program at
// the page's animation frames and written only when they change.
// A text the program exports, read by a plain call: the program may be
// waiting in the middle of its pass.
function brelkProgramText(name) {
  try {
    return Module.UTF8ToString(Module['_' + name]());
  } catch (e) {
    return '';
  }
}

// The log's link, once the program has written its log.
function brelkShowLogLink() {
  var link = document.getElementById('log');
  if (!link.hidden || !Module.FS) return;
  try {
    if (Module.FS.analyzePath('/Log.txt').exists) link.hidden = false;
  } catch (e) {
    // No file system yet.
  }
}

function brelkShowRunData() {
  brelkShowLogLink();
  if (brelkPage.started && Module.UTF8ToString) {
    brelkShowControls();
    var link = document.getElementById('run-table');
    var label = brelkProgramText('BrelkRunTableLink');
    if (label && link.textContent !== label) link.textContent = label;
    var hasTable = Module._BrelkHasRunTable() !== 0;
    if (link.hidden === hasTable) link.hidden = !hasTable;
    var line = brelkPage.ended ? '' : brelkProgramText('BrelkSetUpLine');
    var shown = document.getElementById('set-up-line');
    if (shown.textContent !== line) shown.textContent = line;
  }
  if (!brelkPage.ended) requestAnimationFrame(brelkShowRunData);
}

requestAnimationFrame(brelkShowRunData);
document.getElementById('run-table').addEventListener('click', function () {
  if (this.href.startsWith('blob:')) URL.revokeObjectURL(this.href);
  // The byte order mark first, as in the desktop program's file: it tells a
  // spreadsheet that the text is UTF-8.
  var table = ['\uFEFF', brelkProgramText('BrelkRunTable')];
  this.href = URL.createObjectURL(new Blob(table, { type: 'text/csv;charset=utf-8' }));
});

// The keyboard and screen-reader layer. The program's controls are pictures
// on the canvas; over each lies an invisible element with its role, name and
// state in the language the program shows, in the screen's reading order
// (the program gives its controls' places, states and texts: BrelkControls).
// A focused element shows a ring at its widget's place. Its keys act only as
// the pointer would: a move to the widget, a press and a release there (a
// slider's knob pressed and moved to its new place), through the same path
// as the canvas's pointer events, so that the program sees a pointer and
// nothing else. Pointers pass through the layer to the canvas.
var BRELK_PICTURE_WIDTH = 1024;
var BRELK_PICTURE_HEIGHT = 768;
// The program maps the window's client area onto a 1025 x 769 space.
var BRELK_CURSOR_WIDTH = 1025;
var BRELK_CURSOR_HEIGHT = 769;
// The window's client units per CSS pixel (platform/web/web_backend.cpp).
var BRELK_UNITS_PER_CSS_PIXEL = 4;
// A slider's step for an arrow key and for Page Up / Page Down, as parts of
// its track; Home and End take it to its ends.
var BRELK_SLIDER_STEPS = 20;
var BRELK_SLIDER_PAGE_STEPS = 5;
// Room around a widget for its focus ring, in picture pixels.
var BRELK_RING_MARGIN = 2;
var BRELK_POINTER_MOVE = 0;
var BRELK_POINTER_PRESS = 1;
var BRELK_POINTER_RELEASE = 2;
// The language radio buttons' texts are in their own languages.
var BRELK_CONTROL_LANGUAGE = { german: 'de', english: 'en', turkish: 'tr' };

var brelkLayer = { text: '', controls: [], elements: {}, groups: {}, run: null, language: -1 };

// A picture pixel as a position on the canvas in CSS pixels that the
// program's cursor mapping takes exactly to that pixel.
function brelkCanvasPosition(pixel, cssSize, cursorSize) {
  var units = Math.round(cssSize * BRELK_UNITS_PER_CSS_PIXEL);
  if (units <= 0) return 0;
  var scale = cursorSize / units;
  var unit = Math.ceil(pixel / scale);
  while (unit > 0 && Math.trunc(scale * (unit - 1)) >= pixel) unit--;
  while (Math.trunc(scale * unit) < pixel) unit++;
  return (unit + 0.5) / BRELK_UNITS_PER_CSS_PIXEL;
}

// The keys' pointer steps wait in a queue, in batches at one place each. The
// program reads the cursor where it is when it handles a press or a release
// (GetCursorPos), not where it was when the step was sent, so a batch goes
// only after the program has drawn twice since the one before: by then it
// has handled every step sent before.
var BRELK_PASSES_BETWEEN_BATCHES = 2;
// The knobs' offsets that queued steps will leave, by control: the keys go on
// from there until the program has handled them all.
var brelkPointerQueue = { batches: [], presents: 0, pumping: false, offsets: {} };

function brelkPumpPointer() {
  var queue = brelkPointerQueue;
  var handled = (Module.brelkPresents || 0) >= queue.presents;
  if ((!queue.batches.length && handled) || brelkPage.ended || !Module.brelkPointer) {
    queue.pumping = false;
    queue.batches = [];
    queue.offsets = {};
    return;
  }
  queue.pumping = true;
  if (handled) {
    var batch = queue.batches.shift();
    var box = document.getElementById('canvas').getBoundingClientRect();
    var x = brelkCanvasPosition(Math.max(0, batch.x), box.width, BRELK_CURSOR_WIDTH);
    var y = brelkCanvasPosition(Math.max(0, batch.y), box.height, BRELK_CURSOR_HEIGHT);
    for (var i = 0; i < batch.kinds.length; ++i) Module.brelkPointer(batch.kinds[i], x, y);
    queue.presents = (Module.brelkPresents || 0) + BRELK_PASSES_BETWEEN_BATCHES;
  }
  requestAnimationFrame(brelkPumpPointer);
}

// Pointer steps of the given kinds at a picture pixel, after those queued.
function brelkPointerAt(point, kinds) {
  brelkPointerQueue.batches.push({ x: point[0], y: point[1], kinds: kinds });
  if (!brelkPointerQueue.pumping) brelkPumpPointer();
}

function brelkCentre(box) {
  return [Math.floor((box[0] + box[2]) / 2), Math.floor((box[1] + box[3]) / 2)];
}

// A click at the widget's middle.
function brelkPress(control) {
  brelkPointerAt(brelkCentre(control.box), [BRELK_POINTER_MOVE, BRELK_POINTER_PRESS, BRELK_POINTER_RELEASE]);
}

// The knob pressed at one offset along its track, which puts it there, and
// let go at another (the program keeps the offset within the track).
function brelkDragKnob(control, from, to) {
  var across = brelkCentre(control.box);
  var at = function (offset) {
    return control.vertical ? [across[0], Math.round(control.y) + offset] : [Math.round(control.x) + offset, across[1]];
  };
  brelkPointerAt(at(from), [BRELK_POINTER_MOVE, BRELK_POINTER_PRESS]);
  brelkPointerAt(at(to), [BRELK_POINTER_MOVE, BRELK_POINTER_RELEASE]);
}

// The knob's new offset for a key from the offset now, or null for other
// keys. The vertical
// slider is the launcher's spring: down pulls it (Arrow Down and Right),
// up lets it go; Home is the knob's rest at the top, End the full pull.
function brelkSliderOffset(control, now, key) {
  var step = Math.max(1, Math.round(control.range / BRELK_SLIDER_STEPS));
  var page = Math.max(1, Math.round(control.range / BRELK_SLIDER_PAGE_STEPS));
  var offsets = {
    ArrowRight: now + step, ArrowUp: now + (control.vertical ? -step : step),
    ArrowLeft: now - step, ArrowDown: now + (control.vertical ? step : -step),
    PageUp: now + (control.vertical ? -page : page), PageDown: now + (control.vertical ? page : -page),
    Home: 0, End: control.range,
  };
  if (!(key in offsets)) return null;
  return Math.min(control.range, Math.max(0, offsets[key]));
}

function brelkControlOf(element) {
  var key = element && element.dataset ? element.dataset.key : undefined;
  for (var i = 0; i < brelkLayer.controls.length; ++i) {
    if (brelkLayer.controls[i].key === key) return brelkLayer.controls[i];
  }
  return null;
}

// Arrow keys in a radio group move to the next shown member and choose it.
function brelkNextRadio(control, forward) {
  var members = brelkLayer.controls.filter(function (other) {
    return other.group === control.group && other.visible;
  });
  var at = members.indexOf(control);
  if (at < 0 || members.length < 2) return null;
  return members[(at + (forward ? 1 : members.length - 1)) % members.length];
}

function brelkOnControlKey(event) {
  var control = brelkControlOf(event.target);
  if (!control || event.altKey || event.ctrlKey || event.metaKey) return;
  var key = event.key;
  if (control.kind === 'slider') {
    var queued = brelkPointerQueue.offsets[control.key];
    var now = queued !== undefined ? queued : Math.round(control.offset);
    var offset = brelkSliderOffset(control, now, key);
    if (offset === null) return;
    event.preventDefault();
    // Keys pressed quickly one after the other go on from where the one
    // before leaves the knob, before the program has told the page.
    brelkDragKnob(control, now, offset);
    brelkPointerQueue.offsets[control.key] = offset;
    return;
  }
  if (key === ' ' || key === 'Enter') {
    event.preventDefault();
    if (!event.repeat) brelkPress(control);
    return;
  }
  if (control.kind === 'radio' && /^Arrow(Up|Down|Left|Right)$/.test(key)) {
    event.preventDefault();
    var next = brelkNextRadio(control, key === 'ArrowDown' || key === 'ArrowRight');
    if (!next) return;
    brelkPress(next);
    brelkLayer.elements[next.key].focus();
  }
}

// A screen reader's activation arrives as a click on the element.
function brelkOnControlClick(event) {
  var control = brelkControlOf(event.target);
  if (!control || control.kind === 'slider') return;
  event.preventDefault();
  brelkPress(control);
}

function brelkControlName(control, texts) {
  if (control.kind === 'slider') return control.name;
  if (control.labelText) return control.labelText;
  return texts.controls[control.key] || control.key;
}

// Percentages of the picture for a rectangle in picture pixels.
function brelkPlace(element, box) {
  var left = Math.max(0, box[0] - BRELK_RING_MARGIN);
  var top = Math.max(0, box[1] - BRELK_RING_MARGIN);
  var right = Math.min(BRELK_PICTURE_WIDTH, box[2] + BRELK_RING_MARGIN);
  var bottom = Math.min(BRELK_PICTURE_HEIGHT, box[3] + BRELK_RING_MARGIN);
  var place = {
    left: (100 * left / BRELK_PICTURE_WIDTH) + '%', top: (100 * top / BRELK_PICTURE_HEIGHT) + '%',
    width: (100 * (right - left) / BRELK_PICTURE_WIDTH) + '%', height: (100 * (bottom - top) / BRELK_PICTURE_HEIGHT) + '%',
  };
  for (var name in place) {
    if (element.style[name] !== place[name]) element.style[name] = place[name];
  }
}

function brelkSetAttribute(element, name, value) {
  if (value === null) {
    if (element.hasAttribute(name)) element.removeAttribute(name);
    return;
  }
  if (element.getAttribute(name) !== value) element.setAttribute(name, value);
}

// The element of a control (made at first sight, in reading order), inside
// its radio group's element where it has one.
function brelkElementOf(control) {
  var element = brelkLayer.elements[control.key];
  if (element) return element;
  var layer = document.getElementById('controls');
  var parent = layer;
  if (control.group) {
    parent = brelkLayer.groups[control.group];
    if (!parent) {
      parent = document.createElement('div');
      parent.setAttribute('role', 'radiogroup');
      brelkLayer.groups[control.group] = parent;
      layer.appendChild(parent);
    }
  }
  element = document.createElement('div');
  element.className = 'control';
  element.dataset.key = control.key;
  element.tabIndex = 0;
  element.setAttribute('role', control.kind);
  element.addEventListener('keydown', brelkOnControlKey);
  element.addEventListener('click', brelkOnControlClick);
  parent.appendChild(element);
  brelkLayer.elements[control.key] = element;
  return element;
}

function brelkShowControl(control, texts) {
  var element = brelkElementOf(control);
  element.hidden = !control.visible;
  brelkSetAttribute(element, 'aria-label', brelkControlName(control, texts));
  brelkSetAttribute(element, 'lang', BRELK_CONTROL_LANGUAGE[control.key] || null);
  var box = control.box;
  if (control.kind === 'slider') {
    box = control.track;
    brelkSetAttribute(element, 'aria-orientation', control.vertical ? 'vertical' : 'horizontal');
    brelkSetAttribute(element, 'aria-valuemin', String(control.min));
    brelkSetAttribute(element, 'aria-valuemax', String(control.max));
    brelkSetAttribute(element, 'aria-valuenow', String(control.value));
    brelkSetAttribute(element, 'aria-valuetext', control.valueText);
  } else if (control.kind === 'radio' || control.kind === 'checkbox') {
    brelkSetAttribute(element, 'aria-checked', control.checked ? 'true' : 'false');
    if (control.label) {
      box = [Math.min(box[0], control.label[0]), Math.min(box[1], control.label[1]),
        Math.max(box[2], control.label[2]), Math.max(box[3], control.label[3])];
    }
  } else if (control.key === 'info') {
    brelkSetAttribute(element, 'aria-pressed', brelkLayer.info ? 'true' : 'false');
  }
  brelkPlace(element, box);
}

// Says in the live region when a run starts, how it ends and when the
// experiment is reset.
function brelkAnnounceRun(state, texts) {
  var before = brelkLayer.run;
  brelkLayer.run = state.run;
  if (before === null || before === state.run) return;
  var line = '';
  if (state.run === 'running') {
    line = texts.runStarted;
  } else if (state.run === 'halted' && before === 'running') {
    line = state.end === 'step' ? texts.runStepped : (texts.ends[state.end] || texts.ends.stopped);
  } else if (state.run === 'setUp') {
    line = texts.runReset;
  }
  if (line) document.getElementById('announcer').textContent = line;
}

// The page's texts in the language the program shows.
function brelkShowLanguage(language) {
  if (brelkLayer.language === language) return;
  brelkLayer.language = language;
  var texts = brelkTexts(language);
  document.documentElement.lang = texts.code;
  document.getElementById('canvas').setAttribute('aria-label', texts.picture);
}

// Called at the page's animation frames; the page's elements change only
// when the program's controls did.
function brelkShowControls() {
  var text = brelkProgramText('BrelkControls');
  if (!text || text === brelkLayer.text) return;
  brelkLayer.text = text;
  var state;
  try {
    state = JSON.parse(text);
  } catch (e) {
    return;
  }
  if (!state.controls) return;
  brelkShowLanguage(state.language);
  var texts = brelkTexts(state.language);
  brelkLayer.controls = state.controls;
  brelkLayer.info = state.info;
  for (var i = 0; i < state.controls.length; ++i) brelkShowControl(state.controls[i], texts);
  brelkSetAttribute(brelkLayer.groups.language, 'aria-label', texts.language);
  brelkSetAttribute(brelkLayer.groups.mode, 'aria-label', state.modeGroup);
  brelkAnnounceRun(state, texts);
}

// The service worker keeps the page, the program and its pictures for starts
// without the network (sw.js, written with the built site). Only the served
// site has one: the one-file page and plain file addresses have none.
if (window.BRELK_BUILD && 'serviceWorker' in navigator && window.location.protocol !== 'file:') {
  window.addEventListener('load', function () {
    navigator.serviceWorker.register('sw.js').catch(function (error) {
      console.warn('The page is not kept for offline starts: ' + error);
    });
  });
}
