// The page around the program: the loading panel, the language the program
// starts in, the end of the program with a way to start it again, and the
// link that downloads the program's Log.txt from the page's file system.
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
  // The page starts the program itself, so that it learns when WinMain has
  // returned: the program gives the browser its turns on the way (Asyncify),
  // and the call's promise settles only at the real end. A language in the
  // address is chosen before the program's first pass.
  noInitialRun: true,
  onRuntimeInitialized: function () {
    if (brelkPage.ended) return;
    brelkShowLoading(brelkTexts(brelkPage.language).starting, 1);
    var chosen = brelkLanguageOfAddress();
    if (chosen >= 0) Module._BrelkChooseStartLanguage(chosen);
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

function brelkShowRunData() {
  if (brelkPage.started && Module.UTF8ToString) {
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
