'use strict';
// The live chat channel: every socket handshake is authenticated by its token or session cookie,
// each socket joins its user's room and the conversation rooms it asks for, and typing and read
// marks are relayed to the other members of a conversation. Loopback-only hooks under
// /__admin/socket let tests push events, inspect handshakes and break connections on purpose.
const { userFromHandshake } = require('./auth');

const KEEP = 500; // records kept for inspection; older ones are dropped

function displayName(user) {
  const full = [user.first_name, user.last_name].filter((s) => typeof s === 'string' && s.trim()).join(' ');
  return full || user.username;
}

// Accepts the identifier as a JSON integer or as text holding one; null otherwise.
function conversationIdOf(payload) {
  if (!payload || typeof payload !== 'object') return null;
  const raw = payload.conversationId;
  const id = typeof raw === 'string' && /^\d+$/.test(raw) ? Number(raw) : raw;
  return Number.isSafeInteger(id) && id > 0 ? id : null;
}

function remember(list, record) {
  list.push(record);
  if (list.length > KEEP) list.splice(0, list.length - KEEP);
}

// What the client put in its CONNECT packet, read from the raw frame: socket.io itself turns an
// absent payload into {}, and tests need to tell the two apart. Only key names are kept, never
// the values, so no credential ends up in a record.
function connectPayloadOf(text) {
  let json = text.slice(1);
  if (json.startsWith('/')) {
    const comma = json.indexOf(',');
    json = comma < 0 ? '' : json.slice(comma + 1);
  }
  if (json === '') return { present: false, keys: [] };
  try {
    const value = JSON.parse(json);
    const isObject = value !== null && typeof value === 'object' && !Array.isArray(value);
    return { present: true, isObject, keys: isObject ? Object.keys(value) : [] };
  } catch {
    return { present: true, isObject: false, keys: [] };
  }
}

function createSocketState() {
  return {
    handshakes: [], // every handshake the middleware saw, accepted or refused
    frames: [], // the text of every event packet received from a client, as it came
    downUntil: 0, // while in the future, new connections are refused (a restarting server)
    refuseNext: 0, // handshakes still to refuse as unauthenticated, whatever they carry
    heartbeat: null, // the engine's ping settings before a test changed them
  };
}

function attach(io, state) {
  state.socket = createSocketState();
  state.socket.heartbeat = { pingInterval: io.engine.opts.pingInterval, pingTimeout: io.engine.opts.pingTimeout };

  io.engine.opts.allowRequest = (req, callback) => {
    if (Date.now() < state.socket.downUntil) return callback('Server restarting', false);
    callback(null, true);
  };

  io.engine.on('connection', (conn) => {
    conn.on('packet', (packet) => {
      if (packet.type !== 'message' || typeof packet.data !== 'string') return;
      if (packet.data[0] === '0') conn.connectPayload = connectPayloadOf(packet.data);
      else if (packet.data[0] === '2') remember(state.socket.frames, packet.data);
    });
  });

  io.use((socket, next) => {
    const { auth, headers } = socket.handshake;
    const cookieHeader = headers.cookie;
    const user = userFromHandshake(state, auth && auth.token, cookieHeader);
    const record = {
      socketId: socket.id,
      connectPayload: socket.conn.connectPayload || { present: false, keys: [] },
      hasCookie: typeof cookieHeader === 'string',
      userId: user ? user.user_id : null,
      at: Date.now(),
    };
    remember(state.socket.handshakes, record);
    if (state.socket.refuseNext > 0) {
      state.socket.refuseNext--;
      return next(new Error('Not authenticated'));
    }
    if (!user) return next(new Error('Not authenticated'));
    socket.data.user = user;
    socket.data.handshake = record;
    next();
  });

  io.on('connection', (socket) => {
    const user = socket.data.user;
    const sender = { id: user.user_id, name: displayName(user) };
    socket.join(`user:${user.user_id}`);

    socket.on('chat:join', (payload) => {
      const id = conversationIdOf(payload);
      if (id !== null) socket.join(`conversation:${id}`);
    });
    socket.on('chat:leave', (payload) => {
      const id = conversationIdOf(payload);
      if (id !== null) socket.leave(`conversation:${id}`);
    });
    socket.on('chat:typing', (payload) => {
      const id = conversationIdOf(payload);
      if (id === null) return;
      socket.to(`conversation:${id}`).emit('chat:typing', { conversationId: id, user: sender, isTyping: payload.isTyping === true });
    });
    socket.on('chat:read', (payload) => {
      const id = conversationIdOf(payload);
      if (id === null) return;
      const messageId = Number.isSafeInteger(payload.messageId) ? payload.messageId : null;
      socket.to(`conversation:${id}`).emit('chat:read', { conversationId: id, messageId, user: sender });
    });

    socket.emit('chat:ready', { userId: user.user_id });
  });
}

