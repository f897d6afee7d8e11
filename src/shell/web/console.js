// vorla2's console: the xterm.js terminal the program writes to, and the line discipline that
// turns what the user types into the lines the program reads. This file only defines the
// factory, so that it runs in any browser; page.js makes the console once WebAssembly is there.
'use strict';

// element: where the terminal goes; memory(): the program's bytes (Module.HEAPU8), where a read
// puts the line; onTab(shiftKey): where Tab and Shift-Tab send the keyboard.
window.vorla2Console = function ({ element, memory, onTab }) {
  const kCtrlD = '\x04';
  const kCtrlZ = '\x1a';
  const encoder = new TextEncoder();

  const terminal = new Terminal({ cols: 80, rows: 25, screenReaderMode: true, convertEol: false,
                                  scrollback: 5000, fontSize: 13 });
  terminal.open(element);
  // Tab and Shift-Tab leave the console, so that the keyboard alone can always reach the rest.
  terminal.attachCustomKeyEventHandler((event) => {
    if (event.key !== 'Tab')
      return true;
    if (event.type === 'keydown') {
      event.preventDefault();
      onTab(event.shiftKey);
    }
    return false;
  });

  const decoder = new TextDecoder('utf-8');
  const received = [];       // every byte the program wrote, in order
  const typedLines = [];     // lines typed ahead, each as bytes with CR LF; null for an end of input
  let line = [];             // the line being typed, one character a string
  let pendingRead = null;    // the program's read that waits for a line

  function write(bytes) {
    for (const byte of bytes)
      received.push(byte);
    terminal.write(decoder.decode(bytes, { stream: true }));
  }

  function echo(text) { terminal.write(text); }

  function serveRead() {
    if (pendingRead === null || typedLines.length === 0)
      return;
    const { buffer, size, resolve } = pendingRead;
    pendingRead = null;
    const head = typedLines[0];
    if (head === null) {
      typedLines.shift();
      resolve(0);
      return;
    }
    const count = Math.min(size, head.length);
    memory().set(head.subarray(0, count), buffer);
    if (count === head.length)
      typedLines.shift();
    else
      typedLines[0] = head.subarray(count);
    resolve(count);
  }

  function endLine(bytes) {
    typedLines.push(bytes);
    serveRead();
  }

  // As a terminal's line discipline does: echo, Backspace, Enter as CR LF; Ctrl-D at the start
  // of a line (or Ctrl-Z then Enter, as on the Windows console) ends the input of this click.
  function typed(data) {
    if (data.startsWith('\x1b'))
      return;  // arrows and function keys edit nothing here
    for (const character of data) {
      if (character === '\r' || character === '\n') {
        echo('\r\n');
        const text = line.join('');
        line = [];
        endLine(text === kCtrlZ ? null : Uint8Array.from([...encoder.encode(text), 13, 10]));
      } else if (character === '\x7f' || character === '\b') {
        if (line.length > 0) {
          const removed = line.pop();
          echo(removed === kCtrlZ ? '\b\b  \b\b' : '\b \b');
        }
      } else if (character === kCtrlD) {
        if (line.length === 0) {
          endLine(null);
        } else {
          // Mid-line, Ctrl-D hands on what is typed, without a line end.
          endLine(encoder.encode(line.join('')));
          line = [];
        }
      } else if (character === kCtrlZ) {
        line.push(character);
        echo('^Z');
      } else if (character >= ' ') {
        line.push(character);
        echo(character);
      }
    }
  }
  terminal.on('data', typed);

  // The program's read of at most size bytes at buffer: resolves with the count, 0 at an end of
  // input, as soon as a typed line is there.
  function read(buffer, size) {
    return new Promise((resolve) => {
      pendingRead = { buffer, size, resolve };
      serveRead();
    });
  }

  return {
    write,
    read,
    focus: () => terminal.focus(),
    // Every byte the program has written, each as one character of code 0 to 255.
    output: () => String.fromCharCode.apply(null, received.slice(-1000000)),
    outputLength: () => received.length,
    waiting: () => pendingRead !== null,
    typedAhead: () => typedLines.length,
  };
};
