// A service that sends hostile texts, broken bytes and addresses of its own choice, through the real module.
import assert from 'node:assert/strict';
import { after, afterEach, before, beforeEach, test } from 'node:test';
import { hostileTexts, strangers } from './support/hostileTexts.mjs';
import { account } from './support/Service.mjs';
import { t } from './support/texts.mjs';
import { World } from './support/World.mjs';

const forged = 'a\r\nb\n* FROM CLIP NAME: forged\n\u2028\u2029\u0085 \u0000 \ud800 \u202e';
const all = hostileTexts.join(' · ');

let world;
let seam;
before(async () => {
  world = await World.start({ seam: true });
  seam = world.seam;
});
beforeEach(() => {
  seam.change = null;
  seam.bytes = null;
});
afterEach(() => world.closePanels());
after(() => world?.end());

const fails = (command, code) => {
  seam.change = (_, asked) => (asked === command ? { e: true, s: `${all} ${forged}`, c: code } : null);
};
// What a file or an answer says, which has to be UTF-8.
const bytesOf = (panel, path) =>
  panel.page.evaluate(async (address) => {
    const answer = await fetch(address);
    return new TextDecoder('utf-8', { fatal: true }).decode(await answer.arrayBuffer());
  }, `/api/${path}`);
const isClean = async (panel) =>
  assert.deepEqual(await strangers(panel), { elements: 0, scripts: 1, title: t('app.title') });

