// What the browser tests start: the demo shop on PHP's built-in server with
// the extension and the agent, and the console beside it, each on
// 127.0.0.1 with files of its own in a temporary folder; both are stopped
// by stop(). MOORLANTERN_CONSOLE_EXTENSION names the extension to load
// (build/nts-8.2's, as the test command builds it), MOORLANTERN_CONSOLE_PHP
// the PHP binary (php8.2).
import { spawn } from 'node:child_process';
import { mkdtempSync, chmodSync, readFileSync, rmSync } from 'node:fs';
import { connect, createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';
import { fileURLToPath } from 'node:url';

export const repository = join(dirname(fileURLToPath(import.meta.url)), '..', '..');
const php = process.env.MOORLANTERN_CONSOLE_PHP ?? 'php8.2';
const extension = process.env.MOORLANTERN_CONSOLE_EXTENSION ?? 'moorlantern_debugger';

export function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

async function waitFor(what, test, ms = 10000) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await test();
    if (value) return value;
    if (Date.now() > end) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

/** A GET of the raw path (sent as it is, "<" and all) to 127.0.0.1:port; resolves to the body. */
export function rawGet(port, path) {
  return new Promise((resolve, reject) => {
    const socket = connect(port, '127.0.0.1', () => socket.end(`GET ${path} HTTP/1.0\r\nHost: 127.0.0.1:${port}\r\n\r\n`));
    let answer = '';
    socket.setEncoding('utf8');
    socket.on('data', (chunk) => { answer += chunk; });
    socket.on('end', () => resolve(answer.slice(answer.indexOf('\r\n\r\n') + 4)));
    socket.on('error', reject);
  });
}

export async function startDemo() {
  const folder = mkdtempSync(join(tmpdir(), 'moorlantern-console-test-'));
  chmodSync(folder, 0o700);
  const breakpoints = join(folder, 'breakpoints.json');
  const appPort = await freePort();
  const processes = [];
  const app = spawn(php, ['-n', '-d', `extension=${extension}`, '-d', 'zend_extension=opcache', '-d', 'opcache.enable=1',
    '-d', 'moorlantern_debugger.max_time_percentage=10000', '-d', `auto_prepend_file=${repository}/agent/bootstrap.php`,
    '-d', `moorlantern_agent.config=${breakpoints}`, '-S', `127.0.0.1:${appPort}`, '-t', `${repository}/demo/app`],
  { stdio: ['ignore', 'ignore', 'pipe'] });
  processes.push(app);
  let appLog = '';
  app.stderr.on('data', (d) => { appLog += d; });
  const console_ = spawn(php, ['-n', `${repository}/console/bin/moorlantern-console`, '--port=0',
    `--source-root=${repository}/demo/app`, `--php-ini=extension=${extension}`, breakpoints],
  { stdio: ['ignore', 'pipe', 'pipe'] });
  processes.push(console_);
  let out = '';
  console_.stdout.on('data', (d) => { out += d; });
  console_.stderr.on('data', (d) => { out += d; });
  const stop = async () => {
    for (const child of processes) {
      if (child.exitCode === null) {
        const ended = new Promise((r) => child.once('exit', r));
        child.kill('SIGTERM');
        await ended;
      }
    }
    rmSync(folder, { recursive: true, force: true });
  };
  try {
    const address = await waitFor('the console\'s address', () => /address: (http:\/\/\S+)/.exec(out)?.[1]);
    await waitFor('the shop', async () => (await rawGet(appPort, '/').catch(() => null)) !== null);
    const url = new URL(address);
    return {
      folder, breakpoints, appPort, address, base: url.origin, token: url.searchParams.get('token'), out: () => out,
      appLog: () => appLog, results: () => { try { return readFileSync(join(folder, 'breakpoints.results.jsonl'), 'utf8'); } catch { return ''; } },
      shop: (query) => rawGet(appPort, `/index.php?${query}`),
      stop,
    };
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\nconsole said: ${out}\nshop said: ${appLog}`);
  }
}
