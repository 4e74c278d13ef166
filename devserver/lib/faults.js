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
