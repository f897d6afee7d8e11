#!/usr/bin/env bash
# Serves the web page, build-web/site (made by scripts/web-build.sh), on 127.0.0.1 and prints
# its address. Usage: scripts/web-serve.sh [PORT]   (8020 by default; 0 for any free port)
# Any static server will do as well: the site needs nothing but files and their MIME types.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
site=${VORLA2_SITE:-$top/build-web/site}
[[ -f $site/index.html ]] || { echo "web-serve.sh: no site in $site; run scripts/web-build.sh first" >&2; exit 2; }
exec python3 - "$site" "${1:-8020}" <<'PYTHON'
import functools, http.server, sys

class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      '.wasm': 'application/wasm', '.js': 'text/javascript',
                      '.webmanifest': 'application/manifest+json', '.svg': 'image/svg+xml',
                      '.ref': 'application/octet-stream'}
    def log_message(self, *args):
        pass

site, port = sys.argv[1], int(sys.argv[2])
server = http.server.ThreadingHTTPServer(('127.0.0.1', port), functools.partial(Handler, directory=site))
print(f'vorla2 : http://127.0.0.1:{server.server_address[1]}/', flush=True)
server.serve_forever()
PYTHON
