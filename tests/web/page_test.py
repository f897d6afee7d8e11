#!/usr/bin/python3
"""The web page in headless Chromium, typed into as a person types: its dialogues give, byte for
byte, what the Linux query driver gives on the same reference and input; the error box; the
user's own file; offline; the keyboard alone; a phone's width.
Usage: page_test.py --site build-web/site --query build/tools/vorla2-query
                    --verifier build/src/verifier/vorla2-verifier [unittest options]
Exits 77 (skipped) when the site has not been built."""
import argparse
import pathlib
import subprocess
import sys
import tempfile
import unittest
import zipfile

from selenium.webdriver.common.action_chains import ActionChains
from selenium.webdriver.common.by import By
from selenium.webdriver.common.keys import Keys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
from browser import TOP, Page, chromium, served_site, wait_for  # noqa: E402

SITE = None
QUERY = None
VERIFIER = None
SHIPPED = TOP / 'data/vorla.ref'
FIXTURES = TOP / 'tests/support/fixtures'
SHIPPED_ENTRIES = SHIPPED.read_bytes().count(b'\n') // 13
FIRST_QUESTION = b'Quelle partie du corps voulez-vous considerer ?'
CTRL_D = 'ctrl-d'


class Paste(str):
    """A block pasted into the console, its lines ended by LF as a clipboard holds them."""


def entry(partie, systeme, etude, libelle, organique):
    lines = [str(partie), str(systeme), str(etude), libelle, 't5', 't6', str(organique), '0',
             't9', 't10', 't11', 't12', 't13']
    return ''.join(line + '\r\n' for line in lines).encode('utf-8')


TWO_ENTRIES = entry(1, 1, 1, 'Le cerveau, siège de la pensée', 1) + entry(3, 2, 0, 'Le cœur', 0)


def run_driver(reference, typed):
    """vorla2-query in a folder holding `reference`, its input the bytes the page hands on for
    the `typed` lines, ended where the typing ends. Gives (output, failure line)."""
    with tempfile.TemporaryDirectory(prefix='vorla2-web-test-') as folder:
        pathlib.Path(folder, 'vorla.ref').write_bytes(reference)
        run = subprocess.run([QUERY], cwd=folder, input=console_bytes(typed), capture_output=True, timeout=60)
        return run.stdout, run.stderr.decode('utf-8').strip()


def console_bytes(typed):
    """What the page's line discipline hands on for the keys typed: each line with CR LF, up to
    an end of input."""
    handed = b''
    for step in typed:
        if isinstance(step, Paste):
            handed += b''.join(line.encode('utf-8') + b'\r\n' for line in step.split('\n')[:-1])
            continue
        if step in (CTRL_D, '\x1a'):
            break
        line = []
        for character in step:
            if character == Keys.BACKSPACE:
                line = line[:-1]
            else:
                line.append(character)
        handed += ''.join(line).encode('utf-8') + b'\r\n'
    return handed


class PageTest(unittest.TestCase):
    """A browser and the served site for each test class."""

    width, height = 1280, 1000

    @classmethod
    def setUpClass(cls):
        cls.profile = tempfile.TemporaryDirectory(prefix='vorla2-profile-')
        cls.site_context = served_site(SITE)
        cls.address = cls.site_context.__enter__()
        cls.browser_context = chromium(cls.width, cls.height, profile=cls.profile.name)
        cls.driver = cls.browser_context.__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.browser_context.__exit__(None, None, None)
        cls.site_context.__exit__(None, None, None)
        cls.profile.cleanup()

    def open_page(self):
        return Page(self.driver, self.address).open()

    def keys(self, *keys):
        ActionChains(self.driver).send_keys(*keys).perform()

    def ctrl(self, letter):
        ActionChains(self.driver).key_down(Keys.CONTROL).send_keys(letter).key_up(Keys.CONTROL).perform()

    def settled(self, page):
        """Until the program waits for a line with nothing typed ahead, or shows its box."""
        return wait_for(lambda: page.box() or (page.waiting() and page.js('return vorla2Test.typedAhead()') == 0),
                        what='the program to wait or fail')

    def type_steps(self, page, typed):
        for step in typed:
            self.settled(page)
            if page.box():
                break
            if isinstance(step, Paste):
                page.js("""const transfer = new DataTransfer();
                           transfer.setData('text/plain', arguments[0]);
                           document.querySelector('.xterm-helper-textarea').dispatchEvent(
                               new ClipboardEvent('paste', {clipboardData: transfer, bubbles: true, cancelable: true}));""",
                        str(step))
            elif step == CTRL_D:
                self.ctrl('d')
            else:
                self.keys(step, Keys.ENTER)
        self.settled(page)

    def assert_dialogue_as_driver(self, page, reference, typed):
        """Clicks, types `typed`, ends the input with Ctrl-D unless the dialogue failed first,
        and compares the console and the box with the driver's output and failure."""
        self.driver.find_element(By.ID, 'Button1').click()
        self.type_steps(page, typed + [CTRL_D])
        box = wait_for(page.box, what='the box')
        expected, failure = run_driver(reference, typed)
        self.assertEqual(page.output(), expected)
        # The driver's failure line is "<class> <code> <message>".
        self.assertEqual(box, {'caption': 'vorla2', 'text': failure.split(' ', 2)[2] + '.'})
        self.keys(Keys.ENTER)
        wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')

    def use_file(self, page, path):
        """As a person does with "Ouvrir un fichier…": the file chosen in the file input."""
        loads = page.reference()['loads']
        self.driver.find_element(By.ID, 'file-input').send_keys(str(path))
        wait_for(lambda: page.reference()['loads'] > loads, what='the file to be used')
        self.assertEqual(page.reference()['name'], path.name)

    def use_shipped_file(self, page):
        if not page.reference()['shipped']:
            self.driver.find_element(By.ID, 'shipped-file').click()
            wait_for(lambda: page.reference()['shipped'], what='the shipped file')


