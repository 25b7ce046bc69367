// A snapshot's values as an expandable tree. The agent writes values as
// JSON: scalars, lists, objects (an application object has "@class" first)
// and marker strings for what it left out: "[redacted]", "[cut: ...]",
// "…[cut: N bytes]" at the end of a cut string, "[ref: Class #id]",
// "[cycle: array]", "[resource: type]", "[not read: reason]", and the key
// "…" for the items it did not write. Children are made only when their
// node is opened, a page of them at a time: a large snapshot costs the
// document only what is looked at.
import { el } from './dom.js';

export const PAGE = 100;
const REDACTED = '[redacted]';
const MARKER = /^\[(cut|ref|cycle|resource|not read)\b[^\]]*\]$/;
const CUT_TAIL = /…\[cut: (\d+) bytes\]$/;

/** What the value is, for its row: the summary, its class, and its children (a function) when it has any. */
export function describe(value) {
  if (value === null) return { summary: 'null', kind: 'null' };
  if (typeof value === 'boolean') return { summary: String(value), kind: 'bool' };
  if (typeof value === 'number') return { summary: String(value), kind: 'number' };
  if (typeof value === 'string') return describeString(value);
  if (Array.isArray(value)) {
    return { summary: `array(${value.length})`, kind: 'array', children: () => value.map((v, i) => [String(i), v]) };
  }
  if (typeof value === 'object') {
    const entries = Object.entries(value);
    if (typeof value['@class'] === 'string') {
      const properties = entries.filter(([k]) => k !== '@class');
      const lazy = typeof value['@lazy'] === 'string' ? ` (lazy: ${value['@lazy']})` : '';
      return { summary: `${value['@class']}${lazy}`, kind: 'object', children: () => properties.filter(([k]) => k !== '@lazy') };
    }
    const shown = entries.filter(([k]) => k !== '…').length;
    return { summary: `array(${shown}${entries.length > shown ? '+' : ''})`, kind: 'array', children: () => entries };
  }
  return { summary: String(value), kind: 'other' };
}

function describeString(value) {
  if (value === REDACTED) return { summary: REDACTED, kind: 'redacted', title: 'redacted by the agent: named like a secret, or looks like one' };
  if (MARKER.test(value)) return { summary: value, kind: 'marker', title: 'left out by the agent or the extension' };
  const cut = CUT_TAIL.exec(value);
  if (cut) {
    return { summary: JSON.stringify(value.slice(0, cut.index)), kind: 'string', cut: `…[cut: ${cut[1]} bytes]` };
  }
  return { summary: JSON.stringify(value), kind: 'string' };
}

/**
 * A node of the tree: its row and, once opened, its children. $open opens
 * it at once (the watch expressions, the innermost frame).
 */
export function node(key, value, { open = false, keyClass = 'key', extra = null } = {}) {
  const info = describe(value);
  return row(key, info, { open, keyClass, extra });
}

/** A node whose children are given (frames, sections) rather than a value's. */
export function section(label, summary, children, { open = false, extra = null, keyClass = 'section' } = {}) {
  return row(label, { summary, kind: 'section', children }, { open, keyClass, extra });
}

function row(key, info, { open, keyClass, extra }) {
  const item = el('li', { class: 'tree-node' });
  const expandable = typeof info.children === 'function';
  const toggle = el('button', { type: 'button', class: 'toggle', 'aria-expanded': 'false', disabled: !expandable,
    'aria-label': expandable ? `open ${key}` : null }, expandable ? '▸' : ' ');
  const label = el('span', { class: keyClass, text: key });
  const summary = el('span', { class: `value ${info.kind}`, title: info.title ?? null, text: info.summary });
  const head = el('div', { class: 'tree-row' }, toggle, label, el('span', { class: 'colon', text: key === '' ? '' : ' ' }), summary,
    info.cut ? el('span', { class: 'value marker', title: 'the rest was cut', text: ` ${info.cut}` }) : null, extra);
  item.append(head);
  if (key === '…') {
    head.classList.add('cut-row');
  }
  let list = null;
  const setOpen = (wanted) => {
    if (!expandable) return;
    if (wanted && list === null) {
      list = el('ul', { class: 'tree' });
      appendPage(list, info.children(), 0);
      item.append(list);
    }
    if (list) list.hidden = !wanted;
    toggle.textContent = wanted ? '▾' : '▸';
    toggle.setAttribute('aria-expanded', String(wanted));
  };
  toggle.addEventListener('click', () => setOpen(toggle.getAttribute('aria-expanded') !== 'true'));
  label.addEventListener('click', () => setOpen(toggle.getAttribute('aria-expanded') !== 'true'));
  if (open) setOpen(true);
  return item;
}

function appendPage(list, children, from) {
  const page = children.slice(from, from + PAGE);
  for (const child of page) {
    list.append(child instanceof Node ? child : node(child[0], child[1]));
  }
  if (children.length > from + PAGE) {
    const more = el('li', { class: 'tree-more' }, el('button', { type: 'button', text: `show ${Math.min(PAGE, children.length - from - PAGE)} more of ${children.length - from - PAGE}` }));
    more.firstChild.addEventListener('click', () => {
      more.remove();
      appendPage(list, children, from + PAGE);
    });
    list.append(more);
  }
}
