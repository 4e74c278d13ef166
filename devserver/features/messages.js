'use strict';
// Messaging: conversations (direct, class groups, support tickets), messages paged with `before`,
// read marks, contacts, direct and support creation, attachment uploads, and a scripted classmate
// who types, answers a few seconds after a message and comes online and offline, so the demo is
// live. The channel itself (authentication, rooms, typing relays) is ../lib/socket.js; this module
// adds what the chat state needs on top of it.
//
// Loopback-only switches under /__admin/chat/: reset, bot (timings), post (a message from anyone),
// big (a conversation of 10,000 messages), presence.
const crypto = require('crypto');
const fs = require('fs');
const os = require('os');
const path = require('path');
const zlib = require('zlib');
const Busboy = require('busboy');

const { requireUser } = require('../lib/auth');

const SEED = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'messages.json'), 'utf8'));
const PAGE_DEFAULT = 50;
const PAGE_MAX = 100;
const BODY_MAX = 10000;
const FILES_MAX = 10;
const FILE_BYTES_MAX = 25 * 1024 * 1024;
const MINUTE = 60 * 1000;

// ---- people -------------------------------------------------------------------------------------

const keyOf = (kind, id) => `${kind}:${id}`;

function displayName(p) {
  const full = [p.first_name, p.last_name].filter((s) => typeof s === 'string' && s.trim()).join(' ');
  return full || p.username || 'User';
}

// Every person who can take part in a conversation: the accounts that sign in and the seed's
// classmates and support agent.
function person(state, key) {
  const [kind, rawId] = key.split(':');
  const id = Number(rawId);
  if (kind === 'student' || kind === 'educational') {
    const u = state.users.find((x) => x.user_id === id && x.kind === kind);
    if (u) return { kind, id, username: u.username, first_name: u.first_name, last_name: u.last_name, role: u.role, userId: u.user_id };
  }
  const p = SEED.people.find((x) => x.kind === kind && x.id === id);
  return p ? { ...p } : null;
}

function userKey(user) {
  return keyOf(user.kind, user.user_id);
}

function isOnline(state, key) {
  const chat = state.chat;
  if (chat.botOnline.has(key)) return chat.botOnline.get(key);
  const p = person(state, key);
  if (!p || p.userId === undefined || !state.io) return false;
  for (const s of state.io.of('/').sockets.values()) if (s.data.user && s.data.user.user_id === p.userId) return true;
  return false;
}

function presenceOf(state, key) {
  return { status: isOnline(state, key) ? 'online' : 'offline' };
}

function participantView(state, key) {
  const p = person(state, key);
  if (!p) return null;
  return { kind: p.kind, id: p.id, name: displayName(p), role: p.role || null, presence: presenceOf(state, key) };
}

// ---- images made at start-up (no binary files in the repository) -------------------------------

const CRC_TABLE = (() => {
  const t = new Uint32Array(256);
  for (let n = 0; n < 256; n++) {
    let c = n;
    for (let k = 0; k < 8; k++) c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
    t[n] = c >>> 0;
  }
  return t;
})();

function crc32(buf) {
  let c = 0xffffffff;
  for (const b of buf) c = CRC_TABLE[(c ^ b) & 0xff] ^ (c >>> 8);
  return (c ^ 0xffffffff) >>> 0;
}

function pngChunk(type, data) {
  const len = Buffer.alloc(4);
  len.writeUInt32BE(data.length);
  const body = Buffer.concat([Buffer.from(type, 'ascii'), data]);
  const crc = Buffer.alloc(4);
  crc.writeUInt32BE(crc32(body));
  return Buffer.concat([len, body, crc]);
}

