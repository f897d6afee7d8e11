#!/usr/bin/python3
"""Makes one browser script of Debian's xterm.js (node-xterm, CommonJS modules, the Terminal
class on window.Terminal): libjs-xterm's own bundle is only a stub that requires them.
Usage: bundle-xterm.py LIB_DIR OUTPUT"""
import json
import pathlib
import re
import sys

lib = pathlib.Path(sys.argv[1])
modules = {}
for path in sorted(lib.rglob('*.js')):
    if path.name.endswith('.test.js'):
        continue
    name = path.relative_to(lib).with_suffix('').as_posix()
    source = re.sub(r'^//# sourceMappingURL=.*$', '', path.read_text(encoding='utf-8'), flags=re.M)
    modules[name] = source

parts = ['(function () {\n"use strict";\nvar definitions = {\n']
for name, source in modules.items():
    parts.append(json.dumps(name) + ': function (require, module, exports) {\n' + source + '\n},\n')
parts.append('''};
var loaded = {};
function resolve(from, request) {
  var path = from.split("/").slice(0, -1);
  request.replace(/\\.js$/, "").split("/").forEach(function (step) {
    if (step === "..") path.pop(); else if (step !== ".") path.push(step);
  });
  var name = path.join("/");
  if (!(name in definitions) && (name + "/index") in definitions) name += "/index";
  if (!(name in definitions)) throw new Error("xterm bundle: no module " + request + " from " + from);
  return name;
}
function load(name) {
  if (name in loaded) return loaded[name].exports;
  var module = { exports: {} };
  loaded[name] = module;
  definitions[name].call(module.exports, function (request) { return load(resolve(name, request)); },
                         module, module.exports);
  return module.exports;
}
window.Terminal = load("public/Terminal").Terminal;
})();
''')
pathlib.Path(sys.argv[2]).write_text(''.join(parts), encoding='utf-8')
