// The console's page: the source view with its breakpoints, the editor,
// the results, the agent's messages; the breakpoints' status and the
// results are looked at again every second.
import { session, get, post } from './api.js';
import { el, clear, time } from './dom.js';
import { SourceView } from './source.js';
import { Editor } from './editor.js';
import { Results } from './results.js';

const POLL_MS = 1000;
const $ = (id) => document.getElementById(id);

const state = { settings: null, breakpoints: [], disabled: [], statusText: '', editor: null, editorLine: null };

const source = new SourceView({
  list: $('file-list'), search: $('file-search'), count: $('file-count'), head: $('source-head'), body: $('source-body'),
  onLineClick: (path, line) => openEditor({ path, file: path, line }),
  renderNotes: () => renderNotes(),
});

const results = new Results({
  openSource: (path, line) => source.open(path, line),
  logList: $('log-list'), logMore: $('log-more'), snapshotList: $('snapshot-list'), snapshotView: $('snapshot-view'),
  filters: { breakpoint: $('filter-breakpoint'), level: $('filter-level'), request: $('filter-request'), time: $('filter-time') },
  counts: { logs: $('log-count'), snapshots: $('snapshot-count') },
});

for (const tab of document.querySelectorAll('#tabs button')) {
  tab.addEventListener('click', () => showTab(tab.dataset.tab));
}

function showTab(name) {
  for (const tab of document.querySelectorAll('#tabs button')) tab.classList.toggle('active', tab.dataset.tab === name);
  for (const panel of document.querySelectorAll('.tab')) panel.hidden = panel.id !== `tab-${name}`;
}

function openEditor(breakpoint) {
  closeEditor();
  state.editor = new Editor(breakpoint, {
    levels: state.settings.levels,
    statementsChecked: state.settings.statementsChecked,
    onSaved: async () => { closeEditor(); await refreshBreakpoints(true); },
    onClose: () => closeEditor(),
  });
  state.editorLine = breakpoint.line;
  source.after(breakpoint.line, state.editor.node);
  state.editor.node.querySelector('input[name=condition]').focus();
}

function closeEditor() {
  state.editor?.node.remove();
  state.editor = null;
}

async function change(action, breakpoint) {
  try {
    await post(`/api/breakpoints/${action}`, { type: breakpoint.type, id: breakpoint.id });
  } catch (error) {
    alert(`${action} failed: ${error.message}`);
  }
  await refreshBreakpoints(true);
}

function stateClass(status) {
  if (status.state === 'disabled') return 'disabled';
  if (status.state === 'placed') return status.captured ? 'captured' : 'placed';
  if (status.state === 'unreported') return 'unreported';
  return 'not-placed';
}

function actions(b, disabled) {
  return el('span', { class: 'note-actions' },
    disabled || !b.path ? null : el('button', { type: 'button', class: 'small', text: 'Edit', onclick: () => { source.open(b.path, b.line).then(() => openEditor(b)); } }),
    el('button', { type: 'button', class: 'small', text: disabled ? 'Enable' : 'Disable', onclick: () => change(disabled ? 'enable' : 'disable', b) }),
    el('button', { type: 'button', class: 'small danger', text: 'Remove', onclick: () => { if (confirm(`Remove ${b.type} ${b.id}?`)) change('remove', b); } }));
}

function describe(b) {
  const parts = [];
  if (b.condition) parts.push(`if ${b.condition}`);
  if (b.type === 'logpoint') parts.push(`[${b.level}] "${b.format}"`);
  if (b.expressions.length) parts.push(`${b.type === 'logpoint' ? 'with' : 'watch'} ${b.expressions.join(', ')}`);
  return parts.join(' · ');
}

