// The page around the program: start-up status, the end of the program, and
// the link that downloads the program's Log.txt from the page's file system.
'use strict';

var Module = {
  print: function (text) { console.log(text); },
  printErr: function (text) { console.warn(text); },
  setStatus: function (text) {
    if (text) brelkShowStatus(text);
  },
  // The page starts the program itself, so that it learns when WinMain has
  // returned: the program gives the browser its turns on the way (Asyncify),
  // and the call's promise settles only at the real end.
  noInitialRun: true,
  onRuntimeInitialized: function () {
    brelkShowStatus('');
    Module.ccall('main', 'number', ['number', 'number'], [0, 0], { async: true }).then(function (code) {
      brelkEnd(code === 0 ? 'The program has ended.' : 'The program has ended with exit code ' + code + '.', code);
    }, function (error) {
      brelkEnd('The program has stopped with an error: ' + error, -1);
    });
  },
  onAbort: function (what) {
    brelkEnd('The program has stopped with an error: ' + what, -1);
  },
};

function brelkShowStatus(text) {
  var status = document.getElementById('status');
  status.textContent = text;
  status.hidden = !text;
}

// The canvas gives way to one line; the log stays downloadable. The exit
// code stays readable for tests.
function brelkEnd(text, code) {
  window.brelkExitCode = code;
  document.getElementById('canvas').hidden = true;
  brelkShowStatus(text);
}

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

document.getElementById('log').addEventListener('click', function () {
  if (this.href.startsWith('blob:')) URL.revokeObjectURL(this.href);
  this.href = URL.createObjectURL(brelkLogBlob());
});
