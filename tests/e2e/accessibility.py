# SPDX-License-Identifier: GPL-2.0-or-later
# The demo through AT-SPI, as a screen reader sees it: the navigation
# screen's rubrics, items, article and links, pressed through their
# actions; the keyboard's focus; the names of every window's controls.
#   accessibility.py  (the reader runs on the demo; DISPLAY and the buses set)
import subprocess
import sys
import time

import pyatspi

failures = []


def fail(what):
    print("FAIL:", what)
    failures.append(what)


def until(find, what, seconds=20):
    end = time.time() + seconds
    while time.time() < end:
        try:
            found = find()
        except Exception:
            found = None
        if found:
            return found
        time.sleep(0.2)
    fail(what)
    sys.exit(1)


def descendants(node, depth=0):
    if node is None or depth > 8:
        return
    yield node
    for child in node:
        yield from descendants(child, depth + 1)


def app():
    for a in pyatspi.Registry.getDesktop(0):
        if a is not None and a.name == "vellora":
            return a


def scene():
    for node in descendants(app()):
        if node.getRoleName() == "panel" and any(c.getRoleName() == "document frame" for c in node):
            return node


def named(parent, role, name):
    for node in descendants(parent):
        if node.getRoleName() == role and node.name == name:
            return node


def press(node):
    action = node.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    for i, name in enumerate(names):
        if name.lower() == "press":
            action.doAction(i)
            return
    fail(f"{node.name} cannot be pressed, only {names}")


def article():
    return next(c for c in scene() if c.getRoleName() == "document frame")


def text_of(document):
    t = document.queryText()
    return t.getText(0, t.characterCount)


screen = until(scene, "no navigation screen with an article")

# The rubrics by their articles' first lines, the items by their hints.
for role, name in [
    ("push button", "Vítejte v ukázkovém čísle"),
    ("push button", "Hry ve dvou sloupcích"),
    ("push button", "Barvy a přechody"),
    ("push button", "Redakce"),
    ("push button", "Článek s odkazy"),
    ("push button", "Obrázky"),
    ("push button", "Napište redakci"),
    ("push button", "Ukončit diskmag"),
]:
    if not named(screen, role, name):
        fail(f"no {role} named {name!r}")

# The article on show reads as its text.
until(lambda: "Vítejte v ukázkovém čísle" in text_of(article()), "the first article's text")

# A rubric pressed through its action opens its article, whose links are
# named by their text and lead on when pressed.
press(named(screen, "push button", "Článek s odkazy"))
until(lambda: article().name == "Odkazy všech druhů", "the links rubric did not open its article")
# The links are the article's own children, in reading order.
links = [n.name for n in article() if n.getRoleName() == "link"]
for name in ["Článek o hrách", "Video", "Archiv k instalaci", "Stránky redakce",
             "Článek: Vítejte v ukázkovém čísle", "Obrázky: Zelené údolí"]:
    if name not in links:
        fail(f"no link named {name!r} among {links}")
# Rows are read in the article's order: a link drawn at a fixed spot keeps
# its own row and loses none; a table reads row by row, label then value.
lines = text_of(article()).split("\n")
for line in ["Video", "Stránky redakce", "Odkaz na pevném místě"]:
    if line not in lines:
        fail(f"the links article has no row {line!r}: {lines}")
press(until(lambda: named(screen, "link", "Recenze s tabulkou"), "no link to the review"))
until(lambda: article().name == "Recenze: Vesmírná hra", "the review did not open")
lines = [line.strip() for line in text_of(article()).split("\n")]
table = ["Vesmírná hra", "Výrobce", "Hvězdné studio", "Minimální konfigurace", "486 DX2; 8 MB"]
if not any(lines[i:i + len(table)] == table for i in range(len(lines))):
    fail(f"the review's table is not read row by row: {lines}")
press(until(lambda: named(screen, "link", "Zpět na odkazy"), "no link back to the links"))
until(lambda: article().name == "Odkazy všech druhů", "the link back did not open the links")
press(until(lambda: named(screen, "link", "Článek o hrách"), "no link to the games article"))
until(lambda: article().name == "Hry ve dvou sloupcích", "pressing a link opened nothing")

