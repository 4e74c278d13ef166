'use strict';
const crypto = require('crypto');
const path = require('path');
const fs = require('fs');

function loadSeed(name) {
  return JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', name), 'utf8'));
}

function createState() {
  const users = loadSeed('users.json');
  return {
    users,
    nextUserId: Math.max(...users.map((u) => u.user_id)) + 1,
    tokens: new Map(),   // bearer token -> user id
    cookies: new Map(),  // session id -> user id
    staleCookies: new Set(),
    faults: { latencyMs: 0, status: 0, hang: false, path: null, once: false },
    newSecret: () => crypto.randomBytes(24).toString('hex'),
  };
}

module.exports = { createState };
