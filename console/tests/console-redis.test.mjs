// The console in a real browser in the agent's Redis mode: the demo shop's
// agent and the console share a redis-server of the test's own through the
// agent's configuration file. A logpoint placed from the source view goes
// to Redis (a new version of its document), the shop's agent places it,
// and its messages arrive from the results stream while the page is open;
// Redis stopped is said on the page.
// Screenshots go to build/console-screenshots/redis-*.png.
import { test, before, after } from 'node:test';
import assert from 'node:assert/strict';
import { mkdirSync } from 'node:fs';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startDemo, redisUnavailable, repository } from './support.mjs';

const screenshots = process.env.MOORLANTERN_CONSOLE_SCREENSHOTS ?? join(repository, 'build', 'console-screenshots');
const TIMEOUT = 15000;
const skip = redisUnavailable() ?? false;
let demo;
let browser;
let page;
const consoleErrors = [];

before(async () => {
  if (skip) return;
  mkdirSync(screenshots, { recursive: true });
  demo = await startDemo({ redis: true });
  browser = await chromium.launch({ executablePath: process.env.MOORLANTERN_CONSOLE_CHROMIUM ?? '/usr/bin/chromium',
    headless: true, args: ['--no-sandbox'] });
  page = await browser.newPage({ viewport: { width: 1500, height: 900 } });
  page.setDefaultTimeout(TIMEOUT);
  page.on('pageerror', (error) => { consoleErrors.push(error.message); });
  page.on('console', (message) => {
    // The page's requests answered 503 while Redis is stopped are meant.
    if (message.type() === 'error' && !/503/.test(message.text())) consoleErrors.push(message.text());
  });
});

after(async () => {
  await browser?.close();
  await demo?.stop();
});

const shot = (name) => page.screenshot({ path: join(screenshots, `redis-${name}.png`) });

test('a logpoint placed in Redis from the source view; its messages arrive from the stream', { skip }, async () => {
  assert.match(demo.out(), /breakpoints, status and results: Redis at 127\.0\.0\.1:\d+, key demo:breakpoints/);
  await page.goto(demo.address);
  await page.locator('#breakpoints-file', { hasText: 'Redis at 127.0.0.1' }).waitFor();
  await page.getByRole('button', { name: /Shop\.php/ }).click();
  await page.locator('.line[data-line="20"] .line-number').click();
  const editor = page.locator('form.editor');
  await editor.locator('label.choice', { hasText: 'Logpoint' }).locator('input').check();
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$sku');
  await editor.getByRole('button', { name: '+ expression' }).click();
  await editor.locator('input[name=expression]').last().fill('$line[\'quantity\']');
  await editor.locator('input[name=format]').fill('$0 x $1');
  await page.waitForFunction(() => !document.querySelector('form.editor button[type=submit]').disabled);
  await editor.locator('button[type=submit]').click();
  await page.locator('.note[data-id="shop-20"]').waitFor();
  const stored = JSON.parse(demo.redis.cli('HGET', 'demo:breakpoints', 'document'));
  assert.deepEqual(stored.breakpoints.map((b) => b.id), ['shop-20'], 'the document in Redis has it');
  assert.equal(stored.sourceRoot, `${repository}/demo/app`, 'the launcher gave the document its source root');
  await shot('01-logpoint-saved');

  await page.getByRole('tab', { name: /Log messages/ }).click();
  for (let i = 0; i < 40 && (await page.locator('#log-list .message', { hasText: 'plum x 2' }).count()) === 0; i++) {
    await demo.shop('customer=bob&plum=2');
    await new Promise((r) => setTimeout(r, 250));
  }
  await page.locator('#log-list .message', { hasText: 'plum x 2' }).first().waitFor();
  const before = await page.locator('#log-list .message').count();
  await demo.shop('customer=cy&pear=12');
  await page.locator('#log-list .message', { hasText: 'pear x 12' }).waitFor();
  assert.ok(await page.locator('#log-list .message').count() > before, 'a new message without reloading');
  assert.ok(demo.results().includes('pear x 12'), 'the message is in the stream');
  await page.locator('.note[data-id="shop-20"]', { hasText: 'placed before line 20' }).waitFor();
  await shot('02-logpoint-live');
});

test('Redis stopped is said on the page', { skip }, async () => {
  try { demo.redis.cli('SHUTDOWN', 'NOSAVE'); } catch { /* the connection ends with it */ }
  await page.locator('#connection.lost', { hasText: /Redis at 127\.0\.0\.1:\d+ cannot be used/ }).waitFor();
  await shot('03-redis-stopped');
});

test('the page ran without an error, and the Content-Security-Policy refused nothing of it', { skip }, () => {
  assert.deepEqual(consoleErrors, []);
});
