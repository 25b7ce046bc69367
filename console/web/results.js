// The results: log messages as a live list that filters by breakpoint,
// level, request and time; snapshots as a list, each opened as a tree.
import { get } from './api.js';
import { el, clear, time } from './dom.js';
import { node, section } from './tree.js';

/** Log messages kept in the page at most; the oldest go first. */
const KEPT = 20000;
/** Rows shown at most: the newest that match. */
const SHOWN = 500;

export class Results {
  constructor({ openSource, logList, logMore, snapshotList, snapshotView, filters, counts }) {
    Object.assign(this, { openSource, logList, logMore, snapshotList, snapshotView, filters, counts });
    this.logs = [];
    this.snapshots = [];
    this.cursor = null;
    this.known = { ids: new Set(), levels: new Set() };
    for (const input of Object.values(filters)) input.addEventListener('input', () => this.renderLogs());
    this.openCursor = null;
  }

  /** Fetches what came since the last look; true when anything did. */
  async poll() {
    const data = await get('/api/results', this.cursor === null ? {} : { cursor: this.cursor });
    this.cursor = data.next;
    let newLogs = false;
    let newSnapshots = false;
    for (const item of data.records) {
      if (item.record.type === 'log') {
        this.logs.push(item);
        newLogs = true;
        this.remember(item.record);
      } else if (item.record.type === 'snapshot') {
        this.snapshots.push(item);
        newSnapshots = true;
      }
    }
    if (this.logs.length > KEPT) this.logs.splice(0, this.logs.length - KEPT);
    if (newLogs) this.renderLogs();
    if (newSnapshots) this.renderSnapshots();
    return newLogs || newSnapshots;
  }

  remember(record) {
    for (const [set, value, select] of [[this.known.ids, record.id, this.filters.breakpoint], [this.known.levels, record.level, this.filters.level]]) {
      if (typeof value === 'string' && !set.has(value)) {
        set.add(value);
        select.append(el('option', { value, text: value }));
      }
    }
  }

  matches(record, now) {
    const { breakpoint, level, request, time: since } = this.filters;
    if (breakpoint.value && record.id !== breakpoint.value) return false;
    if (level.value && record.level !== level.value) return false;
    const wanted = request.value.trim().toLowerCase();
    if (wanted && !`${record.request ?? ''} ${record.requestId ?? ''}`.toLowerCase().includes(wanted)) return false;
    if (since.value && !(record.time >= now - Number(since.value))) return false;
    return true;
  }

  renderLogs() {
    const now = Date.now() / 1000;
    const rows = [];
    let matching = 0;
    for (let i = this.logs.length - 1; i >= 0; i--) {
      const item = this.logs[i];
      if (!this.matches(item.record, now)) continue;
      matching++;
      if (rows.length < SHOWN) rows.push(this.logRow(item));
    }
    clear(this.logList).append(...rows);
    this.logMore.textContent = matching > SHOWN ? `the newest ${SHOWN} of ${matching} shown` : '';
    this.counts.logs.textContent = String(this.logs.length);
  }

  logRow({ record, path }) {
    return el('li', { class: `record log level-${String(record.level).toLowerCase()}` },
      el('div', { class: 'record-head' },
        el('span', { class: 'time', text: time(record.time) }),
        el('span', { class: 'level', text: record.level }),
        el('button', { type: 'button', class: 'link', text: record.id, title: 'only this breakpoint',
          onclick: () => { this.filters.breakpoint.value = record.id; this.renderLogs(); } }),
        this.sourceLink(path, record.file, record.line)),
      el('div', { class: 'message', text: record.message }),
      record.expressionErrors ? el('div', { class: 'reason refused', text: `expression errors: ${JSON.stringify(record.expressionErrors)}` }) : null,
      el('div', { class: 'request dim' },
        el('button', { type: 'button', class: 'link', text: record.request, title: 'only this request',
          onclick: () => { this.filters.request.value = record.requestId; this.renderLogs(); } }),
        ` pid ${record.pid}, request ${record.requestId}`));
  }

  sourceLink(path, file, line) {
    if (!path) return el('span', { class: 'dim', text: `${file}:${line}` });
    return el('button', { type: 'button', class: 'link source-link', title: 'open the source', text: `${path}:${line}`,
      onclick: () => this.openSource(path, line) });
  }

  renderSnapshots() {
    clear(this.snapshotList);
    for (const item of [...this.snapshots].reverse()) {
      const { record } = item;
      this.snapshotList.append(el('li', { class: item.cursor === this.openCursor ? 'record snapshot current' : 'record snapshot' },
        el('div', { class: 'record-head' },
          el('span', { class: 'time', text: time(record.time) }),
          el('button', { type: 'button', class: 'link snapshot-open', text: record.id, onclick: () => this.openSnapshot(item.cursor) }),
          this.sourceLink(item.path, record.file, record.line)),
        el('div', { class: 'request dim', text: `${record.request} · ${record.snapshot.frames} frames, ${record.snapshot.expressions} watch` })));
    }
    this.counts.snapshots.textContent = String(this.snapshots.length);
  }

  async openSnapshot(cursor) {
    this.openCursor = cursor;
    this.renderSnapshots();
    clear(this.snapshotView).append(el('p', { class: 'dim', text: 'loading…' }));
    let data;
    try {
      data = await get('/api/result', { cursor });
    } catch (error) {
      clear(this.snapshotView).append(el('p', { class: 'error', text: error.message }));
      return;
    }
    const { record } = data;
    const snapshot = record.snapshot ?? {};
    const tree = el('ul', { class: 'tree root' });
    if (snapshot.cut) tree.append(el('li', { class: 'value marker', text: snapshot.cut }));
    const expressions = Object.entries(snapshot.expressions ?? {});
    tree.append(section('Watch', `${expressions.length} expressions`, () => expressions.map(([k, v]) => node(k, v, { keyClass: 'key expression' })), { open: true }));
    const errors = Object.entries(snapshot.expressionErrors ?? {});
    if (errors.length) {
      tree.append(section('Expression errors', String(errors.length), () => errors.map(([k, v]) => node(k, v, { keyClass: 'key expression' })), { open: true }));
    }
    const frames = snapshot.frames ?? [];
    tree.append(section('Frames', `${frames.length}, innermost first`, () => frames.map((frame, i) => {
      const locals = Object.entries(frame.locals ?? {});
      return section(`#${i} ${frame.function ?? '{main}'}`, `${locals.length} locals`, () => locals.map(([k, v]) => node(k === '…' ? k : `$${k}`, v)),
        { open: i === 0, keyClass: 'section frame', extra: this.sourceLink(frame.path, frame.file, frame.line) });
    }), { open: true }));
    clear(this.snapshotView).append(
      el('div', { class: 'snapshot-head' },
        el('strong', { text: `snapshot ${record.id}` }), ' ',
        el('span', { class: 'time', text: time(record.time) }), ' ',
        this.sourceLink(data.path, record.file, record.line),
        el('div', { class: 'request dim', text: `${record.request} · pid ${record.pid}, request ${record.requestId}` })),
      tree);
  }
}
