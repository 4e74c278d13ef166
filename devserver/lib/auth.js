'use strict';
// Sign-in, session, registration and language endpoints. A session rests on a bearer token and the
// corvane_session cookie; a cookie the server no longer knows is answered with 401.
const COOKIE = 'corvane_session';
const MAX_GRADE = 13;

// The languages the server offers (GET /api/languages lives in features/account.js).
const LANGUAGES = [
  { short_code: 'en', english_name: 'English', original_name: 'English' },
  { short_code: 'ru', english_name: 'Russian', original_name: 'Русский' },
  { short_code: 'ky', english_name: 'Kyrgyz', original_name: 'Кыргызча' },
  { short_code: 'ur', english_name: 'Urdu', original_name: 'اردو' },
  { short_code: 'fa', english_name: 'Persian', original_name: 'فارسی' },
];
const isLanguage = (code) => LANGUAGES.some((l) => l.short_code === code);

function publicUser(u) {
  const { password, kind, ...rest } = u;
  return rest;
}

function readCookie(req) {
  const header = req.headers.cookie || '';
  for (const part of header.split(';')) {
    const [name, ...value] = part.trim().split('=');
    if (name === COOKIE) return value.join('=');
  }
  return null;
}

function issueCookie(state, res, userId) {
  const id = state.newSecret();
  state.cookies.set(id, userId);
  res.append('Set-Cookie', `${COOKIE}=${id}; Path=/; HttpOnly; SameSite=Lax`);
  return id;
}

// Resolves the user of a request, or answers 401 and returns null.
function authenticate(state, req, res) {
  const cookie = readCookie(req);
  if (cookie !== null) {
    const userId = state.cookies.get(cookie);
    if (userId === undefined) {
      res.status(401).json({ success: false, message: 'Session expired' });
      return null;
    }
    return state.users.find((u) => u.user_id === userId) || null;
  }
  const auth = req.headers.authorization || '';
  const m = /^Bearer (\S+)$/.exec(auth);
  if (m && state.tokens.has(m[1])) {
    const user = state.users.find((u) => u.user_id === state.tokens.get(m[1]));
    if (user) {
      issueCookie(state, res, user.user_id); // the session cookie is renewed from the token
      return user;
    }
  }
  res.status(401).json({ success: false, message: 'Not authenticated' });
  return null;
}

function requireUser(state) {
  return (req, res, next) => {
    const user = authenticate(state, req, res);
    if (!user) return;
    req.user = user;
    next();
  };
}

// Identifies a socket handshake by its token or cookie; null when neither is valid.
function userFromHandshake(state, token, cookieHeader) {
  if (typeof token === 'string' && state.tokens.has(token)) {
    return state.users.find((u) => u.user_id === state.tokens.get(token)) || null;
  }
  const m = new RegExp(`${COOKIE}=([^;,\\s]+)`).exec(cookieHeader || '');
  if (m && state.cookies.has(m[1])) {
    return state.users.find((u) => u.user_id === state.cookies.get(m[1])) || null;
  }
  return null;
}

function routes(app, state) {
  const auth = requireUser(state);

  app.post('/api/app/login', (req, res) => {
    const { username, password } = req.body || {};
    const user = state.users.find((u) => u.username === username && u.password === password);
    if (!user) return res.status(401).json({ success: false, message: 'Invalid username or password' });
    const token = state.newSecret();
    state.tokens.set(token, user.user_id);
    issueCookie(state, res, user.user_id);
    res.json({ success: true, token, user: publicUser(user), user_kind: user.kind });
  });

  app.post('/api/app/logout', (req, res) => {
    const cookie = readCookie(req);
    if (cookie) state.cookies.delete(cookie);
    const m = /^Bearer (\S+)$/.exec(req.headers.authorization || '');
    if (m) state.tokens.delete(m[1]);
    res.append('Set-Cookie', `${COOKIE}=; Path=/; Max-Age=0`);
    res.json({ success: true, message: 'Signed out' });
  });

  app.get('/api/app/me', auth, (req, res) => {
    res.json({ success: true, user: publicUser(req.user), user_kind: req.user.kind });
  });

  app.post('/api/auth/register', (req, res) => {
    const b = req.body || {};
    const text = (v) => typeof v === 'string' && v.trim().length > 0;
    if (!text(b.username) || !text(b.password) || !text(b.email) || !text(b.first_name)) {
      return res.status(422).json({ success: false, message: 'Username, email, password and first name are required' });
    }
    // The registration form offers grades 1 to 13.
    if (!Number.isInteger(b.grade_level) || b.grade_level < 1 || b.grade_level > MAX_GRADE) {
      return res.status(422).json({ success: false, message: `grade_level must be a JSON integer from 1 to ${MAX_GRADE}` });
    }
    if (state.users.some((u) => u.username === b.username)) {
      return res.status(409).json({ success: false, message: 'Username already taken' });
    }
    if (state.users.some((u) => u.email === b.email)) {
      return res.status(409).json({ success: false, message: 'Email already registered' });
    }
    const user = {
      user_id: state.nextUserId++, username: b.username, password: b.password, kind: 'student', role: 'student',
      email: b.email, first_name: b.first_name, last_name: text(b.last_name) ? b.last_name : null,
      grade_level: b.grade_level, language_code: text(b.language_code) ? b.language_code : 'en',
      created_at: new Date().toISOString(), avatar_url: null, organization_name: null, phone_number: null,
    };
    state.users.push(user);
    res.status(201).json({ success: true, message: 'Registration successful', user: publicUser(user) });
  });

  const setLanguage = (req, res) => {
    const code = (req.body || {}).language_code;
    if (!isLanguage(code)) {
      return res.status(422).json({ success: false, message: 'Unsupported language' });
    }
    req.user.language_code = code;
    res.json({ success: true, message: 'Language updated', language_code: code });
  };
  app.put('/api/languages/user/:id', auth, (req, res) => {
    if (Number(req.params.id) !== req.user.user_id) {
      return res.status(403).json({ success: false, message: 'Forbidden' });
    }
    setLanguage(req, res);
  });
  app.put('/api/educational/profile/language', auth, (req, res) => {
    if (req.user.kind !== 'educational') return res.status(403).json({ success: false, message: 'Forbidden' });
    setLanguage(req, res);
  });
}

module.exports = { routes, requireUser, authenticate, userFromHandshake, publicUser, COOKIE, LANGUAGES, isLanguage };
