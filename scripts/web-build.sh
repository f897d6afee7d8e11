#!/usr/bin/env bash
# Builds vorla2 for the web: installs what is missing (scripts/packages/web.txt), then the web
# preset makes build-web/site, the folder of static files to put on any web server, and
# build-web/vorla2-web-0.1.zip, the same folder zipped.
set -euo pipefail
top=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$top"
scripts/setup.sh web
# Debian's emscripten finds its JavaScript modules (acorn) there, whichever node runs it.
export NODE_PATH=${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs
cmake --workflow --preset web
echo "build-web/site and build-web/vorla2-web-0.1.zip are ready; scripts/web-serve.sh serves the site."