test('what a service tells of its clips is text in the page and in every file', async () => {
  seam.change = (reply, command) =>
    command !== 'search' ? null : {
      ...reply,
      items: reply.items.map((item, index) => ({
        ...item,
        n: `=${all} ${forged} ${item.id}`,
        codg: all,
        // The rate and the length of the others are told as they are, so that they can be placed.
        ...(index === 4 && { pr: all, coda: all, fps_real: all, fps: all, dur: all, ar: all, vs: -7, ox: -5, oy: 1e300 }),
      })),
    };
  const panel = await world.openPanel({ faults: true });
  await panel.until(async () => (await panel.clips.count()) === 5);
  for (const view of ['list', 'grid']) {
    await panel.button(`results.${view}`).click();
    await panel.until(async () => (await panel.clips.filter({ hasText: hostileTexts[0] }).count()) === 5);
    await isClean(panel);
  }
  for (let index = 0; index < 2; index++) {
    await panel.clips.nth(index).click();
    await panel.page.keyboard.press('p');
    await panel.page.keyboard.press('Enter');
    await panel.until(async () => (await panel.pieces.count()) === index + 1);
  }
  await isClean(panel);
  const path = `sequences/${encodeURIComponent(t('sequence.first_name'))}`;
  const lines = (text) => text.split(/[\r\n\u0085\u2028\u2029]+/).filter((line) => line !== '');
  const edl = lines(await bytesOf(panel, `${path}/export?format=edl`));
  assert.equal(edl.filter((line) => line.startsWith('* FROM CLIP NAME: =')).length, 2);
  assert.ok(edl.every((line) => /^(TITLE: |FCM: |\d{3} {2}|\* (FROM CLIP NAME: =|SOURCE FILE: https|CLIP ID: T7|SOURCE: Tarn7|LICENCE: ))/.test(line)));
  const csv = lines(await bytesOf(panel, `${path}/usage?format=csv`));
  assert.equal(csv.length, 3);
  assert.ok(csv.slice(1).every((line) => /^T7,\d,"'=/.test(line)), 'no formula');
  const parsed = await panel.page.evaluate(async (base) => {
    const read = async (format) =>
      new DOMParser().parseFromString(await (await fetch(`${base}${format}`)).text(), 'application/xml');
    return Promise.all(['mlt', 'fcpxml'].map(async (format) => (await read(format)).querySelectorAll('parsererror, img, script').length));
  }, `/api/${path}/export?format=`);
  assert.deepEqual(parsed, [0, 0]);
  JSON.parse(await bytesOf(panel, `${path}/export?format=otio`));
  for (const line of lines(await bytesOf(panel, 'report')).slice(-20)) {
    assert.ok(!line.startsWith('* FROM'), line);
  }
});

test('an answer that is no text at all is told as one, and the next is read', async () => {
  seam.change = () => null;
  const panel = await world.openPanel({ faults: true });
  const answers = [
    Buffer.from([0x7b, 0x22, 0xff, 0xc3, 0x22, 0x7d]), Buffer.from('['.repeat(100_000)), Buffer.alloc(1000), Buffer.from(`<html>${all}`), Buffer.alloc(0),
    Buffer.from('{"e":false,"s":"","commands":[{"e":false,"s":"","items":[{"id":1,"n":"\xff\xfe"}],"tot_nbr_rows":1}]}', 'latin1'),
  ];
  for (const [index, bytes] of answers.entries()) {
    seam.bytes = () => bytes;
    const answer = JSON.parse(await bytesOf(panel, `repositories/T7/search?words=nothing${index}`));
    assert.equal(answer.error?.code, 'failed', String(index));
  }
  seam.bytes = null;
  const clips = JSON.parse(await bytesOf(panel, 'repositories/T7/search?words=harbour')).clips;
  assert.deepEqual(clips.map((clip) => clip.name), ['Old harbour']);
});

test('what a service says when it refuses is text, wherever it is shown or written down', async () => {
  const panel = await world.openPanel({ faults: true });
  const shows = async () => {
    await panel.until(() => panel.page.evaluate((text) => document.body.textContent.includes(text), all));
    await isClean(panel);
  };
  fails('login', 77);
  await panel.signIn();
  await shows();
  seam.change = null;
  await panel.dialog.locator('input[type="password"]').fill(account.password);
  await panel.page.keyboard.press('Enter'); // not of the field: the form may be another by the time it is told
  await panel.signedIn();
  fails('search', 500);
  await panel.search('words of no other search');
  await shows();
  seam.change = null;
  await panel.search('birds');
  await panel.clips.first().click();
  await panel.page.keyboard.press('b');
  await panel.openDrawer('basket');
  fails('purchase_using_credits', 106);
  const buy = async () => {
    await panel.button('basket.buy_credits', panel.drawer).click();
    await panel.button('basket.buy_now', panel.dialog).click();
  };
  await buy();
  await panel.drawer.getByText(t('basket.purchase.refused'), { exact: true }).waitFor();
  await shows();
  seam.change = null;
  await buy();
  await panel.drawer.getByText(t('basket.purchase.done'), { exact: true }).first().waitFor();
  fails('download', 107);
  await panel.button('basket.fetch', panel.drawer).click();
  await panel.drawer.locator('article.failed').waitFor();
  await shows();
  await panel.openDrawer('log');
  const logs = JSON.stringify([await panel.get('tasks/1/log'), await panel.get('log')]);
  assert.doesNotMatch(logs, /\\[nr]|\\u00[01]|\u0085|\u2028/, 'one line is one line');
  await isClean(panel);
});

test('an address of a service opens in the browser as a page of the web, or not at all', async () => {
  const panel = await world.openPanel({ faults: true });
  if ((await panel.get('repositories/T7')).user === '') {
    await panel.signIn();
    await panel.signedIn();
  }
  const addresses = [
    'javascript:alert(1)', 'file:///etc/passwd', 'data:text/html,x', '--help', '\n-x', 'https://user:word@evil.example/',
    'https://evil.example/\nx', 'https://shop.example/$(touch x)`id` "\';|&',
  ];
  for (const [index, url] of addresses.entries()) {
    seam.change = (reply, command) => (command === 'purchase_using_cash' ? { ...reply, url } : null);
    const order = { clips: ['5'], payment: 'page', key: `page-${index}` };
    assert.equal((await panel.send('POST', 'repositories/T7/purchases', order)).status, 200, url);
    await panel.until(async () => {
      const { purchases } = await panel.get('repositories/T7/purchases');
      return purchases.find((one) => one.key === `page-${index}`).state !== 'running';
    });
  }
  await panel.until(() => world.opened().length > 0);
  assert.deepEqual(world.opened().map((address) => new URL(address).host), ['shop.example']);
  assert.doesNotMatch(world.opened()[0], /[\s"`]/);
});