class Dialogues(PageTest):
    """One table: typed answers, pauses, mistakes and ends of input, page against driver."""

    CASES = [
        # (what, the lines typed (Ctrl-D ends the input there), reference); each dialogue ends
        # with an end of input, which completes the listing, unless it failed before.
        ('the shipped file listed whole, to the next questions',
         ['0', '2', '0', '2'] + ['suite'] * SHIPPED_ENTRIES + ['1'], SHIPPED),
        ('one part and one system; Enter alone at a pause waits for one more line',
         ['1', '2', '1', '2', '', '', 'a', ''], SHIPPED),
        ('answers out of their sets are asked again', ['7', '-1', '3', '5', '2', '0', '9', '2', ''], SHIPPED),
        ('a word for a number', ['1', 'x'], SHIPPED),
        ('a pasted block is typed ahead', [Paste('2\n1\n0\n2\nsuite\nsuite\n'), 'a'], SHIPPED),
        ('Backspace edits the answer', ['12' + Keys.BACKSPACE, '2', '0' + Keys.BACKSPACE + '1', '2', ''], SHIPPED),
        ('Ctrl-D at the first question', [CTRL_D], SHIPPED),
        ('Ctrl-D at the third question', ['4', '1', CTRL_D], SHIPPED),
        ('Ctrl-Z then Enter, as on the Windows console', ['2', '\x1a'], SHIPPED),
        ('a small file, a whole cycle and the next questions, accents', ['0', '2', '0', '2', '', ''], TWO_ENTRIES),
        ('a bad number in the file fails at once', [], (FIXTURES / 'bad-number.ref').read_bytes()),
    ]

    def test_dialogues(self):
        for what, typed, reference in self.CASES:
            with self.subTest(what):
                page = self.open_page()
                if reference is SHIPPED:
                    self.use_shipped_file(page)
                    reference = SHIPPED.read_bytes()
                else:
                    with tempfile.TemporaryDirectory() as folder:
                        path = pathlib.Path(folder, 'essai.ref')
                        path.write_bytes(reference)
                        self.use_file(page, path)
                self.assert_dialogue_as_driver(page, reference, typed)


class ErrorBox(PageTest):
    """The box for each failure the page can meet, its focus, and a new click after it."""

    def test_each_failure_shows_one_box_then_a_new_click_starts_over(self):
        cases = [
            ('a word for a number', SHIPPED, ['x'], 'Saisie numérique incorrecte.'),
            ('an end of input', SHIPPED, [CTRL_D], 'Lecture au-delà de la fin de fichier.'),
            ('a bad number in the file, at once', FIXTURES / 'bad-number.ref', [], 'Saisie numérique incorrecte.'),
        ]
        for what, reference, typed, text in cases:
            with self.subTest(what):
                page = self.open_page()
                if reference is SHIPPED:
                    self.use_shipped_file(page)
                else:
                    self.use_file(page, reference)
                button = self.driver.find_element(By.ID, 'Button1')
                button.click()
                for step in typed:
                    self.settled(page)
                    if step == CTRL_D:
                        self.ctrl('d')
                    else:
                        self.keys(step, Keys.ENTER)
                box = wait_for(page.box, what='the box')
                self.assertEqual(box, {'caption': 'vorla2', 'text': text})
                self.assertEqual(page.focused_id(), 'error-ok')
                self.assertEqual(self.driver.find_element(By.ID, 'error-box').get_attribute('role'), 'alertdialog')
                shown = page.output()
                self.keys(Keys.ENTER)
                wait_for(lambda: page.box() is None, what='the box to close')
                wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')
                self.assertNotEqual(page.focused_id(), 'error-ok')
                # A new click starts over, below what is there.
                button.click()
                if reference is SHIPPED:
                    wait_for(page.waiting, what='the first question again')
                    self.assertEqual(page.output()[:len(shown)], shown)
                    self.assertEqual(page.output()[len(shown):].count(FIRST_QUESTION), 1)
                else:
                    self.assertEqual(wait_for(page.box, what='the box again')['text'], text)
                    self.keys(Keys.ENTER)
                    wait_for(lambda: page.box() is None, what='the box to close')

    def test_clicks_while_a_dialogue_waits_do_nothing(self):
        page = self.open_page()
        self.use_shipped_file(page)
        button = self.driver.find_element(By.ID, 'Button1')
        button.click()
        wait_for(page.waiting, what='the first question')
        self.assertEqual(button.get_attribute('aria-disabled'), 'true')
        shown = page.output()
        button.click()
        button.click()
        self.keys('1', Keys.ENTER)
        self.settled(page)
        self.assertEqual(page.output().count(FIRST_QUESTION), 1)
        self.assertTrue(page.output().startswith(shown))


