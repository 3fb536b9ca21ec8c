// Firefox ESR for the dashboard's browser tests: puppeteer-core over
// WebDriver BiDi, driven by JSON lines on standard input (one request a
// line: {id, op, ...}) and answering one JSON line each on standard output.
// Started by dashboard_harness.py; ends when its input closes.
import { createInterface } from 'node:readline';
import puppeteer from 'puppeteer-core';

const [executablePath, width, height] = process.argv.slice(2);
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath,
  headless: true,
  args: [`--width=${width}`, `--height=${height}`],
  extraPrefsFirefox: { 'intl.accept_languages': 'zh-CN', 'browser.shell.checkDefaultBrowser': false },
});
const page = (await browser.pages())[0] || (await browser.newPage());
await page.setViewport({ width: Number(width), height: Number(height) });

// What the page logged as an error and what failed to load, since asked last.
let errors = [];
let dialogs = [];
page.on('console', (m) => { if (m.type() === 'error') errors.push(m.text()); });
page.on('pageerror', (e) => errors.push(String(e)));
page.on('response', (r) => { if (r.status() >= 400) errors.push(`${r.status()} ${r.url()}`); });
page.on('requestfailed', (r) => errors.push(`failed ${r.url()}`));
page.on('dialog', async (d) => { dialogs.push(d.message()); await d.dismiss(); });

// The element `index` of those `css` selects.
async function element(css, index) {
  const all = await page.$$(css);
  if (index >= all.length) throw new Error(`no element ${index} of ${css}`);
  return all[index];
}

const ops = {
  goto: (r) => page.goto(r.url, { waitUntil: 'load' }).then(() => null),
  // An argument {element: [css, index]} stands for that element of the page.
  eval: (r) => page.evaluate(`(function () { ${r.script}\n}).apply(null, ${JSON.stringify(r.args || [])}.map(
      (a) => (a && a.element ? document.querySelectorAll(a.element[0])[a.element[1]] : a)))`),
  count: (r) => page.$$(r.css).then((all) => all.length),
  click: async (r) => { await (await element(r.css, r.index)).click(); return null; },
  type: async (r) => {
    const e = await element(r.css, r.index);
    await e.focus();
    for (const c of r.text) {
      if (c === '\n') await page.keyboard.press('Enter');
      else if (c.charCodeAt(0) < 128) await page.keyboard.type(c);
      else await page.keyboard.sendCharacter(c);
    }
    return null;
  },
  errors: () => { const e = errors; errors = []; return e; },
  dialogs: () => dialogs,
  screenshot: (r) => page.screenshot({ path: r.path }).then(() => null),
};

const input = createInterface({ input: process.stdin });
for await (const line of input) {
  const request = JSON.parse(line);
  let answer;
  try {
    answer = { id: request.id, value: (await ops[request.op](request)) ?? null };
  } catch (e) {
    answer = { id: request.id, error: String(e && e.message ? e.message : e) };
  }
  process.stdout.write(JSON.stringify(answer) + '\n');
}
await browser.close();
