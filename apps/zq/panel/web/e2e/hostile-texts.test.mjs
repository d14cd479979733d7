// A hundred hostile texts at once in every field that the page shows: each is there, letter for letter, and is text.
import assert from 'node:assert/strict';
import { after, afterEach, before, test } from 'node:test';
import { HostileDoor } from './support/HostileDoor.mjs';
import { hostileTexts, strangers } from './support/hostileTexts.mjs';
import { account } from './support/Service.mjs';
import { t } from './support/texts.mjs';
import { World } from './support/World.mjs';

// Those that begin a comment would hide the others from a page that took them for markup.
const all = [...hostileTexts.filter((text) => !text.startsWith('<!--')), ...hostileTexts.filter((text) => text.startsWith('<!--'))];
const told = (field) => `[${field}] ${all.join(' · ')} [/]`;

let world;
let door;
let panel;
const shown = new Set();
const sent = new Set();

before(async () => {
  assert.equal(hostileTexts.length, 100);
  world = await World.start();
  door = await HostileDoor.open(world.address, (_, field) => {
    sent.add(field);
    return told(field);
  });
  world.address = door.address;
  // What the program has no better words for than the service's.
  door.adjust = (value, field) => {
    const members = {
      'login': value.code > 0 ? { code: 17, reason: 'service_refused' } : {},
      'checks.checks': { outcome: 'unusable' },
      'usage': { clipsToBuy: 1 },
      'settings.servers': { ok: false, reason: 'no_answer' },
    };
    return { ...value, ...members[field] };
  };
});
afterEach(() => world.closePanels());
after(async () => {
  await door?.end();
  await world?.end();
});

// All that the page shows or reads out now: its texts, and the attributes that hold texts.
const wholeText = () =>
  panel.page.evaluate(() => {
    const names = ['title', 'aria-label', 'aria-description', 'aria-valuetext', 'placeholder', 'alt'];
    const attributes = [...document.querySelectorAll('*')].flatMap((element) => names.map((name) => element.getAttribute(name) ?? ''));
    return [document.body.textContent, ...attributes].join('\n');
  });

// Waits until the fields are shown in full, and looks for what their texts could have brought.
async function shows(...fields) {
  await panel.until(
    async () => {
      const text = await wholeText();
      [...sent].filter((field) => text.includes(told(field))).forEach((field) => shown.add(field));
      return fields.every((field) => shown.has(field));
    },
    () => `not shown: ${fields.filter((field) => !shown.has(field)).join(', ')}; sent: ${[...sent].sort().join(', ')}`,
  );
  assert.deepEqual(await strangers(panel), { elements: 0, scripts: 1, title: t('app.title') });
}

// Wherever texts of that length have pushed it.
const press = (name, within = panel.page) => panel.button(name, within).dispatchEvent('click');

