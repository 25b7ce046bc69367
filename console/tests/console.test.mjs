// The console in a real browser (Debian's chromium, headless, driven by
// playwright-core) against the demo shop with the agent: a breakpoint
// placed from the source view, refused while its condition does not
// compile, saved once it does; its status and snapshot after requests to
// the shop, the snapshot opened down to a watch value and a redacted
// property; a logpoint whose messages arrive while the page is open; a
// request path holding markup shown as text; a wrong token refused.
// Screenshots of each step go to build/console-screenshots/.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { appendFileSync, mkdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startDemo, repository } from './support.mjs';

const screenshots = process.env.MOORLANTERN_CONSOLE_SCREENSHOTS ?? join(repository, 'build', 'console-screenshots');
const TIMEOUT = 15000;
let demo;
let browser;
let page;
const consoleErrors = [];

before(async () => {
  mkdirSync(screenshots, { recursive: true });
  demo = await startDemo();
  browser = await chromium.launch({ executablePath: process.env.MOORLANTERN_CONSOLE_CHROMIUM ?? '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1500, height: 900 } });
  page.setDefaultTimeout(TIMEOUT);
  page.on('pageerror', (error) => { consoleErrors.push(error.message); });
  page.on('console', (message) => { if (message.type() === 'error') consoleErrors.push(message.text()); });
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

const shot = (name) => page.screenshot({ path: join(screenshots, `${name}.png`) });

/** Requests to the shop until $done (the agent sees a new breakpoints file within a second). */
async function requestUntil(query, done) {
  for (let i = 0; i < 40; i++) {
    await demo.shop(query);
    if (await done()) return;
    await new Promise((r) => setTimeout(r, 250));
  }
  assert.fail(`not seen after 40 requests of ${query}; results: ${demo.results()}`);
}

test('a wrong token is refused, for the page and its files alike', async () => {
  const context = await browser.newContext();
  const other = await context.newPage();
  const refused = await other.goto(`${demo.base}/?token=${'0'.repeat(48)}`);
  assert.equal(refused.status(), 401);
  assert.match(await other.textContent('body'), /Wrong token/);
  await other.screenshot({ path: join(screenshots, '01-wrong-token.png') });
  for (const path of ['/', '/assets/app.js', '/api/breakpoints', '/api/file?path=index.php']) {
    const response = await other.goto(`${demo.base}${path}`);
    assert.equal(response.status(), 401, path);
  }
  await context.close();
});

test('a snapshot placed from the source view: refused, fixed, saved, placed, captured, opened', async () => {
  const response = await page.goto(demo.address);
  assert.equal(response.status(), 200);
  assert.equal(new URL(page.url()).search, '', 'the token leaves the address');
  assert.match(response.headers()['content-security-policy'], /script-src 'self'/);
  await page.getByRole('button', { name: /Shop\.php/ }).click();
  await page.locator('.line[data-line="41"] .line-number').waitFor();
  await page.locator('.line[data-line="41"] .line-number').click();
  const editor = page.locator('form.editor');
  const condition = editor.locator('input[name=condition]');
  await condition.fill('$total >');
  await assert.doesNotReject(editor.locator('.reason.refused', { hasText: 'Unable to compile condition.' }).waitFor());
  assert.equal(await editor.locator('button[type=submit]').isDisabled(), true, 'not saved while refused');
  await shot('02-condition-refused');
  await condition.fill('$total > 5000');
  await editor.locator('.reason.ok').first().waitFor();
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$discount');
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$customer->name');
  await page.waitForFunction(() => !document.querySelector('form.editor button[type=submit]').disabled);
  await editor.locator('button[type=submit]').click();
  const note = page.locator('.note[data-id="shop-41"]');
  await note.waitFor();
  assert.match(await note.textContent(), /not reported by any request yet/);
  await shot('03-snapshot-saved');

  await requestUntil('customer=ada&apple=3&pear=10', async () => /placed before line 41 in Shop\\checkout/.test(await note.textContent()));
  await page.locator('.note[data-id="shop-41"]', { hasText: '1 fired' }).waitFor();
  await shot('04-snapshot-placed');

  await page.getByRole('tab', { name: /Snapshots/ }).click();
  await page.locator('#snapshot-list .snapshot-open', { hasText: 'shop-41' }).click();
  const view = page.locator('#snapshot-view');
  const discount = view.locator('.tree-row', { has: page.locator('.key.expression', { hasText: '$discount' }) });
  await discount.waitFor();
  assert.equal(await discount.locator('.value').textContent(), '586');
  assert.equal(await view.locator('.tree-row', { has: page.locator('.key.expression', { hasText: '$customer->name' }) }).locator('.value').textContent(), '"ada"');
  const customer = view.locator('.tree-row', { has: page.locator('.key', { hasText: /^\$customer$/ }) });
  await customer.locator('.toggle').click();
  const password = view.locator('.tree-row', { has: page.locator('.key', { hasText: /^password$/ }) });
  await password.waitFor();
  assert.equal(await password.locator('.value').textContent(), '[redacted]');
  assert.match(await password.locator('.value').getAttribute('class'), /redacted/);
  await shot('05-snapshot-tree');

  // The frame's source line, one click away.
  await view.locator('.tree-row .source-link', { hasText: 'src/Shop.php:41' }).first().click();
  await page.locator('.line.target[data-line="41"]').waitFor();
});

test('a logpoint\'s messages arrive while the page is open; markup in a request is text', async () => {
  await page.getByRole('tab', { name: /Log messages/ }).click();
  await page.locator('.line[data-line="20"] .line-number').click();
  const editor = page.locator('form.editor');
  await editor.locator('label.choice', { hasText: 'Logpoint' }).locator('input').check();
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$sku');
  await editor.locator('input[name=format]').fill('$0 x $1');
  await editor.locator('.reason.refused', { hasText: '$1 names expression #2' }).waitFor();
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$line[\'quantity\']');
  await page.waitForFunction(() => !document.querySelector('form.editor button[type=submit]').disabled);
  await editor.locator('button[type=submit]').click();
  await page.locator('.note[data-id="shop-20"]').waitFor();

  const marked = '<script>window.injected=1</script><img/src=x/onerror=window.injected=2>';
  await requestUntil(`customer=bob&plum=2&x=${marked}`, async () => (await page.locator('#log-list .message', { hasText: 'plum x 2' }).count()) > 0);
  const before = await page.locator('#log-list .message').count();
  await demo.shop('customer=cy&pear=12');
  await page.locator('#log-list .message', { hasText: 'pear x 12' }).waitFor();
  assert.ok(await page.locator('#log-list .message').count() > before, 'a new message without reloading');
  await page.locator('#log-list .request', { hasText: marked }).first().waitFor();
  assert.equal(await page.evaluate(() => window.injected), undefined, 'no markup of a result ran');
  assert.equal(await page.locator('#log-list script, #log-list img').count(), 0);
  await page.locator('.note[data-id="shop-20"]', { hasText: 'placed before line 20' }).waitFor();
  await shot('06-logpoint-live');

  await page.fill('#filter-request', 'pear=12');
  assert.equal(await page.locator('#log-list .message').count(), 1);
  await page.fill('#filter-request', '');
});

test('a large snapshot is built a page at a time, as its nodes are opened', async () => {
  const items = Array.from({ length: 5000 }, (_, i) => ({ '@class': 'Shop\\Line', sku: `sku-${i}`, cents: i }));
  const record = { type: 'snapshot', id: 'large', time: Date.now() / 1000, pid: 1, requestId: 'big', request: '/large',
    file: `${repository}/demo/app/src/Shop.php`, line: 41, snapshot: { id: 'large', expressions: { 'count($lines)': 5000 },
      frames: [{ function: 'Shop\\checkout', file: `${repository}/demo/app/src/Shop.php`, line: 41, locals: { lines: items, '…': '[cut: snapshot size limit, 3 more locals]' } }] } };
  appendFileSync(join(demo.folder, 'breakpoints.results.jsonl'), `${JSON.stringify(record)}\n`);
  await page.getByRole('tab', { name: /Snapshots/ }).click();
  await page.locator('#snapshot-list .snapshot-open', { hasText: 'large' }).click();
  const view = page.locator('#snapshot-view');
  const lines = view.locator('.tree-node', { has: page.locator(':scope > .tree-row .key', { hasText: /^\$lines$/ }) });
  await lines.waitFor();
  assert.equal(await lines.locator(':scope > .tree-row .value').first().textContent(), 'array(5000)');
  assert.ok(await view.locator('.tree-node').count() < 20, 'nothing of the array is built before it is opened');
  assert.equal(await view.locator('.cut-row .value.marker').textContent(), '[cut: snapshot size limit, 3 more locals]');
  await lines.locator(':scope > .tree-row .toggle').click();
  assert.equal(await lines.locator(':scope > ul > .tree-node').count(), 100);
  await lines.locator(':scope > ul > .tree-more button').click();
  assert.equal(await lines.locator(':scope > ul > .tree-node').count(), 200);
  assert.ok(await view.locator('.tree-node').count() < 250, 'the properties of the items wait for their nodes to open');
  await shot('07-large-snapshot');
});

test('a breakpoint edited, disabled, enabled and removed from its line', async () => {
  await page.getByRole('tab', { name: /Breakpoints/ }).click();
  await page.locator('#breakpoint-list .source-link', { hasText: 'src/Shop.php:20' }).click();
  const note = page.locator('.note[data-id="shop-20"]');
  await note.getByRole('button', { name: 'Edit' }).click();
  const editor = page.locator('form.editor');
  assert.equal(await editor.locator('input[name=format]').inputValue(), '$0 x $1');
  await editor.locator('input[name=condition]').fill('$sku !== "plum"');
  await editor.locator('select[name=level]').selectOption('WARNING');
  await page.waitForFunction(() => !document.querySelector('form.editor button[type=submit]').disabled);
  await editor.locator('button[type=submit]').click();
  await page.locator('.note[data-id="shop-20"] .definition', { hasText: 'if $sku !== "plum" · [WARNING]' }).waitFor();
  assert.equal(JSON.parse(readFileSync(demo.breakpoints, 'utf8')).breakpoints.find((b) => b.id === 'shop-20').level, 'WARNING');

  await note.getByRole('button', { name: 'Disable' }).click();
  await page.locator('.note.disabled[data-id="shop-20"]', { hasText: 'disabled: not registered' }).waitFor();
  await shot('08-disabled');
  await page.locator('.note[data-id="shop-20"]').getByRole('button', { name: 'Enable' }).click();
  await page.locator('.note[data-id="shop-20"]:not(.disabled)').waitFor();
  page.once('dialog', (dialog) => dialog.accept());
  await page.locator('.note[data-id="shop-20"]').getByRole('button', { name: 'Remove' }).click();
  await page.locator('.note[data-id="shop-20"]').waitFor({ state: 'detached' });
  const left = JSON.parse(readFileSync(demo.breakpoints, 'utf8'));
  assert.deepEqual([...left.breakpoints.map((b) => b.id), ...(left.disabledBreakpoints ?? []).map((b) => b.id)], ['shop-41']);
  await page.getByRole('tab', { name: /Agent/ }).click();
  await shot('09-agent');
});

test('the page ran without an error, and the Content-Security-Policy refused nothing of it', () => {
  assert.deepEqual(consoleErrors, []);
});
