"""Headless Chromium on the page, through chromium-driver and Selenium, for the page's tests and
benchmarks: the site served by scripts/web-serve.sh, a fresh browser profile each time."""
import contextlib
import os
import pathlib
import subprocess
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.service import Service

TOP = pathlib.Path(__file__).resolve().parents[2]


def wait_for(condition, timeout=20.0, what='the condition'):
    """Polls `condition` until it gives a true value, which is returned; fails after `timeout`."""
    deadline = time.monotonic() + timeout
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f'timed out waiting for {what}')
        time.sleep(0.02)


@contextlib.contextmanager
def served_site(site):
    """The site on 127.0.0.1, by the README's own command; yields its address."""
    environment = dict(os.environ, VORLA2_SITE=str(site))
    server = subprocess.Popen(['bash', str(TOP / 'scripts/web-serve.sh'), '0'], stdout=subprocess.PIPE,
                              env=environment, text=True)
    try:
        line = server.stdout.readline()
        if 'http://' not in line:
            raise AssertionError(f'web-serve.sh printed {line!r}')
        yield line[line.index('http://'):].strip()
    finally:
        server.terminate()
        server.wait(timeout=10)
        server.stdout.close()


@contextlib.contextmanager
def chromium(width=1280, height=1000, profile=None):
    """Headless Chromium; root (as in CI) needs --no-sandbox. `profile` keeps a profile folder
    across browsers (for offline and stored-file tests); else a fresh one."""
    with tempfile.TemporaryDirectory(prefix='vorla2-chromium-') as scratch:
        options = webdriver.ChromeOptions()
        options.binary_location = '/usr/bin/chromium'
        for argument in ['--headless', '--disable-gpu', '--disable-quic', '--no-first-run',
                         '--disable-background-networking', '--disable-component-update',
                         '--disable-sync', f'--user-data-dir={profile or scratch}',
                         f'--window-size={width},{height}']:
            options.add_argument(argument)
        if os.geteuid() == 0:
            options.add_argument('--no-sandbox')
        driver = webdriver.Chrome(service=Service('/usr/bin/chromedriver'), options=options)
        if width < 500:
            # Headless windows are never narrower than 500 pixels: a phone's screen is emulated.
            driver.execute_cdp_cmd('Emulation.setDeviceMetricsOverride',
                                   {'width': width, 'height': height, 'deviceScaleFactor': 1, 'mobile': True})
        try:
            yield driver
        finally:
            driver.quit()


class Page:
    """The page as a user sees it, with the automation interface window.vorla2Test."""

    def __init__(self, driver, address):
        self.driver = driver
        self.address = address

    def open(self):
        self.driver.get(self.address)
        wait_for(lambda: self.js('return !!window.vorla2Test && vorla2Test.formShown()'), what='Form1')
        return self

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def output(self):
        return self.js('return vorla2Test.output()').encode('latin-1')

    def box(self):
        return self.js('return vorla2Test.box()')

    def waiting(self):
        return self.js('return vorla2Test.waiting()')

    def reference(self):
        return self.js('return vorla2Test.reference()')

    def focused_id(self):
        return self.js('return document.activeElement ? document.activeElement.id : null')