class OwnFile(PageTest):
    """A user's own reference: checked first, used as it is, kept for the next visit, and the
    shipped one back on request."""

    def test_good_and_bad_files_then_the_shipped_one_back(self):
        page = self.open_page()
        self.assertEqual(page.reference()['shipped'], True)
        with tempfile.TemporaryDirectory() as folder:
            good = pathlib.Path(folder, 'mon-fichier.ref')
            good.write_bytes(TWO_ENTRIES)
            self.use_file(page, good)
            findings = page.js('return vorla2Test.findings()')
            verifier = subprocess.run([VERIFIER, good.name],
                                      cwd=folder, capture_output=True)
            self.assertEqual(findings['text'].encode('utf-8'), verifier.stdout)
            self.assertEqual(findings['status'], verifier.returncode)
            self.assertTrue(self.driver.find_element(By.ID, 'findings').is_displayed())

        # Kept by the browser: there again on the next visit, and used by the click.
        page = self.open_page()
        self.assertEqual((page.reference()['name'], page.reference()['shipped']), ('mon-fichier.ref', False))
        self.assert_dialogue_as_driver(page, TWO_ENTRIES, ['0', '2', '0', '2', ''])

        # Dropped on the page, while a dialogue waits: the findings show at once, the dialogue
        # goes on with the file it opened, and the next click reads the new one.
        page = self.open_page()
        self.driver.find_element(By.ID, 'Button1').click()
        self.type_steps(page, ['0', '2', '0', '2'])
        before = page.output()
        bad = FIXTURES / 'bad-number.ref'
        loads = page.reference()['loads']
        page.js("""const file = new File([Uint8Array.from(arguments[0])], arguments[1]);
                   const transfer = new DataTransfer();
                   transfer.items.add(file);
                   document.body.dispatchEvent(new DragEvent('drop', {dataTransfer: transfer, bubbles: true}));""",
                list(bad.read_bytes()), bad.name)
        wait_for(lambda: page.reference()['loads'] > loads, what='the dropped file')
        self.assertEqual(page.reference()['name'], bad.name)
        # Text and Enter end a pause at once (Enter alone waits for one more line).
        self.keys('a', Keys.ENTER)
        wait_for(lambda: len(page.output()) > len(before), what='the next entry')
        self.settled(page)
        self.assertEqual(page.output(), run_driver(TWO_ENTRIES, ['0', '2', '0', '2', 'a'])[0][:len(page.output())])
        self.ctrl('d')
        wait_for(page.box, what='the box')
        self.keys(Keys.ENTER)
        wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')
        findings = page.js('return vorla2Test.findings()')
        verifier = subprocess.run([VERIFIER, bad.name],
                                  cwd=bad.parent, capture_output=True)
        self.assertEqual(findings['text'].encode('utf-8'), verifier.stdout)
        self.assertEqual(findings['status'], 2)
        self.driver.find_element(By.ID, 'Button1').click()
        self.assertEqual(wait_for(page.box, what='the box')['text'], 'Saisie numérique incorrecte.')
        self.keys(Keys.ENTER)
        wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')

        self.driver.find_element(By.ID, 'shipped-file').click()
        wait_for(lambda: page.js('return vorla2Test.reference().shipped'), what='the shipped file')
        self.assertFalse(self.driver.find_element(By.ID, 'findings').is_displayed())
        page = self.open_page()
        self.assertEqual((page.reference()['name'], page.reference()['shipped']), ('vorla.ref', True))


