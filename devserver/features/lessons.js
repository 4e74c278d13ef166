'use strict';
// Lessons and the server's web pages: the content of every topic (GET /api/nodes/:nodeId/content),
// the style sheets and scripts the lesson page names (/css/..., /js/...), and the signed-in pages
// /global-test and /virtual-board/:id with links back to the site's dashboard and root.
//
// Ten topics of the catalogue (106, 109, 113, 114, 118, 128, 132, 134, 135, 142) have hand-written lessons (seed/lessons.json) with TeX in both inline delimiters,
// display math, examples, common mistakes, JSXGraph and Chart.js figures. Any other topic id gets a
// lesson generated from the id, so every topic of the catalogue opens.
const fs = require('fs');
const path = require('path');
const { requireUser, COOKIE } = require('../lib/auth');

const SEED = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'lessons.json'), 'utf8')).lessons;
const ASSETS = path.join(__dirname, '..', 'seed', 'lesson-assets');

// The course and topic catalogue, when this server has one; topics are made up from their id otherwise.
let catalog = null;
try {
  catalog = require('../lib/catalog');
} catch (e) {
  catalog = null;
}

const CATEGORIES = ['Algebra', 'Geometry', 'Arithmetic', 'Statistics', 'Functions'];

function escapeHtml(text) {
  return String(text).replace(/[&<>"']/g, (c) => ({ '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;', "'": '&#39;' }[c]));
}

function topicNode(id, lang) {
  const known = catalog && catalog.topicById ? catalog.topicById(id, lang) : null;
  if (known) {
    return { node_id: id, title: known.title, category: known.category, grade_level: known.grade_level,
      difficulty_level: known.difficulty_level };
  }
  return { node_id: id, title: `Topic ${id}`, category: CATEGORIES[id % CATEGORIES.length],
    grade_level: 5 + (id % 7), difficulty_level: 1 + (id % 5) };
}

// A lesson made from the id: the same id always gives the same lesson.
function generatedBlocks(id) {
  const a = 2 + (id % 7);
  const b = 1 + (id % 5);
  const c = a * (3 + (id % 4)) + b;
  const blocks = [{
    content_type: 'explanation',
    content_html: `<h2>Working with \\(${a}x + ${b}\\)</h2>
<p>To solve \\(${a}x + ${b} = ${c}\\), subtract \\(${b}\\) from both sides and divide by $${a}$:</p>
$$x = \\frac{${c} - ${b}}{${a}} = ${(c - b) / a}$$`,
  }];
  // Topics from 9000 up (outside the catalogue) name a picture of the server's, for the tests of
  // lessons kept for offline reading.
  if (id >= 9000) {
    blocks[0].content_html += `\n<p><img src="images/lessons/figure-${id}.svg" alt="Figure ${id}" width="120" height="60"></p>`;
  }
  if (id % 2 === 0) {
    blocks.push({ content_type: 'examples', content_html: `<p>Check: \\(${a} \\cdot ${(c - b) / a} + ${b} = ${c}\\).</p>` });
  }
  if (id % 3 === 0) {
    blocks.push({ content_type: 'common_misconceptions',
      content_html: `<p>Dividing before subtracting: \\(x = \\frac{${c}}{${a}} - ${b}\\) is wrong.</p>` });
  }
  return blocks;
}

function contentBlocks(id) {
  const seeded = SEED[String(id)];
  if (!seeded) return generatedBlocks(id);
  return Object.entries(seeded).map(([type, html]) => ({ content_type: type, content_html: html }));
}

function signedInUser(state, req) {
  for (const part of (req.headers.cookie || '').split(';')) {
    const [name, ...rest] = part.trim().split('=');
    if (name !== COOKIE) continue;
    const userId = state.cookies.get(rest.join('='));
    if (userId !== undefined) return state.users.find((u) => u.user_id === userId) || null;
  }
  return null;
}

function sitePage(title, body) {
  return `<!DOCTYPE html>
<html lang="en"><head><meta charset="UTF-8"><title>${escapeHtml(title)}</title>
<style>body { font-family: sans-serif; margin: 0; } header { background: #0f4376; color: white; padding: 12px 16px; }
main { padding: 16px; } .back-btn { display: inline-block; margin-bottom: 12px; } nav a { margin-right: 12px; }</style>
</head><body>${body}</body></html>`;
}

function signedInBlock(user) {
  if (!user) {
    return '<p id="sign-in-prompt">Please <a href="/login">sign in</a> to continue.</p>';
  }
  const name = [user.first_name, user.last_name].filter(Boolean).join(' ');
  return `<p>Signed in as <strong id="user-name">${escapeHtml(name)}</strong></p>`;
}

const LINKS = `<nav><a id="link-dashboard" href="/dashboard">Dashboard</a><a id="link-dashboard-slash" href="/dashboard/">Dashboard (site)</a><a id="link-root" href="/">Home</a></nav>`;

function routes(app, state) {
  app.get('/api/nodes/:nodeId/content', requireUser(state), (req, res) => {
    if (!/^\d+$/.test(req.params.nodeId)) return res.status(404).json({ success: false, message: 'Not found' });
    const id = Number(req.params.nodeId);
    const lang = req.user.language_code || 'en';
    res.json({ success: true, data: { node: topicNode(id, lang), content: contentBlocks(id) } });
  });

  // Pictures that lessons name: a small drawing with the topic's number.
  app.get('/images/lessons/:file', (req, res) => {
    const m = /^figure-(\d+)\.svg$/.exec(req.params.file);
    if (!m) return res.status(404).end();
    res.type('image/svg+xml').send(`<svg xmlns="http://www.w3.org/2000/svg" width="120" height="60"><rect width="120" height="60" fill="#0f4376"/><text x="10" y="38" fill="white" font-size="20">Fig ${m[1]}</text></svg>`);
  });

  // The lesson page's own style sheets and scripts.
  for (const dir of ['css', 'js']) {
    app.get(`/${dir}/:file`, (req, res, next) => {
      const file = path.join(ASSETS, dir, path.basename(req.params.file));
      if (!fs.existsSync(file)) return next();
      res.set('Cache-Control', 'no-cache');
      res.sendFile(file);
    });
  }

  app.get('/global-test', (req, res) => {
    const user = signedInUser(state, req);
    res.type('html').send(sitePage('Global Test', `<header><h1>Global Test</h1></header><main>
<a class="back-btn" href="/dashboard">&larr; Back</a>
${signedInBlock(user)}
<p>Twenty questions from every course, ten minutes.</p>
${LINKS}</main>`));
  });

  app.get('/virtual-board/:id', (req, res) => {
    const user = signedInUser(state, req);
    const id = /^\d+$/.test(req.params.id) ? Number(req.params.id) : null;
    const lang = typeof req.query.lang === 'string' ? req.query.lang : 'en';
    const title = id === null ? 'Unknown topic' : topicNode(id, lang).title;
    res.type('html').send(sitePage('Virtual Board', `<header><h1>Virtual Board</h1></header><main>
<a class="back-btn" href="/dashboard">&larr; Back</a>
${signedInBlock(user)}
<p id="board-topic" data-lang="${escapeHtml(lang)}">${escapeHtml(title)}</p>
<canvas id="board" width="600" height="300" style="border:1px solid #dee2e6"></canvas>
${LINKS}</main>`));
  });

  // The site's own dashboard and root, for links followed inside the web view.
  app.get('/dashboard', (req, res) => {
    res.type('html').send(sitePage('Dashboard', `<header><h1>Site dashboard</h1></header><main>${signedInBlock(signedInUser(state, req))}${LINKS}</main>`));
  });
  app.get('/', (req, res) => {
    res.type('html').send(sitePage('Velmora', `<header><h1>Velmora</h1></header><main>${LINKS}</main>`));
  });
}

module.exports = { routes, topicNode, contentBlocks };