// A sketch of a triangle on squared paper, as a classmate would photograph it.
function sketchPng(width = 440, height = 300) {
  const raw = Buffer.alloc((width * 3 + 1) * height);
  const ax = 60, ay = 250, bx = 380, by = 250, cx = 150, cy = 50; // the triangle's corners
  const nearLine = (x, y, x1, y1, x2, y2) => {
    const dx = x2 - x1, dy = y2 - y1;
    const t = Math.max(0, Math.min(1, ((x - x1) * dx + (y - y1) * dy) / (dx * dx + dy * dy)));
    return Math.hypot(x - (x1 + t * dx), y - (y1 + t * dy)) < 2.2;
  };
  for (let y = 0; y < height; y++) {
    const row = y * (width * 3 + 1);
    raw[row] = 0;
    for (let x = 0; x < width; x++) {
      let r = 250, g = 248, b = 240;
      if (x % 20 === 0 || y % 20 === 0) { r = 205; g = 220; b = 240; }
      if (nearLine(x, y, ax, ay, bx, by) || nearLine(x, y, bx, by, cx, cy) || nearLine(x, y, cx, cy, ax, ay)) { r = 30; g = 60; b = 160; }
      if (Math.abs(x - cx) < 1.5 && y > cy && y < ay && y % 8 < 5) { r = 220; g = 60; b = 60; } // the height, dashed
      const i = row + 1 + x * 3;
      raw[i] = r; raw[i + 1] = g; raw[i + 2] = b;
    }
  }
  const ihdr = Buffer.alloc(13);
  ihdr.writeUInt32BE(width, 0);
  ihdr.writeUInt32BE(height, 4);
  ihdr[8] = 8; ihdr[9] = 2; ihdr[10] = 0; ihdr[11] = 0; ihdr[12] = 0;
  return Buffer.concat([
    Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
    pngChunk('IHDR', ihdr), pngChunk('IDAT', zlib.deflateSync(raw)), pngChunk('IEND', Buffer.alloc(0)),
  ]);
}

function worksheetPdf() {
  return Buffer.from('%PDF-1.4\n% Geometry worksheet 7 (stand-in file of the dev server)\n%%EOF\n', 'latin1');
}

// ---- uploads ------------------------------------------------------------------------------------

let uploadDir = null;
function uploads() {
  if (!uploadDir) {
    uploadDir = fs.mkdtempSync(path.join(os.tmpdir(), 'velmora-chat-'));
    const cleanup = () => { try { fs.rmSync(uploadDir, { recursive: true, force: true }); } catch { /* gone */ } };
    process.once('exit', cleanup);
  }
  return uploadDir;
}

