'use strict';
// Fault switch for tests: latency, a forced status, or a request that never gets an answer.
// Reachable from the loopback interface only.

function isLoopback(req) {
  const a = req.socket.remoteAddress || '';
  return a === '127.0.0.1' || a === '::1' || a === '::ffff:127.0.0.1';
}

function middleware(state) {
  return (req, res, next) => {
    if (req.path.startsWith('/__admin')) return next();
    // The whole server is away: the connection is dropped without an answer.
    if (Date.now() < (state.downUntil || 0)) return req.socket.destroy();
    const f = state.faults;
    if (f.path && !req.path.startsWith(f.path)) return next();
    const apply = () => {
      if (f.hang) return; // the request stays open until the client gives up
      if (f.status) {
        const status = f.status;
        if (f.once) state.faults = { latencyMs: 0, status: 0, hang: false, path: null, once: false };
        return res.status(status).json({ success: false, message: `Forced failure ${status}` });
      }
      next();
    };
    if (f.latencyMs > 0) setTimeout(apply, f.latencyMs);
    else apply();
  };
}

function routes(app, state) {
  app.use('/__admin', (req, res, next) => (isLoopback(req) ? next() : res.status(403).end()));
  app.post('/__admin/faults', (req, res) => {
    const b = req.body || {};
    state.faults = {
      latencyMs: Number(b.latencyMs) || 0,
      status: Number(b.status) || 0,
      hang: !!b.hang,
      path: typeof b.path === 'string' ? b.path : null,
      once: !!b.once,
    };
    res.json({ success: true, faults: state.faults });
  });
  app.post('/__admin/reset', (req, res) => {
    state.faults = { latencyMs: 0, status: 0, hang: false, path: null, once: false };
    state.downUntil = 0;
    res.json({ success: true });
  });
  // Takes the whole server away for `downMs` (default: until /__admin/up): every HTTP request has its
  // connection dropped without an answer, every live socket is cut and new handshakes are refused.
  app.post('/__admin/down', (req, res) => {
    const b = req.body || {};
    const downMs = Number.isInteger(b.downMs) && b.downMs > 0 ? b.downMs : 24 * 3600 * 1000;
    state.downUntil = Date.now() + downMs;
    if (state.socket) state.socket.downUntil = state.downUntil;
    const all = state.io ? [...state.io.of('/').sockets.values()] : [];
    for (const s of all) s.conn.close(true);
    res.json({ success: true, dropped: all.length });
  });
  app.post('/__admin/up', (req, res) => {
    state.downUntil = 0;
    if (state.socket) state.socket.downUntil = 0;
    res.json({ success: true });
  });
  // Forgets every session, tokens and cookies alike, as a restart of the real server does: the
  // next request gets 401 to its cookie and again to its token.
  app.post('/__admin/drop-sessions', (req, res) => {
    for (const id of state.cookies.keys()) state.staleCookies.add(id);
    state.cookies.clear();
    state.tokens.clear();
    res.json({ success: true });
  });
  // Makes every issued session cookie stale, so the next request carrying one gets 401.
  app.post('/__admin/expire-cookies', (req, res) => {
    for (const id of state.cookies.keys()) state.staleCookies.add(id);
    state.cookies.clear();
    res.json({ success: true });
  });
}

module.exports = { middleware, routes, isLoopback };
