'use strict';
// Stand-in for the platform server: the REST interface under /api, the socket.io channel and the
// server pages, with seed content and a loopback-only fault switch for tests.
const fs = require('fs');
const http = require('http');
const path = require('path');
const express = require('express');
const { Server } = require('socket.io');

const { createState } = require('./lib/state');
const faults = require('./lib/faults');
const auth = require('./lib/auth');

function parseArgs(argv) {
  const args = { port: 8787, host: '127.0.0.1' };
  for (let i = 2; i < argv.length; i++) {
    if (argv[i] === '--port') args.port = Number(argv[++i]);
    else if (argv[i] === '--host') args.host = argv[++i];
  }
  return args;
}

function loadFeatures() {
  const dir = path.join(__dirname, 'features');
  if (!fs.existsSync(dir)) return [];
  return fs.readdirSync(dir).filter((f) => f.endsWith('.js')).sort().map((f) => require(path.join(dir, f)));
}

function createServer() {
  const state = createState();
  const app = express();
  app.disable('x-powered-by');
  app.set('etag', false);
  app.use(express.json({ limit: '2mb' }));

  app.use(faults.middleware(state));
  faults.routes(app, state);
  auth.routes(app, state);

  // Feature modules: every file in features/ exports routes(app, state) and, when it speaks on the
  // live channel, attach(io, state). Adding a feature adds a file there and edits nothing here.
  const featureModules = [require('./lib/socket'), ...loadFeatures()];
  for (const mod of featureModules) mod.routes?.(app, state);

  app.use('/api', (req, res) => res.status(404).json({ success: false, message: 'Not found' }));
  app.use((err, req, res, next) => {
    if (err.type === 'entity.parse.failed') return res.status(400).json({ success: false, message: 'Invalid JSON body' });
    console.error('[devserver]', err);
    res.status(500).json({ success: false, message: 'Internal server error' });
  });

  const server = http.createServer(app);
  const io = new Server(server, { path: '/socket.io', serveClient: false });
  state.io = io;
  for (const mod of featureModules) mod.attach?.(io, state);
  return { server, app, io, state };
}

if (require.main === module) {
  const { port, host } = parseArgs(process.argv);
  const { server } = createServer();
  server.listen(port, host, () => {
    const addr = server.address();
    // Tests start the server on port 0 and read the chosen port from this line.
    console.log(`[devserver] listening on http://${addr.address}:${addr.port}`);
  });
  const stop = () => server.close(() => process.exit(0));
  process.on('SIGTERM', stop);
  process.on('SIGINT', stop);
}

module.exports = { createServer };
