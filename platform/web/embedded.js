// The one-file page: the program's WebAssembly and its picture set come from
// BRELK_EMBEDDED (base64 text written before this script) instead of the
// server, so the page runs from a file:// address.
'use strict';

(function () {
  function bytesOf(base64) {
    var text = atob(base64);
    var bytes = new Uint8Array(text.length);
    for (var i = 0; i < text.length; ++i) bytes[i] = text.charCodeAt(i);
    return bytes;
  }

  Module.instantiateWasm = function (imports, receiveInstance) {
    WebAssembly.instantiate(bytesOf(BRELK_EMBEDDED.wasm), imports).then(function (result) {
      receiveInstance(result.instance, result.module);
    }, function (error) {
      brelkLoadFailed(String(error));
    });
    return {};
  };

  Module.getPreloadedPackage = function () {
    return bytesOf(BRELK_EMBEDDED.data).buffer;
  };
})();
