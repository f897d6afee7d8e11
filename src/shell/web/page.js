// vorla2's page around the program (vorla2.js and vorla2.wasm, built from the C++ sources):
// the console (console.js), Form1's panel, the error box, the reference file the
// program reads, and the checker's findings. The program asks the page through Module.vorla2Page.
'use strict';

(function () {
  if (typeof WebAssembly !== 'object' || typeof WebAssembly.instantiate !== 'function') {
    document.getElementById('no-webassembly').hidden = false;
    document.getElementById('reference-bar').hidden = true;
    document.getElementById('desk').hidden = true;
    return;
  }

  const kReferenceName = 'vorla.ref';
  const byId = (id) => document.getElementById(id);

  // ---- The console (console.js): what the program writes, and the lines the user types. ----

  const terminal = window.vorla2Console({
    element: byId('terminal'),
    memory: () => Module.HEAPU8,
    // Back to Button1, on to the checker's findings (or round to the top).
    onTab: (shiftKey) => {
      const findingsShown = !byId('findings').hidden;
      (shiftKey ? byId('Button1') : byId(findingsShown ? 'findings-text' : 'open-file')).focus();
    },
  });
  let clickStarted = 0;      // when the running click began
  const timings = { formShown: null, firstQuestion: null, clickToBox: null };

  function readInput(buffer, size) {
    if (timings.firstQuestion === null && clickStarted !== 0)
      timings.firstQuestion = performance.now() - clickStarted;
    // The dialogue wants an answer: the keyboard goes to the console.
    if (document.activeElement === byId('Button1'))
      terminal.focus();
    return terminal.read(buffer, size);
  }

  // ---- Form1 and the click. ----

  const form1Frame = byId('form1-frame');
  const button1 = byId('Button1');
  let clickRuns = false;

  function fitForm1() {
    const width = parseFloat(getComputedStyle(document.documentElement).getPropertyValue('--form1-width'));
    const room = document.documentElement.clientWidth - 16;
    const scale = Math.min(1, room / width);
    document.documentElement.style.setProperty('--form1-scale', String(scale));
  }
  window.addEventListener('resize', fitForm1);
  fitForm1();

  function showForm(id) {
    byId(id).hidden = false;
    button1.focus();
    timings.formShown = performance.now();
  }

  // While a click runs (the dialogue, or its box), further clicks do nothing, as in the window.
  button1.addEventListener('click', async () => {
    if (clickRuns || !Module.calledRun)
      return;
    clickRuns = true;
    // Said to screen readers; the button keeps its look, as the window's does.
    button1.setAttribute('aria-disabled', 'true');
    clickStarted = performance.now();
    timings.firstQuestion = null;
    try {
      await Module.ccall('vorla2_DispatchClick', null, ['string'], ['Button1'], { async: true });
    } finally {
      button1.removeAttribute('aria-disabled');
      clickRuns = false;
      clickStarted = 0;
    }
  });

  // ---- The error box. ----

  const box = byId('error-box');
  let boxShown = null;

  function showBox(caption, text) {
    if (clickStarted !== 0)
      timings.clickToBox = performance.now() - clickStarted;
    return new Promise((resolve) => {
      const focused = document.activeElement;
      byId('error-caption').textContent = caption;
      byId('error-text').textContent = text;
      boxShown = { caption, text };
      box.addEventListener('close', () => {
        boxShown = null;
        // The focus goes back where it was, as when a box closes over a window.
        if (focused && typeof focused.focus === 'function')
          focused.focus();
        resolve();
      }, { once: true });
      box.showModal();
      byId('error-ok').focus();
    });
  }

  // ---- The reference file: the shipped one, or the user's own, kept by the browser. ----

  const storage = {
    open() {
      return new Promise((resolve, reject) => {
        const request = indexedDB.open('vorla2', 1);
        request.onupgradeneeded = () => request.result.createObjectStore('files');
        request.onsuccess = () => resolve(request.result);
        request.onerror = () => reject(request.error);
      });
    },
    async run(mode, act) {
      const database = await this.open();
      return new Promise((resolve, reject) => {
        const transaction = database.transaction('files', mode);
        const request = act(transaction.objectStore('files'));
        transaction.oncomplete = () => { database.close(); resolve(request.result); };
        transaction.onerror = () => { database.close(); reject(transaction.error); };
      });
    },
    load() { return this.run('readonly', (files) => files.get('reference')).catch(() => undefined); },
    save(file) { return this.run('readwrite', (files) => files.put(file, 'reference')).catch(() => undefined); },
    forget() { return this.run('readwrite', (files) => files.delete('reference')).catch(() => undefined); },
  };

  let shippedBytes = null;
  let reference = { name: kReferenceName, shipped: true, loads: 0 };
  let findings = null;

  // In the program's current directory under its own name. A query that holds the file keeps
  // reading the one it opened; the next click opens this one.
  function installReference(bytes) {
    Module.FS.writeFile(kReferenceName + '.new', bytes);
    Module.FS.rename(kReferenceName + '.new', kReferenceName);
  }

  function check(name) {
    const reportPointer = Module._malloc(4);
    const path = Module._malloc(Module.lengthBytesUTF8(kReferenceName) + 1);
    const label = Module._malloc(Module.lengthBytesUTF8(name) + 1);
    Module.stringToUTF8(kReferenceName, path, Module.lengthBytesUTF8(kReferenceName) + 1);
    Module.stringToUTF8(name, label, Module.lengthBytesUTF8(name) + 1);
    // Called directly, not through ccall: a click may be waiting in the dialogue meanwhile.
    const status = Module._vorla2_CheckReference(path, label, reportPointer);
    const report = Module.HEAPU32[reportPointer >> 2];
    const text = Module.UTF8ToString(report);
    [report, reportPointer, path, label].forEach((pointer) => Module._free(pointer));
    return { status, text };
  }

  function useReference(name, bytes, shipped) {
    installReference(bytes);
    reference = { name, shipped, loads: reference.loads + 1 };
    byId('reference-name').textContent = name;
    byId('reference-origin').textContent = shipped ? '(fourni avec vorla2)' : '(le vôtre, gardé par ce navigateur)';
    byId('shipped-file').hidden = shipped;
    if (shipped) {
      findings = null;
      byId('findings').hidden = true;
      return;
    }
    findings = check(name);
    byId('findings-name').textContent = name;
    byId('findings-text').textContent = findings.text;
    byId('findings').hidden = false;
  }

  async function openUserFile(file) {
    if (!file)
      return;
    const bytes = new Uint8Array(await file.arrayBuffer());
    useReference(file.name, bytes, false);
    await storage.save({ name: file.name, bytes });
  }

  byId('open-file').addEventListener('click', () => byId('file-input').click());
  byId('file-input').addEventListener('change', (event) => {
    openUserFile(event.target.files[0]);
    event.target.value = '';
  });
  byId('shipped-file').addEventListener('click', async () => {
    useReference(kReferenceName, shippedBytes, true);
    await storage.forget();
    byId('open-file').focus();
  });
  document.addEventListener('dragover', (event) => {
    event.preventDefault();
    document.body.classList.add('dropping');
  });
  document.addEventListener('dragleave', () => document.body.classList.remove('dropping'));
  document.addEventListener('drop', (event) => {
    event.preventDefault();
    document.body.classList.remove('dropping');
    if (event.dataTransfer && event.dataTransfer.files.length > 0)
      openUserFile(event.dataTransfer.files[0]);
  });

  // ---- The program. ----

  const programUrl = new URL('vorla2.wasm', document.baseURI).href;

  window.Module = {
    vorla2Page: { readInput, writeOutput: terminal.write, showForm, showBox, programUrl: () => programUrl },
    locateFile: (path) => new URL(path, document.baseURI).href,
    print: (text) => console.log(text),
    printErr: (text) => console.warn(text),
  };

  async function start() {
    const response = await fetch(kReferenceName);
    shippedBytes = new Uint8Array(await response.arrayBuffer());
    const stored = await storage.load();
    // Once the run-time is up and before main runs: the reference in place, a user's own
    // checked first.
    Module.onRuntimeInitialized = () => {
      if (stored && stored.bytes)
        useReference(stored.name, new Uint8Array(stored.bytes), false);
      else
        useReference(kReferenceName, shippedBytes, true);
    };
    const script = document.createElement('script');
    script.src = 'vorla2.js';
    document.body.appendChild(script);
  }

  if ('serviceWorker' in navigator && window.isSecureContext)
    navigator.serviceWorker.register('sw.js').catch(() => {});
  start();

  // ---- For tests and benchmarks (documented in the README). ----

  window.vorla2Test = {
    // Every byte the program has written, each as one character of code 0 to 255.
    output: terminal.output,
    outputLength: terminal.outputLength,
    box: () => (boxShown ? { caption: boxShown.caption, text: boxShown.text } : null),
    waiting: terminal.waiting,
    typedAhead: terminal.typedAhead,
    clickRuns: () => clickRuns,
    formShown: () => !byId('Form1').hidden,
    // The file in use; `loads` counts the files put in place since the page opened.
    reference: () => Object.assign({}, reference),
    findings: () => (findings ? { status: findings.status, text: findings.text } : null),
    timings: () => Object.assign({}, timings),
  };
})();