/** The marks and notes of the open file's lines. */
function renderNotes() {
  if (!source.path) return;
  const items = [];
  const all = [...state.breakpoints.map((b) => [b, false]), ...state.disabled.map((b) => [b, true])];
  for (const [b, disabled] of all) {
    if (b.path !== source.path || !Number.isInteger(b.line)) continue;
    const kind = stateClass(b.status);
    items.push({
      line: b.line,
      mark: el('span', { class: `mark ${b.type} ${kind}`, title: `${b.type} ${b.id}: ${b.status.text}`, text: b.type === 'logpoint' ? '◆' : '●' }),
      note: el('div', { class: `note ${kind}`, dataset: { id: b.id, type: b.type } },
        el('span', { class: `mark ${b.type} ${kind}`, text: b.type === 'logpoint' ? '◆' : '●' }),
        el('strong', { text: ` ${b.type} ${b.id}` }),
        el('span', { class: 'status', text: `: ${b.status.text}` }),
        actions(b, disabled),
        b.status.agentSaid ? el('div', { class: 'agent-said refused', text: `the agent said: ${b.status.agentSaid}` }) : null,
        describe(b) ? el('div', { class: 'definition dim', text: describe(b) }) : null),
    });
    const placed = b.status.placedLine;
    if (!disabled && b.status.state === 'placed' && Number.isInteger(placed) && placed !== b.line) {
      items.push({ line: placed, mark: el('span', { class: `mark moved ${b.type}`, title: `${b.type} ${b.id} (line ${b.line}) runs before this line`, text: '▸' }) });
    }
  }
  source.setNotes(items);
}

function renderBreakpointList(data) {
  const list = clear($('breakpoint-list'));
  const all = [...data.breakpoints.map((b) => [b, false]), ...data.disabled.map((b) => [b, true])];
  for (const [b, disabled] of all) {
    list.append(el('li', { class: `record ${stateClass(b.status)}` },
      el('div', { class: 'record-head' },
        el('span', { class: `mark ${b.type} ${stateClass(b.status)}`, text: b.type === 'logpoint' ? '◆' : '●' }),
        el('strong', { text: ` ${b.type} ${b.id} ` }),
        b.path ? el('button', { type: 'button', class: 'link source-link', text: `${b.path}:${b.line}`, onclick: () => source.open(b.path, b.line) })
          : el('span', { class: 'dim', text: `${b.file}:${b.line}` }),
        actions(b, disabled)),
      el('div', { class: 'status', text: b.status.text }),
      b.status.agentSaid ? el('div', { class: 'agent-said refused', text: `the agent said: ${b.status.agentSaid}` }) : null,
      describe(b) ? el('div', { class: 'definition dim', text: describe(b) }) : null));
  }
  if (!all.length) list.append(el('li', { class: 'dim', text: 'No breakpoints yet: open a file and click a line number.' }));
  $('breakpoint-count').textContent = String(data.breakpoints.length);
}

function renderAgent(data) {
  const problems = clear($('agent-problems'));
  const found = [...(data.error ? [data.error] : []), ...data.invalid];
  if (found.length) {
    problems.append(el('h3', { text: 'Problems of the breakpoints file' }), el('ul', { class: 'problems' }, found.map((p) => el('li', { class: 'refused', text: p }))));
  }
  const messages = clear($('agent-messages'));
  for (const line of [...data.messages].reverse()) messages.append(el('li', { text: line }));
  if (!data.messages.length) messages.append(el('li', { class: 'dim', text: 'none' }));
  $('problem-count').textContent = found.length ? String(found.length) : '';
}

async function refreshBreakpoints(force = false) {
  const data = await get('/api/breakpoints');
  const text = JSON.stringify([data.breakpoints, data.disabled, data.invalid, data.error, data.messages]);
  if (!force && text === state.statusText) return;
  state.statusText = text;
  state.breakpoints = data.breakpoints;
  state.disabled = data.disabled;
  renderNotes();
  renderBreakpointList(data);
  renderAgent(data);
}

function connected(ok, why = '') {
  const node = $('connection');
  node.textContent = ok ? `live · ${time(Date.now() / 1000).slice(11, 19)}` : `not connected: ${why}`;
  node.className = ok ? 'connection ok' : 'connection lost';
}

async function poll() {
  try {
    await Promise.all([refreshBreakpoints(), results.poll()]);
    connected(true);
  } catch (error) {
    connected(false, error.message);
  }
  setTimeout(poll, POLL_MS);
}

async function start() {
  try {
    state.settings = await session();
  } catch (error) {
    connected(false, error.message);
    // Its store (Redis) may be away for a while: the page starts once it answers.
    if (error.status === 503) setTimeout(start, POLL_MS);
    return;
  }
  $('breakpoints-file').textContent = `${state.settings.breakpointsFile} · source ${state.settings.sourceRoot}`;
  await source.loadFiles();
  const wanted = new URLSearchParams(location.hash.slice(1)).get('file');
  if (wanted) await source.open(wanted);
  await poll();
}

start();