class NoWebAssembly(PageTest):
    """A browser without WebAssembly is told so, in French."""

    def test_the_sentence(self):
        self.driver.execute_cdp_cmd('Page.addScriptToEvaluateOnNewDocument', {'source': 'delete window.WebAssembly;'})
        self.driver.get(self.address)
        sentence = wait_for(lambda: self.driver.find_element(By.ID, 'no-webassembly').is_displayed()
                            and self.driver.find_element(By.ID, 'no-webassembly').text, what='the sentence')
        self.assertIn('ne sait pas exécuter WebAssembly', sentence)
        self.assertFalse(self.driver.find_element(By.ID, 'Button1').is_displayed())


class Offline(PageTest):
    """After one visit the page works with the server gone, and a browser can install it."""

    def test_reload_without_the_server(self):
        page = self.open_page()
        wait_for(lambda: page.js('return !!navigator.serviceWorker.controller'), timeout=30,
                 what='the service worker to take the page')
        self.assertEqual(self.driver.execute_cdp_cmd('Page.getAppManifest', {})['errors'], [])
        self.assertEqual(self.driver.execute_cdp_cmd('Page.getInstallabilityErrors', {})['installabilityErrors'], [])
        self.site_context.__exit__(None, None, None)
        page = self.open_page()
        self.assert_dialogue_as_driver(page, SHIPPED.read_bytes(), ['0', '2', '0', '2', ''])
        self.site_context = served_site(SITE)
        self.site_context.__enter__()


class KeyboardOnly(PageTest):
    """Everything with the keyboard alone, and the console as a screen reader reads it."""

    def test_a_whole_session_by_keyboard(self):
        page = self.open_page()
        self.assertEqual(page.focused_id(), 'Button1')
        self.keys(Keys.ENTER)
        wait_for(page.waiting, what='the first question')
        self.keys('0', Keys.ENTER, '2', Keys.ENTER, 'x', Keys.ENTER)
        wait_for(page.box, what='the box')
        self.keys(Keys.SPACE)
        wait_for(lambda: not page.js('return vorla2Test.clickRuns()'), what='the click to end')
        # Out of the console and back to Button1; Space starts a new query.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(page.focused_id(), 'Button1')
        self.keys(Keys.SPACE)
        wait_for(lambda: page.output().count(FIRST_QUESTION) == 2, what='a new query')
        # "Ouvrir un fichier…" is in reach too.
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        ActionChains(self.driver).key_down(Keys.SHIFT).send_keys(Keys.TAB).key_up(Keys.SHIFT).perform()
        self.assertEqual(page.focused_id(), 'open-file')
        # The screen reader's view of the console: a live region holding the lines written.
        live = page.js("const r = document.querySelector('.xterm-accessibility-tree');"
                       "return r ? r.textContent : null")
        self.assertIsNotNone(live)
        self.assertIn('Quelle partie du corps', live)


class PhoneWidth(PageTest):
    """A 360-pixel screen: Form1 scaled down whole, the console 80 columns, scrolled."""

    width, height = 360, 740

    def test_form1_fits_and_the_console_scrolls(self):
        page = self.open_page()
        sizes = page.js("""
            const form = document.getElementById('Form1').getBoundingClientRect();
            const console_ = document.getElementById('console');
            return {form: form.width, page: document.documentElement.clientWidth,
                    scrolls: console_.scrollWidth > console_.clientWidth};""")
        self.assertLessEqual(sizes['form'], sizes['page'])
        self.assertTrue(sizes['scrolls'])
        self.assert_dialogue_as_driver(page, SHIPPED.read_bytes(), ['0', '2', '0', '2', ''])


class Zip(unittest.TestCase):
    """vorla2-web-0.1.zip holds the site, in one folder, byte for byte."""

    def test_the_zip_is_the_site(self):
        with zipfile.ZipFile(SITE.parent / 'vorla2-web-0.1.zip') as archive:
            held = {name: archive.read(name) for name in archive.namelist() if not name.endswith('/')}
        self.assertEqual(held, {f'vorla2-web-0.1/{path.name}': path.read_bytes()
                                for path in SITE.iterdir() if path.is_file()})


def main():
    global SITE, QUERY, VERIFIER
    parser = argparse.ArgumentParser()
    parser.add_argument('--site', required=True)
    parser.add_argument('--query', required=True)
    parser.add_argument('--verifier', required=True)
    arguments, rest = parser.parse_known_args()
    SITE, QUERY = pathlib.Path(arguments.site).resolve(), str(pathlib.Path(arguments.query).resolve())
    VERIFIER = str(pathlib.Path(arguments.verifier).resolve())
    if not (SITE / 'index.html').is_file():
        print(f'skipped: no web build in {SITE} (scripts/web-build.sh makes it)')
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == '__main__':
    main()
