'use strict';
// The reference figure for socketio_throughput_bench: the same bursts received by the official
// socket.io-client for Node, timed the same way (burst request to last event delivered).
//
//   node bench/socketio_client_throughput.js --origin http://127.0.0.1:PORT [--count 100000] [--runs 3] [--via socket.io]
const path = require('path');
const { io } = require(path.join(__dirname, '..', 'devserver', 'node_modules', 'socket.io-client'));

function parseArgs(argv) {
  const a = { origin: null, count: 100000, runs: 3, via: 'frames' };
  for (let i = 2; i + 1 < argv.length; i += 2) {
    if (argv[i] === '--origin') a.origin = argv[i + 1];
    else if (argv[i] === '--count') a.count = Number(argv[i + 1]);
    else if (argv[i] === '--runs') a.runs = Number(argv[i + 1]);
    else if (argv[i] === '--via') a.via = argv[i + 1];
  }
  return a;
}

async function main() {
  const args = parseArgs(process.argv);
  if (!args.origin) {
    console.error('usage: node socketio_client_throughput.js --origin http://127.0.0.1:PORT [--count N] [--runs R]');
    process.exit(2);
  }
  const login = await fetch(`${args.origin}/api/app/login`, {
    method: 'POST',
    headers: { 'content-type': 'application/json' },
    body: JSON.stringify({ username: 'student', password: 'student123', device: 'windows' }),
  });
  const { token, user } = await login.json();

  const socket = io(args.origin, { path: '/socket.io', transports: ['websocket'], auth: { token } });
  await new Promise((resolve, reject) => {
    socket.once('connect', resolve);
    socket.once('connect_error', reject);
  });

  let received = 0;
  let target = 0;
  let finish = null;
  socket.on('chat:message', () => {
    if (++received === target) finish();
  });
  const burst = (count) => new Promise((resolve) => {
    received = 0;
    target = count;
    const t0 = process.hrtime.bigint();
    finish = () => resolve(Number(process.hrtime.bigint() - t0) / 1e9);
    fetch(`${args.origin}/__admin/socket/burst`, {
      method: 'POST',
      headers: { 'content-type': 'application/json' },
      body: JSON.stringify({ userId: user.user_id, count, via: args.via }),
    }).catch((e) => console.error('burst request failed:', e.message));
  });

  await burst(Math.min(args.count, 2000)); // warm-up: connections, JIT, caches
  const rates = [];
  for (let run = 1; run <= args.runs; run++) {
    const seconds = await burst(args.count);
    rates.push(args.count / seconds);
    console.log(`node run ${run}: ${args.count} events in ${(seconds * 1000).toFixed(1)} ms = ${rates[rates.length - 1].toFixed(0)} events/s`);
  }
  rates.sort((a, b) => a - b);
  console.log(`RESULT ${rates[Math.floor(rates.length / 2)].toFixed(0)}`);
  socket.close();
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