test('a hundred hostile texts in every field are the texts that they are', async () => {
  panel = await world.openPanel({ faults: true });
  const { page } = panel;

  await page.locator('header.top .account').click();
  const fields = panel.dialog.locator('form input');
  await shows('login.form.legend', 'login.form.hint', 'login.linkForm.rich.text', 'repository.summary.text',
    'repository.legalNotice.text', 'repository.name');
  await fields.nth(0).fill(account.user);
  await fields.nth(1).fill('wrong');
  await fields.nth(1).press('Enter');
  await shows('login.text');
  await fields.nth(1).fill(account.password);
  await fields.nth(1).press('Enter');
  await panel.dialog.waitFor({ state: 'detached' });
  await shows('login.user', 'repository.user');

  await shows('search.clips.name', 'options.groups.legend', 'options.groups.options.legend',
    'options.groups.options.choices.text', 'options.groups.options.tooltip');
  await press('results.list');
  await panel.clips.first().waitFor();
  await shows('repository.columns.name');
  await page.locator('#filters select').first().selectOption({ index: 2 });
  await page.locator('.chips button').first().waitFor();
  await shows('options.groups.options.choices.text');
  await panel.until(async () => {
    await page.locator('.chips button').first().dispatchEvent('click', {}, { timeout: 1000 }).catch(() => {});
    return (await page.locator('.chips').count()) === 0;
  });
  await press('results.grid');
  await panel.search('car'); // the results are those that stay

  await panel.clips.first().dispatchEvent('click');
  await panel.clips.first().focus();
  await page.keyboard.press('p');
  await page.locator('section.player video').waitFor();
  await page.keyboard.press('b');
  await page.keyboard.press('Enter');
  await panel.pieces.first().waitFor();
  await shows('sequence.pieces.name', 'project.undoStep.clip');
  const { columns } = await panel.get('repositories/T7');
  // The first column is the name, which stands there as the clip's own.
  const attributes = columns.slice(1).map((column) => `search.clips.attributes.${column.type}`).filter((field) => sent.has(field));
  assert.ok(attributes.length > 3, attributes.join());
  await shows(...attributes);
  await panel.pieces.first().click();
  await shows('sequence.pieces.differences.promised', 'sequence.pieces.differences.found');

  await panel.openDrawer('basket');
  await shows('basket.clips.name', 'basket.clips.price', 'basket.total');
  await press('basket.buy_credits', panel.drawer);
  await panel.dialog.waitFor();
  await press('basket.buy_now', panel.dialog);
  await panel.drawer.getByText(t('basket.purchase.done'), { exact: true }).waitFor();
  await press('basket.fetch', panel.drawer);
  await panel.drawer.locator('article.done').waitFor();
  await press('tasks.log', panel.drawer);
  await shows('task.clips', 'task.failed.name', 'task.failed.reason', 'log.lines.text');
  await press('tasks.check', panel.drawer);
  await shows('checks.checks.name', 'checks.checks.text', 'checks.checks.differences.promised');

  await press('sequence.export');
  await shows('export.warnings.clip');
  await page.keyboard.press('Escape');
  await press('sequence.usage');
  await shows('usage.uses.name', 'usage.uses.priceText', 'usage.totalText', 'usage.repositories.name', 'usage.repositories.legalNotice',
    'usage.repositories.user');
  await page.emulateMedia({ media: 'print' });
  await shows();
  await page.emulateMedia({ media: null });
  await page.keyboard.press('Escape');

  await panel.openDrawer('log');
  await page.getByRole('tab', { name: t('log.host') }).click();
  await shows('hostLog.lines.text');
  await panel.openDrawer('settings');
  await shows('settings.connect');
  await press('settings.test', panel.drawer);
  await shows('settings.servers.name', 'settings.servers.text');

  door.refused = '/api/project/undo';
  await page.keyboard.press('Control+z');
  await shows('error.text');
});

test('a link that no repository has given leads nowhere, however it is followed', async () => {
  const links = [
    'javascript:alert(1)', ' JaVaScRiPt:alert(1)', 'java\nscript:alert(1)', 'data:text/html,<script>alert(1)</script>',
    'file:///etc/passwd', 'vbscript:x', 'blob:x', '//evil.example/', 'https://user:word@evil.example/', 'https://evil.example/',
    'https://www.tarn7.example.evil.example/', 'https://www.t\u0430rn7.example/', 'http://[::1', '',
  ];
  door.change = (text) => text;
  for (const link of links) {
    door.link = link;
    panel = await world.openPanel({ faults: true });
    const address = panel.page.url();
    await panel.page.locator('header.top .account').click();
    const rich = panel.dialog.locator('.rich a');
    await rich.first().waitFor();
    for (const href of await rich.evaluateAll((all) => all.map((one) => one.href))) {
      assert.match(href, /^https?:\/\//, link);
    }
    let asked = 0;
    panel.page.on('request', (request) => (asked += Number(request.url().endsWith('/api/links'))));
    await rich.last().click({ button: 'right' }); // which only opens a menu
    for (const way of [{}, { button: 'middle' }, { modifiers: ['Control'] }, { modifiers: ['Shift'] }]) {
      const answer = panel.page.waitForResponse('**/api/links');
      await rich.last().click(way);
      assert.equal((await answer).status(), 409, link);
    }
    assert.equal(asked, 4, link);
    assert.equal(panel.page.url(), address, link);
    assert.equal(panel.context.pages().length, 1, link);
    await world.closePanels();
  }
  assert.deepEqual(world.opened(), []);
});
