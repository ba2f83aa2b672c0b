// SPDX-License-Identifier: GPL-2.0-or-later
// Reads an exported issue site in Debian's chromium as a visitor would:
// the navigation screen, a rubric, an article link, the browser's back, a
// picture show, and every picture of every gallery. Exits non-zero at the
// first thing that does not work.
//   node follow-site.mjs SITE_DIR [SCREENSHOT_DIR]
import { chromium } from 'playwright-core';
import path from 'node:path';
import { pathToFileURL } from 'node:url';

const [site, shots] = process.argv.slice(2);
const url = (rel) => pathToFileURL(path.join(path.resolve(site), rel)).href;

const browser = await chromium.launch({
  executablePath: process.env.CHROMIUM || '/usr/bin/chromium',
  // Without these, chromium reaches for Google's services, which a closed
  // network refuses again and again.
  args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
         '--disable-background-networking', '--disable-component-update', '--disable-sync'],
});
let failed = false;
const fail = (what) => { console.error(`FAIL: ${what}`); failed = true; };

try {
  const page = await browser.newPage({ viewport: { width: 1000, height: 800 } });
  const shot = async (name) => shots && page.screenshot({ path: path.join(shots, name) });

  // A picture "shows" when it has loaded with a size.
  const shows = (selector) => page.$eval(selector, (img) => img.complete && img.naturalWidth > 0);
  const expectPage = async (ending, picture) => {
    if (!page.url().endsWith(ending)) fail(`at ${page.url()}, wanted ${ending}`);
    else if (!(await shows(picture))) fail(`the picture of ${ending} does not show`);
  };

  await page.goto(url('index.html'));
  await expectPage('index.html', 'img[usemap="#navigation"]');
  const screenWidth = await page.$eval('img[usemap="#navigation"]', (img) => img.naturalWidth);
  if (screenWidth !== 800) fail(`the navigation screen is ${screenWidth} wide`);

  // Hovering a rubric lights it, with no script.
  await page.hover('#rub-2');
  const lit = await page.$eval('#rub-2', (a) => getComputedStyle(a).backgroundImage);
  if (!lit.includes('screen/rub-2.png')) fail(`a hovered rubric shows ${lit}`);
  await shot('index.png');

  // A rubric opens its article.
  await Promise.all([page.waitForURL(/hry\.html$/), page.click('#rub-2')]);
  await expectPage('articles/hry.html', 'img.page');

  // The article of links, from its item; then one of its links, by the
  // place on the page picture where the reader would click it.
  await page.goBack();
  await expectPage('index.html', 'img[usemap="#navigation"]');
  await Promise.all([page.waitForURL(/odkazy\.html$/), page.click('#item-1')]);
  await expectPage('articles/odkazy.html', 'img.page');
  const text = await page.$eval('.text', (div) => div.textContent);
  if (!text.includes('Odkazy všech druhů')) fail('the article text is not on its page');
  await shot('odkazy.png');

  const clickArea = async (href) => {
    const [x1, y1, x2, y2] = (await page.$eval(`area[href="${href}"]`, (a) => a.coords))
      .split(',').map(Number);
    const box = await (await page.$('img.page')).boundingBox();
    await page.mouse.click(box.x + (x1 + x2) / 2, box.y + (y1 + y2) / 2);
  };
  await Promise.all([page.waitForURL(/recenze\.html$/), clickArea('recenze.html')]);
  await expectPage('articles/recenze.html', 'img.page');

  // Back through the browser's history.
  await page.goBack();
  await expectPage('articles/odkazy.html', 'img.page');

  // A picture show as a gallery with its captions.
  const gallery = await page.$eval('area[href^="../shows/"]', (a) => a.getAttribute('href'));
  await Promise.all([page.waitForURL(/shows\//), clickArea(gallery)]);
  await expectPage('.html', 'figure img');
  const caption = await page.$eval('figcaption', (c) => c.textContent);
  if (caption !== 'Modrá zátoka') fail(`the first caption reads "${caption}"`);
  await shot('gallery.png');

  // Every picture of every gallery of the site loads, not only the first.
  const fs = await import('node:fs');
  for (const name of fs.readdirSync(path.join(site, 'shows'))) {
    await page.goto(url(path.join('shows', name)));
    const broken = await page.$$eval('figure img', (imgs) =>
      imgs.filter((img) => !(img.complete && img.naturalWidth > 0)).map((img) => img.src));
    const count = await page.$$eval('figure img', (imgs) => imgs.length);
    if (count === 0) fail(`${name} holds no picture`);
    for (const src of broken) fail(`${name}: ${src} does not load`);
  }
} catch (e) {
  fail(e.message);
} finally {
  await browser.close();
}
process.exit(failed ? 1 : 0);