# The opened article has the focus, alone, and its rubric is marked as the
# one on show.
until(lambda: article().getState().contains(pyatspi.STATE_FOCUSED), "the opened article has no focus")
focused = [n.name for n in descendants(app()) if n.getState().contains(pyatspi.STATE_FOCUSED)
           and n.getRoleName() != "frame"]
if focused != ["Hry ve dvou sloupcích"]:
    fail(f"focused at once: {focused}")
if not named(screen, "push button", "Hry ve dvou sloupcích").getState().contains(pyatspi.STATE_SELECTED):
    fail("the rubric on show is not marked")

# Every question about the article's text is answered at once, at any
# offset, by any boundary.
text = article().queryText()
n = text.characterCount
for boundary in (pyatspi.TEXT_BOUNDARY_CHAR, pyatspi.TEXT_BOUNDARY_WORD_START,
                 pyatspi.TEXT_BOUNDARY_WORD_END, pyatspi.TEXT_BOUNDARY_SENTENCE_START,
                 pyatspi.TEXT_BOUNDARY_SENTENCE_END, pyatspi.TEXT_BOUNDARY_LINE_START,
                 pyatspi.TEXT_BOUNDARY_LINE_END):
    for offset in (-1, 0, n - 1, n, n + 5):
        started = time.time()
        for ask in (text.getTextAtOffset, text.getTextBeforeOffset, text.getTextAfterOffset):
            ask(offset, boundary)
        if time.time() - started > 2:
            fail(f"the text at {offset} by {boundary} took {time.time() - started:.1f} s")
if text.getText(5, 2) != "":
    fail("text from 5 to 2 is not empty")

# Tab goes on from the article to the first rubric, and Return opens it.
first = named(screen, "push button", "Vítejte v ukázkovém čísle")
for _ in range(40):
    subprocess.run(["xdotool", "key", "Tab"], check=True)
    time.sleep(0.2)
    if first.getState().contains(pyatspi.STATE_FOCUSED):
        break
until(lambda: first.getState().contains(pyatspi.STATE_FOCUSED), "Tab did not reach the first rubric")
subprocess.run(["xdotool", "key", "Return"], check=True)
until(lambda: article().name == "Vítejte v ukázkovém čísle", "Return did not open the rubric")

# Every window's controls have names: the window, how it opens, the
# controls, and the button that closes it.
windows = [
    ("Nastavení diskmagu", "Zvuk a hudba", [("slider", "Zvuky"), ("slider", "Hudba")], "Storno"),
    ("Vellora E-mailer", "Napište redakci",
     [("text", "Vaše jméno:"), ("text", "Váš e-mail:"), ("text", "Předmět:"), ("text", "Text zprávy")],
     "Storno"),
    ("Vellora Phone", "Zavolejte nám", [("text", "Telefonní číslo:")], None),
]
for title, item, controls, close in windows:
    press(named(screen, "push button", item))
    window = until(lambda: next((w for w in app() if w.name == title and w.getState().contains(
        pyatspi.STATE_SHOWING)), None), f"the item {item!r} showed no {title}")
    for role, name in controls:
        if not named(window, role, name):
            found = sorted({(n.getRoleName(), n.name) for n in descendants(window)})
            fail(f"{title}: no {role} named {name!r} among {found}")
    # Nothing in a window is left without a name but its layout.
    for node in descendants(window):
        if node.getRoleName() in ("push button", "text", "slider") and not node.name:
            fail(f"{title}: a {node.getRoleName()} without a name")
    if close:
        press(named(window, "push button", close))
    else:
        subprocess.run(["xdotool", "key", "Escape"], check=True)
    until(lambda: not any(w.name == title and w.getState().contains(pyatspi.STATE_SHOWING)
                          for w in app()), f"{title} did not close")

print(f"{len(failures)} failed")
sys.exit(1 if failures else 0)