function sockets(state) {
  return state.io ? [...state.io.of('/').sockets.values()] : [];
}

function socketsOfUser(state, userId) {
  return sockets(state).filter((s) => s.data.user && s.data.user.user_id === userId);
}

function routes(app, state) {
  // Every route below is behind the loopback guard that faults.js installs on /__admin.
  const admin = (path, handler) => app.post(`/__admin/socket/${path}`, (req, res) => {
    if (!state.io || !state.socket) return res.status(503).json({ success: false, message: 'Socket layer not attached' });
    handler(req.body || {}, res);
  });

  app.get('/__admin/socket/sockets', (req, res) => {
    res.json({
      success: true,
      sockets: sockets(state).map((s) => ({
        id: s.id,
        userId: s.data.user.user_id,
        connectPayload: s.data.handshake.connectPayload,
        hasCookie: s.data.handshake.hasCookie,
        rooms: [...s.rooms].filter((r) => r !== s.id),
      })),
    });
  });
  app.get('/__admin/socket/handshakes', (req, res) => res.json({ success: true, handshakes: state.socket?.handshakes ?? [] }));
  app.get('/__admin/socket/frames', (req, res) => res.json({ success: true, frames: state.socket?.frames ?? [] }));

  // Forgets what was seen and undoes every hook, for the next test.
  admin('reset', (b, res) => {
    const { heartbeat } = state.socket;
    Object.assign(state.socket, createSocketState(), { heartbeat });
    Object.assign(state.io.engine.opts, heartbeat);
    res.json({ success: true });
  });

  // Sends `event` with `payload` to every socket of user `userId`.
  admin('emit', (b, res) => {
    const targets = socketsOfUser(state, b.userId);
    state.io.to(`user:${b.userId}`).emit(String(b.event), b.payload ?? null);
    res.json({ success: true, sockets: targets.length });
  });

  // Writes frames to the user's sockets exactly as given, below socket.io's own encoding, to show
  // how a client copes with a broken server: strings go as text frames, {binary: "..."} as binary.
  admin('raw', (b, res) => {
    const frames = Array.isArray(b.frames) ? b.frames : [];
    const targets = socketsOfUser(state, b.userId);
    for (const s of targets) {
      const ws = s.conn.transport && s.conn.transport.socket;
      if (!ws || typeof ws.send !== 'function') continue;
      for (const f of frames) {
        if (typeof f === 'string') ws.send(f);
        else if (f && typeof f.binary === 'string') ws.send(Buffer.from(f.binary, 'utf8'));
      }
    }
    res.json({ success: true, sockets: targets.length });
  });

  // mode "server": a namespace DISCONNECT, after which a client must not reconnect by itself;
  // mode "transport" (default): the connection is cut, as by a network failure.
  admin('drop', (b, res) => {
    const all = sockets(state);
    for (const s of all) {
      if (b.mode === 'server') s.disconnect(true);
      else s.conn.close(true);
    }
    res.json({ success: true, dropped: all.length });
  });

  // Applies to connections opened afterwards: the open packet carries the new values.
  admin('heartbeat', (b, res) => {
    const opts = state.io.engine.opts;
    if (Number.isInteger(b.pingInterval) && b.pingInterval > 0) opts.pingInterval = b.pingInterval;
    if (Number.isInteger(b.pingTimeout) && b.pingTimeout > 0) opts.pingTimeout = b.pingTimeout;
    res.json({ success: true, pingInterval: opts.pingInterval, pingTimeout: opts.pingTimeout });
  });

  // The open connections stop receiving pings and the server stops expecting pongs, as when a
  // connection dies silently: only the client's own heartbeat check can notice it.
  admin('silence', (b, res) => {
    const all = sockets(state);
    for (const s of all) {
      const conn = s.conn;
      clearTimeout(conn.pingIntervalTimer);
      clearTimeout(conn.pingTimeoutTimer);
      conn.schedulePing = () => {};
      conn.resetPingTimeout = () => {};
      const send = conn.sendPacket.bind(conn);
      conn.sendPacket = (type, ...rest) => (type === 'ping' ? undefined : send(type, ...rest));
    }
    res.json({ success: true, silenced: all.length });
  });

  // The next `count` handshakes are refused with "Not authenticated" even when their credentials
  // are good, as a server that has just lost its session store does until the client signs in
  // again with its token.
  admin('refuse', (b, res) => {
    state.socket.refuseNext = Number.isInteger(b.count) && b.count > 0 ? b.count : 1;
    res.json({ success: true, refuseNext: state.socket.refuseNext });
  });

  // Cuts every connection and refuses new ones for `downMs`, as a server restart does.
  admin('restart', (b, res) => {
    const downMs = Number.isInteger(b.downMs) && b.downMs >= 0 ? b.downMs : 0;
    state.socket.downUntil = Date.now() + downMs;
    const all = sockets(state);
    for (const s of all) s.conn.close(true);
    res.json({ success: true, dropped: all.length });
  });

  // Sends `count` small chat:message events to user `userId` back to back, for throughput runs.
  // By default the frames are encoded beforehand (burst-prepare, or on first use) and written to
  // each connection in one go, so that the server's own emit loop is not what gets measured;
  // {"via": "socket.io"} emits them one by one through socket.io instead. The bytes on the wire
  // are the same either way.
  const burstEvent = (i) => ({ conversationId: 1, message: { message_id: i + 1, conversation_id: 1, body: 'hi', seq: i } });
  const burstCount = (b) => (Number.isInteger(b.count) && b.count > 0 ? Math.min(b.count, 10_000_000) : 1000);
  const prepared = new Map(); // count -> the frames of a burst of that size, back to back
  const prepare = (count) => {
    if (!prepared.has(count)) {
      if (prepared.size >= 4) prepared.clear();
      const frames = [];
      for (let i = 0; i < count; i++) frames.push(textFrame(`42${JSON.stringify(['chat:message', burstEvent(i)])}`));
      prepared.set(count, Buffer.concat(frames));
    }
    return prepared.get(count);
  };
  admin('burst-prepare', (b, res) => {
    const count = burstCount(b);
    res.json({ success: true, count, bytes: prepare(count).length });
  });
  admin('burst', (b, res) => {
    const count = burstCount(b);
    const targets = socketsOfUser(state, b.userId);
    if (b.via === 'socket.io') {
      const room = state.io.to(`user:${b.userId}`);
      for (let i = 0; i < count; i++) room.emit('chat:message', burstEvent(i));
      return res.json({ success: true, sent: count, sockets: targets.length });
    }
    const wire = prepare(count);
    for (const s of targets) {
      const raw = s.conn.transport && s.conn.transport.socket && s.conn.transport.socket._socket;
      if (raw && typeof raw.write === 'function') raw.write(wire);
    }
    res.json({ success: true, sent: count, sockets: targets.length });
  });
}

// One unmasked, final WebSocket text frame (server to client), as RFC 6455 lays it out.
function textFrame(text) {
  const payload = Buffer.from(text, 'utf8');
  const n = payload.length;
  const header = n < 126 ? Buffer.from([0x81, n])
    : n < 65536 ? Buffer.from([0x81, 126, n >> 8, n & 0xff])
    : Buffer.concat([Buffer.from([0x81, 127]), (() => { const b = Buffer.alloc(8); b.writeBigUInt64BE(BigInt(n)); return b; })()]);
  return Buffer.concat([header, payload]);
}

module.exports = { attach, routes };
