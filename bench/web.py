#!/usr/bin/python3
"""The web page's benchmark: the site's size compressed, the time from loading to Form1 shown
and from the click to the first question, and one query over 10^5 entries in the page against
the native driver, as a ratio. Prints one line per figure.

  /usr/bin/python3 bench/web.py [BUILD_DIR [SITE]]    (build and build-web/site by default)

The query: answers 1, 1, 1, 1 (about one entry in 144 listed), typed ahead with the end of
input, so that the whole file is read twice and the click ends at the end of input; in the page
from the click to the box, natively vorla2-query's wall time; medians of RUNS (default 5)."""
import gzip
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / 'tests/web'))
from browser import TOP, Page, chromium, served_site, wait_for  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402

build = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else TOP / 'build').resolve()
site = pathlib.Path(sys.argv[2] if len(sys.argv) > 2 else TOP / 'build-web/site').resolve()
runs = int(os.environ.get('RUNS', '5'))
answers = b'1\r\n1\r\n1\r\n1\r\n'

files = sorted(path for path in site.iterdir() if path.is_file())
raw = sum(path.stat().st_size for path in files)
compressed = sum(len(gzip.compress(path.read_bytes(), 9)) for path in files)
print(f'site: {len(files)} files, {raw / 1024:.0f} KiB, {compressed / 1024:.0f} KiB with gzip -9')
zip_file = site.parent / 'vorla2-web-0.1.zip'
if zip_file.exists():
    print(f'zip: {zip_file.stat().st_size / 1024:.0f} KiB')

with tempfile.TemporaryDirectory(prefix='vorla2-web-bench-') as folder:
    reference = pathlib.Path(folder, 'bench.ref')
    with reference.open('wb') as out:
        subprocess.run([str(build / 'bench/vorla2-genref'), '100000'], stdout=out, check=True)
    pathlib.Path(folder, 'vorla.ref').write_bytes(reference.read_bytes())
    native = []
    for _ in range(runs):
        start = time.perf_counter()
        run = subprocess.run([str(build / 'tools/vorla2-query')], cwd=folder, input=answers, capture_output=True)
        assert run.stderr.startswith(b'EInOutError 100 '), run.stderr
        native.append(time.perf_counter() - start)
    pathlib.Path(folder, 'vorla.ref').unlink(missing_ok=True)

    with served_site(site) as address:
        first, later, first_question = [], [], []
        for _ in range(runs):
            with chromium() as driver:
                page = Page(driver, address)
                for visit in (first, later):
                    page.open()
                    wait_for(lambda: page.js('return !!navigator.serviceWorker.controller') or visit is later
                             or page.js('return navigator.serviceWorker.ready.then(() => true)'), what='the worker')
                    visit.append(page.js('return vorla2Test.timings().formShown'))
                driver.find_element(By.ID, 'Button1').click()
                wait_for(page.waiting, what='the first question')
                first_question.append(page.js('return vorla2Test.timings().firstQuestion'))
        print(f'Form1 shown: {statistics.median(first):.0f} ms after loading (first visit), '
              f'{statistics.median(later):.0f} ms (from the service worker\'s copy)')
        print(f'click to the first question: {statistics.median(first_question):.1f} ms')

        with chromium() as driver:
            page = Page(driver, address).open()
            driver.find_element(By.ID, 'file-input').send_keys(str(reference))
            wait_for(lambda: page.reference()['name'] == 'bench.ref', timeout=120, what='the file')
            in_page = []
            for _ in range(runs):
                driver.find_element(By.ID, 'terminal').click()
                ActionChains(driver).send_keys('1', Keys.ENTER, '1', Keys.ENTER, '1', Keys.ENTER, '1', Keys.ENTER) \
                    .key_down(Keys.CONTROL).send_keys('d').key_up(Keys.CONTROL).perform()
                wait_for(lambda: page.js('return vorla2Test.typedAhead()') == 5, what='typing')
                driver.find_element(By.ID, 'Button1').click()
                assert wait_for(page.box, timeout=300, what='the end of the query')['text'].startswith('Lecture')
                in_page.append(page.js('return vorla2Test.timings().clickToBox') / 1000)
                ActionChains(driver).send_keys(Keys.ENTER).perform()
                wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')
    ratio = statistics.median(in_page) / statistics.median(native)
    print(f'query over 10^5 entries: {statistics.median(in_page) * 1000:.0f} ms in the page, '
          f'{statistics.median(native) * 1000:.0f} ms native: {ratio:.2f} x')