const IMAGE_TYPES = [
  { mime: 'image/png', test: (b) => b.length > 8 && b.readUInt32BE(0) === 0x89504e47 },
  { mime: 'image/jpeg', test: (b) => b.length > 3 && b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
  { mime: 'image/gif', test: (b) => b.length > 6 && b.toString('latin1', 0, 4) === 'GIF8' },
  { mime: 'image/webp', test: (b) => b.length > 12 && b.toString('latin1', 0, 4) === 'RIFF' && b.toString('latin1', 8, 12) === 'WEBP' },
];

// An image only by its first bytes: a file named .png that is not one is served as a download.
function sniffImage(head) {
  const hit = IMAGE_TYPES.find((t) => t.test(head));
  return hit ? hit.mime : null;
}

function safeName(name) {
  const base = path.basename(String(name || 'file')).replace(/[^\p{L}\p{N}._ -]+/gu, '_').replace(/^\.+/, '').slice(0, 120);
  return base || 'file';
}

function storeFile(buffer, originalName) {
  const stored = `${crypto.randomBytes(8).toString('hex')}-${safeName(originalName)}`;
  fs.writeFileSync(path.join(uploads(), stored), buffer);
  const mime = sniffImage(buffer.subarray(0, 16));
  return attachmentRecord(stored, originalName, buffer.length, mime);
}

let nextAttachmentId = 1;
function attachmentRecord(stored, originalName, size, mime) {
  return {
    attachment_id: nextAttachmentId++,
    is_image: mime !== null,
    url: `/uploads/chat/${encodeURIComponent(stored)}`,
    original_name: String(originalName || 'file'),
    mime_type: mime || 'application/octet-stream',
    size,
  };
}

// ---- chat state ---------------------------------------------------------------------------------

function newChatState(state) {
  const chat = {
    conversations: new Map(), // id -> { id, type, title, ticket, participants: [key], messages: [], read: Map(key -> id) }
    nextConversationId: 1,
    nextMessageId: 1,
    nextTicket: 1043,
    contacts: SEED.contacts,
    botOnline: new Map(), // scripted person key -> online
    bot: { enabled: true, typingDelayMs: 900, replyDelayMs: 3500, presenceEveryMs: 45000 },
    botTimers: new Map(), // conversation id -> pending reply
    presenceTimer: null,
    replyIndex: 0,
    seedFiles: {},
  };
  for (const p of SEED.people) if (p.scripted) chat.botOnline.set(keyOf(p.kind, p.id), true);
  if (!state.chatSeedFiles) {
    state.chatSeedFiles = {
      'image:sketch': storeFile(sketchPng(), 'triangle-sketch.png'),
      'file:worksheet': storeFile(worksheetPdf(), 'worksheet-7.pdf'),
    };
  }
  chat.seedFiles = state.chatSeedFiles;

  const now = Date.now();
  for (const c of SEED.conversations) {
    const conv = createConversation(chat, { type: c.type, title: c.title || null, ticket: c.ticket ? { ...c.ticket } : null, participants: c.participants });
    for (const m of c.messages) {
      const sender = m.system ? null : m.from;
      const attachments = (m.attachments || []).map((a) => ({ ...chat.seedFiles[a], attachment_id: nextAttachmentId++ }));
      addMessage(state, chat, conv, sender, m.body, { at: now - m.ago * MINUTE, attachments, system: !!m.system });
    }
    const last = conv.messages.length ? conv.messages[conv.messages.length - 1].message_id : 0;
    for (const key of conv.participants) {
      const unread = (c.unread && c.unread[key]) || 0;
      const others = conv.messages.filter((m) => senderKey(m) !== key && m.message_type !== 'system');
      conv.read.set(key, unread > 0 && others.length >= unread ? others[others.length - unread].message_id - 1 : last);
    }
  }
  return chat;
}

function createConversation(chat, { type, title, ticket, participants }) {
  const conv = {
    id: chat.nextConversationId++, type, title, ticket, participants: [...participants], messages: [],
    read: new Map(), createdAt: new Date().toISOString(),
  };
  chat.conversations.set(conv.id, conv);
  return conv;
}

function senderKey(m) {
  return m.sender ? keyOf(m.sender.kind, m.sender.id) : null;
}

// Adds a message to a conversation; `senderKeyText` null makes a system notice.
function addMessage(state, chat, conv, senderKeyText, body, { at = Date.now(), attachments = [], system = false } = {}) {
  let sender;
  if (system || senderKeyText === null) {
    sender = { kind: 'system', id: 0, name: 'System' };
  } else {
    const p = person(state, senderKeyText);
    sender = { kind: p.kind, id: p.id, name: displayName(p) };
  }
  const message = {
    message_id: chat.nextMessageId++,
    conversation_id: conv.id,
    sender,
    message_type: system ? 'system' : attachments.length && !body ? 'attachment' : 'text',
    body: body || '',
    created_at: new Date(at).toISOString(),
    attachments,
  };
  conv.messages.push(message);
  if (!system && senderKeyText) conv.read.set(senderKeyText, message.message_id);
  return message;
}

function member(conv, key) {
  return conv.participants.includes(key);
}

function titleFor(state, conv, viewerKey) {
  if (conv.type === 'direct') {
    const otherKey = conv.participants.find((k) => k !== viewerKey) || viewerKey;
    const p = person(state, otherKey);
    return p ? displayName(p) : 'Conversation';
  }
  return conv.title || 'Conversation';
}

function unreadFor(conv, key) {
  const lastRead = conv.read.get(key) || 0;
  let n = 0;
  for (let i = conv.messages.length - 1; i >= 0; i--) {
    const m = conv.messages[i];
    if (m.message_id <= lastRead) break;
    if (m.message_type !== 'system' && senderKey(m) !== key) n++;
  }
  return n;
}

function lastActivity(conv) {
  const last = conv.messages[conv.messages.length - 1];
  return last ? last.created_at : conv.createdAt;
}

function summary(state, conv, viewerKey) {
  const last = conv.messages[conv.messages.length - 1];
  const otherKey = conv.type === 'direct' ? conv.participants.find((k) => k !== viewerKey) : null;
  return {
    conversation_id: conv.id,
    type: conv.type,
    title: titleFor(state, conv, viewerKey),
    unread_count: unreadFor(conv, viewerKey),
    last_message: last
      // A message of files alone has no body: the list shows its type instead.
      ? { message_id: last.message_id, body: last.body || null, type: last.message_type, sender: last.sender, created_at: last.created_at }
      : null,
    other: otherKey ? participantView(state, otherKey) : null,
    ticket: conv.ticket ? { ...conv.ticket } : null,
    updated_at: lastActivity(conv),
  };
}

function detail(state, conv, viewerKey) {
  return {
    conversation_id: conv.id,
    type: conv.type,
    title: titleFor(state, conv, viewerKey),
    ticket: conv.ticket ? { ...conv.ticket } : null,
    others: conv.participants.filter((k) => k !== viewerKey).map((k) => participantView(state, k)).filter(Boolean),
    created_at: conv.createdAt,
  };
}

function contactView(state, key) {
  const p = person(state, key);
  if (!p) return null;
  return {
    kind: p.kind, id: p.id, username: p.username || null, first_name: p.first_name ?? null, last_name: p.last_name ?? null,
    name: p.first_name || p.last_name ? displayName(p) : null, role: p.role || null, presence: presenceOf(state, key),
  };
}

// The contacts of a viewer as the server groups them: a list, or groups by relation.
function contactsOf(state, viewerKey) {
  const listing = state.chat.contacts[viewerKey];
  if (!listing) return [];
  if (Array.isArray(listing)) return listing.map((k) => contactView(state, k)).filter(Boolean);
  const groups = {};
  for (const [group, keys] of Object.entries(listing)) {
    groups[group] = keys.map((k) => {
      const c = contactView(state, k);
      // Within the groups the relation is the group itself; only a few carry a role of their own.
      if (c && group !== 'parents' && k !== 'student:103') delete c.role;
      return c;
    }).filter(Boolean);
  }
  return groups;
}

// ---- live events --------------------------------------------------------------------------------

function userRoomsOf(state, conv) {
  const rooms = [];
  for (const key of conv.participants) {
    const p = person(state, key);
    if (p && p.userId !== undefined) rooms.push(`user:${p.userId}`);
  }
  return rooms;
}

function broadcastMessage(state, conv, message) {
  if (!state.io) return;
  const rooms = userRoomsOf(state, conv);
  if (rooms.length) state.io.to(rooms).emit('chat:message', { conversationId: conv.id, message });
}

function broadcastPresence(state, key) {
  if (!state.io) return;
  const rooms = new Set();
  for (const conv of state.chat.conversations.values()) {
    if (!member(conv, key)) continue;
    for (const r of userRoomsOf(state, conv)) rooms.add(r);
  }
  const p = person(state, key);
  if (p && p.userId !== undefined) rooms.delete(`user:${p.userId}`);
  if (rooms.size) state.io.to([...rooms]).emit('chat:presence', { user: { kind: p.kind, id: p.id }, status: isOnline(state, key) ? 'online' : 'offline' });
}

function emitTyping(state, conv, key, isTyping) {
  if (!state.io) return;
  const p = person(state, key);
  state.io.to(`conversation:${conv.id}`).emit('chat:typing', { conversationId: conv.id, user: { id: p.id, kind: p.kind, name: displayName(p) }, isTyping });
}

// The scripted classmates and the support agent answer a message a few seconds after it: typing
// first, then the reply. Several messages in a row get one answer.
function scheduleReplies(state, conv, fromKey) {
  const chat = state.chat;
  if (!chat.bot.enabled) return;
  const responder = conv.participants.find((k) => {
    if (k === fromKey) return false;
    const p = SEED.people.find((x) => keyOf(x.kind, x.id) === k);
    return p && (p.scripted || p.agent);
  });
  if (!responder) return;
  const agent = responder.startsWith('support:');
  if (agent && conv.messages.some((m) => senderKey(m) === responder)) return; // the agent answers a ticket once
  const pending = chat.botTimers.get(conv.id);
  if (pending) pending.forEach(clearTimeout);
  const timers = [];
  const typing = setTimeout(() => {
    if (!agent) chat.botOnline.set(responder, true);
    emitTyping(state, conv, responder, true);
  }, chat.bot.typingDelayMs);
  const reply = setTimeout(() => {
    chat.botTimers.delete(conv.id);
    if (!state.chat.conversations.has(conv.id) || state.chat !== chat) return;
    emitTyping(state, conv, responder, false);
    const body = agent ? SEED.supportReply : SEED.replies[chat.replyIndex++ % SEED.replies.length];
    const message = addMessage(state, chat, conv, responder, body);
    broadcastMessage(state, conv, message);
  }, chat.bot.replyDelayMs);
  timers.push(typing, reply);
  for (const t of timers) t.unref?.();
  chat.botTimers.set(conv.id, timers);
}

function stopTimers(chat) {
  for (const timers of chat.botTimers.values()) timers.forEach(clearTimeout);
  chat.botTimers.clear();
  if (chat.presenceTimer) clearInterval(chat.presenceTimer);
  chat.presenceTimer = null;
}

function startPresence(state) {
  const chat = state.chat;
  if (chat.presenceTimer) clearInterval(chat.presenceTimer);
  chat.presenceTimer = null;
  if (!chat.bot.enabled || !(chat.bot.presenceEveryMs > 0)) return;
  chat.presenceTimer = setInterval(() => {
    for (const key of chat.botOnline.keys()) {
      chat.botOnline.set(key, !chat.botOnline.get(key));
      broadcastPresence(state, key);
    }
  }, chat.bot.presenceEveryMs);
  chat.presenceTimer.unref?.();
}

function resetChat(state) {
  if (state.chat) stopTimers(state.chat);
  state.chat = newChatState(state);
  startPresence(state);
}

// ---- request helpers ----------------------------------------------------------------------------

const fail = (res, status, message) => res.status(status).json({ success: false, message });

function integerOf(v) {
  const n = typeof v === 'string' && /^-?\d+$/.test(v.trim()) ? Number(v.trim()) : v;
  return Number.isSafeInteger(n) ? n : null;
}

// The conversation of the request's :id when the user takes part in it; answers 404 otherwise.
function conversationOf(state, req, res) {
  const id = integerOf(req.params.id);
  const conv = id === null ? null : state.chat.conversations.get(id);
  if (!conv || !member(conv, userKey(req.user))) {
    fail(res, 404, 'Conversation not found');
    return null;
  }
  return conv;
}

function postMessage(state, conv, fromKey, body, attachments = []) {
  const message = addMessage(state, state.chat, conv, fromKey, body, { attachments });
  broadcastMessage(state, conv, message);
  scheduleReplies(state, conv, fromKey);
  return message;
}

// ---- the long conversation for benchmarks -------------------------------------------------------

const WORDS = ('the triangle angle equation solve root fraction numerator denominator graph slope line point '
  + 'area volume perimeter square cube prime factor multiple divide answer question homework test lesson '
  + 'teacher class tomorrow today think maybe yes no thanks great help please check again wrong right').split(' ');

function bigConversation(state, userKey_, count) {
  const chat = state.chat;
  const bot = SEED.people.find((p) => p.scripted);
  const conv = createConversation(chat, { type: 'class_group', title: 'Long history', ticket: null, participants: [userKey_, keyOf(bot.kind, bot.id)] });
  let seed = 12345;
  const rand = () => { seed = (seed * 1103515245 + 12345) & 0x7fffffff; return seed / 0x7fffffff; };
  const start = Date.now() - count * MINUTE;
  for (let i = 0; i < count; i++) {
    const system = i % 500 === 0;
    const words = rand() < 0.7 ? 2 + Math.floor(rand() * 12) : 20 + Math.floor(rand() * 90);
    let body = '';
    for (let w = 0; w < words; w++) body += (w ? ' ' : '') + WORDS[Math.floor(rand() * WORDS.length)];
    if (i % 37 === 0) body += ' $x^2 + 2x + 1 = 0$';
    const attachments = [];
    if (i % 50 === 7) attachments.push({ ...chat.seedFiles['image:sketch'], attachment_id: nextAttachmentId++ });
    if (i % 70 === 11) attachments.push({ ...chat.seedFiles['file:worksheet'], attachment_id: nextAttachmentId++ });
    const from = rand() < 0.5 ? userKey_ : keyOf(bot.kind, bot.id);
    addMessage(state, chat, conv, system ? null : from, system ? `Message ${i + 1}` : body, { at: start + i * MINUTE, attachments, system });
  }
  const last = conv.messages[conv.messages.length - 1];
  for (const k of conv.participants) conv.read.set(k, last.message_id);
  return conv;
}

// ---- routes -------------------------------------------------------------------------------------

function routes(app, state) {
  resetChat(state);
  const auth = requireUser(state);

  app.get('/api/chat/conversations', auth, (req, res) => {
    const me = userKey(req.user);
    const list = [...state.chat.conversations.values()].filter((c) => member(c, me))
      .sort((a, b) => (lastActivity(a) < lastActivity(b) ? 1 : lastActivity(a) > lastActivity(b) ? -1 : b.id - a.id))
      .map((c) => summary(state, c, me));
    res.json({ success: true, conversations: list });
  });

  app.get('/api/chat/contacts', auth, (req, res) => {
    res.json({ success: true, contacts: contactsOf(state, userKey(req.user)) });
  });

  app.post('/api/chat/conversations/direct', auth, (req, res) => {
    const b = req.body || {};
    const me = userKey(req.user);
    const id = integerOf(b.targetId);
    if (typeof b.targetKind !== 'string' || id === null) return fail(res, 422, 'targetKind (text) and targetId (integer) are required');
    const target = keyOf(b.targetKind, id);
    if (target === me) return fail(res, 422, 'Cannot start a conversation with yourself');
    if (!person(state, target)) return fail(res, 404, 'User not found');
    let conv = [...state.chat.conversations.values()].find((c) => c.type === 'direct' && member(c, me) && member(c, target));
    const created = !conv;
    if (!conv) conv = createConversation(state.chat, { type: 'direct', title: null, ticket: null, participants: [me, target] });
    res.status(created ? 201 : 200).json({ success: true, conversation: detail(state, conv, me) });
  });

  app.post('/api/chat/conversations/support', auth, (req, res) => {
    const b = req.body || {};
    const me = userKey(req.user);
    const subject = typeof b.subject === 'string' ? b.subject.trim() : '';
    if (!subject) return fail(res, 422, 'Subject is required');
    if (subject.length > 200) return fail(res, 422, 'Subject is too long');
    if (b.message !== undefined && typeof b.message !== 'string') return fail(res, 422, 'message must be text');
    const text = (b.message || '').trim();
    if (text.length > BODY_MAX) return fail(res, 422, 'Message is too long');
    const number = state.chat.nextTicket++;
    const conv = createConversation(state.chat, { type: 'support', title: subject, ticket: { number, status: 'open' }, participants: [me, 'support:900'] });
    addMessage(state, state.chat, conv, null, `Ticket #${number} opened`, { system: true });
    if (text) postMessage(state, conv, me, text);
    else scheduleReplies(state, conv, me);
    res.status(201).json({ success: true, conversation: detail(state, conv, me) });
  });

  app.get('/api/chat/conversations/:id', auth, (req, res) => {
    const conv = conversationOf(state, req, res);
    if (conv) res.json({ success: true, conversation: detail(state, conv, userKey(req.user)) });
  });

  app.get('/api/chat/conversations/:id/messages', auth, (req, res) => {
    const conv = conversationOf(state, req, res);
    if (!conv) return;
    let limit = PAGE_DEFAULT;
    if (req.query.limit !== undefined) {
      limit = integerOf(req.query.limit);
      if (limit === null || limit < 1) return fail(res, 422, 'limit must be a positive integer');
      limit = Math.min(limit, PAGE_MAX);
    }
    let end = conv.messages.length;
    if (req.query.before !== undefined) {
      const before = integerOf(req.query.before);
      if (before === null) return fail(res, 422, 'before must be a message id');
      // Messages are kept in id order: find the first one at or after `before`.
      let lo = 0, hi = conv.messages.length;
      while (lo < hi) {
        const mid = (lo + hi) >> 1;
        if (conv.messages[mid].message_id < before) lo = mid + 1; else hi = mid;
      }
      end = lo;
    }
    const startAt = Math.max(0, end - limit);
    res.json({ success: true, messages: conv.messages.slice(startAt, end), has_more: startAt > 0 });
  });

  app.post('/api/chat/conversations/:id/messages', auth, (req, res) => {
    const conv = conversationOf(state, req, res);
    if (!conv) return;
    const body = (req.body || {}).body;
    if (typeof body !== 'string' || !body.trim()) return fail(res, 422, 'Message body is required');
    if (body.length > BODY_MAX) return fail(res, 422, 'Message is too long');
    const message = postMessage(state, conv, userKey(req.user), body.trim());
    res.status(201).json({ success: true, message });
  });

  app.post('/api/chat/conversations/:id/read', auth, (req, res) => {
    const conv = conversationOf(state, req, res);
    if (!conv) return;
    const messageId = integerOf((req.body || {}).messageId);
    if (messageId === null || !conv.messages.some((m) => m.message_id === messageId)) return fail(res, 422, 'messageId must be a message of this conversation');
    const me = userKey(req.user);
    conv.read.set(me, Math.max(conv.read.get(me) || 0, messageId));
    res.json({ success: true, unread_count: unreadFor(conv, me) });
  });

  app.post('/api/chat/conversations/:id/attachments', auth, (req, res) => {
    const conv = conversationOf(state, req, res);
    if (!conv) return;
    let bb;
    try {
      bb = Busboy({ headers: req.headers, limits: { files: FILES_MAX, fileSize: FILE_BYTES_MAX, fields: 20 } });
    } catch {
      return fail(res, 400, 'Expected a multipart/form-data body');
    }
    const files = [];
    const pending = [];
    let problem = null;
    bb.on('file', (field, stream, info) => {
      if (field !== 'files') { stream.resume(); return; }
      const chunks = [];
      pending.push(new Promise((resolve) => {
        stream.on('data', (c) => chunks.push(c));
        stream.on('limit', () => { problem = problem || [413, 'File too large']; });
        stream.on('close', () => {
          if (!problem) files.push({ buffer: Buffer.concat(chunks), name: info.filename });
          resolve();
        });
      }));
    });
    bb.on('filesLimit', () => { problem = problem || [413, `At most ${FILES_MAX} files`]; });
    bb.on('error', () => { problem = problem || [400, 'Malformed multipart body']; });
    bb.on('close', async () => {
      await Promise.all(pending);
      if (problem) return fail(res, problem[0], problem[1]);
      if (!files.length) return fail(res, 422, 'No files');
      const attachments = files.map((f) => storeFile(f.buffer, f.name));
      const message = postMessage(state, conv, userKey(req.user), '', attachments);
      res.status(201).json({ success: true, message });
    });
    req.pipe(bb);
  });

  // Uploaded files, served without credentials as the client fetches them.
  app.get('/uploads/chat/:name', (req, res) => {
    const name = path.basename(req.params.name);
    const file = path.join(uploads(), name);
    if (!fs.existsSync(file)) return res.status(404).end();
    const head = Buffer.alloc(16);
    const fd = fs.openSync(file, 'r');
    try { fs.readSync(fd, head, 0, 16, 0); } finally { fs.closeSync(fd); }
    const mime = sniffImage(head);
    res.set('X-Content-Type-Options', 'nosniff');
    res.set('Cache-Control', 'private, max-age=3600');
    res.type(mime || 'application/octet-stream');
    if (!mime) res.attachment(name.replace(/^[0-9a-f]+-/, ''));
    fs.createReadStream(file).pipe(res);
  });

  // ---- loopback-only switches (faults.js guards /__admin) ----
  app.post('/__admin/chat/reset', (req, res) => {
    resetChat(state);
    res.json({ success: true });
  });
  app.post('/__admin/chat/bot', (req, res) => {
    const b = req.body || {};
    const bot = state.chat.bot;
    if (typeof b.enabled === 'boolean') bot.enabled = b.enabled;
    for (const k of ['typingDelayMs', 'replyDelayMs', 'presenceEveryMs']) if (Number.isInteger(b[k]) && b[k] >= 0) bot[k] = b[k];
    startPresence(state);
    res.json({ success: true, bot });
  });
  // A message from anyone who takes part: {conversationId, from: "student:101", body}; without
  // `from` a system notice. {bodyBytes: n} makes a body of n letters (larger than a request may be).
  app.post('/__admin/chat/post', (req, res) => {
    const b = req.body || {};
    const conv = state.chat.conversations.get(integerOf(b.conversationId));
    if (!conv) return fail(res, 404, 'Conversation not found');
    const from = typeof b.from === 'string' ? b.from : null;
    if (from && !member(conv, from)) return fail(res, 422, 'Sender is not in the conversation');
    const bytes = integerOf(b.bodyBytes);
    const text = bytes !== null && bytes > 0 ? 'a'.repeat(Math.min(bytes, 64 * 1024 * 1024)) : String(b.body ?? '');
    const message = from ? addMessage(state, state.chat, conv, from, text) : addMessage(state, state.chat, conv, null, text, { system: true });
    if (b.broadcast !== false) broadcastMessage(state, conv, message);
    res.json({ success: true, message });
  });
  // A conversation of `count` (default 10,000) messages for user `userId` (default 1).
  app.post('/__admin/chat/big', (req, res) => {
    const b = req.body || {};
    const user = state.users.find((u) => u.user_id === (integerOf(b.userId) ?? 1));
    if (!user) return fail(res, 404, 'User not found');
    const count = Math.min(Math.max(integerOf(b.count) ?? 10000, 1), 200000);
    const conv = bigConversation(state, userKey(user), count);
    res.json({ success: true, conversation_id: conv.id, messages: conv.messages.length });
  });
  // A stream of chat:message events for one conversation, for load runs: {userId, conversationId,
  // perSecond (default 1000), seconds (default 10)}; the messages are not stored. Answers at once.
  app.post('/__admin/chat/stream', (req, res) => {
    const b = req.body || {};
    const userId = integerOf(b.userId) ?? 1;
    const conversationId = integerOf(b.conversationId) ?? 1;
    const perSecond = Math.min(Math.max(integerOf(b.perSecond) ?? 1000, 1), 100000);
    const seconds = Math.min(Math.max(integerOf(b.seconds) ?? 10, 1), 600);
    const total = perSecond * seconds;
    const tickMs = 10;
    const perTick = Math.max(1, Math.round(perSecond * tickMs / 1000));
    let sent = 0;
    const started = Date.now();
    const timer = setInterval(() => {
      // Catch up with the clock: setInterval drifts under load.
      const due = Math.min(total, Math.floor((Date.now() - started) * perSecond / 1000) + perTick);
      for (; sent < due; sent++) {
        const message = {
          message_id: 10_000_000 + sent, conversation_id: conversationId,
          sender: { kind: 'student', id: 101, name: 'Bekzat Omurov' }, message_type: 'text',
          body: `stream message ${sent + 1}`, created_at: new Date().toISOString(), attachments: [],
        };
        state.io.to(`user:${userId}`).emit('chat:message', { conversationId, message });
      }
      if (sent >= total) clearInterval(timer);
    }, tickMs);
    res.json({ success: true, total });
  });
  // Sets a scripted person on- or offline: {who: "student:101", online: false}.
  app.post('/__admin/chat/presence', (req, res) => {
    const b = req.body || {};
    if (!state.chat.botOnline.has(b.who)) return fail(res, 404, 'Not a scripted person');
    state.chat.botOnline.set(b.who, b.online === true);
    broadcastPresence(state, b.who);
    res.json({ success: true });
  });
}

function attach(io, state) {
  io.on('connection', (socket) => {
    const user = socket.data.user;
    if (!user) return;
    const key = userKey(user);
    const firstSocket = [...io.of('/').sockets.values()].filter((s) => s.data.user && s.data.user.user_id === user.user_id).length === 1;
    if (firstSocket) broadcastPresence(state, key);
    socket.on('disconnect', () => {
      if (!isOnline(state, key)) broadcastPresence(state, key);
    });
  });
}

module.exports = { routes, attach };
