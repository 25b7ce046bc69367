// What the browser tests start: the demo shop on PHP's built-in server with
// the extension and the agent, and the console beside it, each on
// 127.0.0.1 with files of its own in a temporary folder; both are stopped
// by stop(). In the Redis mode (startDemo({ redis: true })), a redis-server
// of the test's own too (127.0.0.1, a free port, nothing saved), which the
// shop's agent and the console share through the agent's configuration
// file. MOORLANTERN_CONSOLE_EXTENSION names the extension to load
// (build/nts-8.2's, as the test command builds it), MOORLANTERN_CONSOLE_PHP
// the PHP binary (php8.2).
import { execFileSync, spawn } from 'node:child_process';
import { existsSync, mkdtempSync, chmodSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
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

const REDIS_SERVER = '/usr/bin/redis-server';
const REDIS_CLI = '/usr/bin/redis-cli';
const PREDIS = '/usr/share/php/Predis/Client.php';

/** Why the Redis mode cannot be tried here (the agent's PHP uses Predis), or null. */
export function redisUnavailable() {
  for (const file of [REDIS_SERVER, REDIS_CLI, PREDIS]) {
    if (!existsSync(file)) return `${file} is missing (Debian's redis-server, php-nrk-predis)`;
  }
  return null;
}

async function startRedis(folder, processes) {
  const port = await freePort();
  writeFileSync(join(folder, 'redis.conf'), `bind 127.0.0.1\nport ${port}\ndir ${folder}\nsave ""\nappendonly no\n`);
  processes.push(spawn(REDIS_SERVER, [join(folder, 'redis.conf')], { stdio: 'ignore' }));
  const cli = (...args) => execFileSync(REDIS_CLI, ['-p', String(port), ...args], { encoding: 'utf8' });
  await waitFor('redis-server', () => { try { return cli('PING').trim() === 'PONG'; } catch { return false; } });
  return { port, cli };
}

export async function startDemo({ redis = false } = {}) {
  const folder = mkdtempSync(join(tmpdir(), 'moorlantern-console-test-'));
  chmodSync(folder, 0o700);
  const appPort = await freePort();
  const processes = [];
  const store = redis ? await startRedis(folder, processes) : null;
  // The agent's configuration file: the breakpoints file itself, or where Redis is.
  const breakpoints = join(folder, redis ? 'agent.json' : 'breakpoints.json');
  if (store) {
    writeFileSync(breakpoints, JSON.stringify({ redis: { port: store.port, prefix: 'demo:', connectTimeout: 500, readTimeout: 500 } }));
    chmodSync(breakpoints, 0o600);
  }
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
      appLog: () => appLog, redis: store,
      results: () => {
        try {
          return store ? store.cli('XRANGE', 'demo:results', '-', '+') : readFileSync(join(folder, 'breakpoints.results.jsonl'), 'utf8');
        } catch { return ''; }
      },
      shop: (query) => rawGet(appPort, `/index.php?${query}`),
      stop,
    };
  } catch (error) {
    await stop();
    throw new Error(`${error.message}\nconsole said: ${out}\nshop said: ${appLog}`);
  }
}
