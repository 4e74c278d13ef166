'use strict';
// The platform's course and topic catalogue, shared by every feature module that needs to know
// which courses and topics exist (lessons, questions, exams, planner, the learning home).
//
// Ids are stable: courses 1..7 (course 7 has no topics yet), topics ("nodes") 101..160, ten per
// course in course order (course c holds 100 + 10(c-1) + 1 .. 100 + 10c). Texts exist in the five
// interface languages; an unknown language code falls back to English.
//
// Beyond the seeded 60, `syntheticTopics(n)` makes a large catalogue for load tests: ids from
// SYNTHETIC_BASE + 1 upwards, each a numbered copy of a seeded topic, and `topicById` resolves
// them too, so opening one from a 5,000-topic catalogue still reaches a real lesson.
const path = require('path');
const fs = require('fs');

const seed = JSON.parse(fs.readFileSync(path.join(__dirname, '..', 'seed', 'catalog.json'), 'utf8'));
const LANGUAGES = seed.languages;
const SYNTHETIC_BASE = 100000;

const topicIndex = new Map(seed.topics.map((t) => [t.node_id, t]));
const courseIndex = new Map(seed.courses.map((c) => [c.course_id, c]));

function normLang(code) {
  return LANGUAGES.includes(code) ? code : 'en';
}

function text(map, lang) {
  if (!map) return null;
  return map[normLang(lang)] ?? map.en;
}

function categoryText(key, lang) {
  return key ? text(seed.categories[key], lang) : null;
}

function topicsOfCourse(courseId) {
  return seed.topics.filter((t) => t.course_id === courseId);
}

// A course as the platform sends it.
function courseRecord(c, lang) {
  return {
    course_id: c.course_id,
    course_name: text(c.name, lang),
    description: text(c.description, lang),
    color_code: c.color_code,
    icon_class: c.icon_class,
    node_count: topicsOfCourse(c.course_id).length,
    is_active: c.is_active,
    created_at: c.created_at,
  };
}

function courses(lang) {
  return seed.courses.map((c) => courseRecord(c, lang));
}

function courseById(id, lang) {
  const c = courseIndex.get(Number(id));
  return c ? courseRecord(c, lang) : null;
}

// A topic in the shape of a topic record: node_id, title, category, grade_level, difficulty_level,
// plus course_id and its 1-based position in the course.
function topicRecord(t, lang) {
  return {
    node_id: t.node_id,
    course_id: t.course_id,
    position: topicsOfCourse(t.course_id).indexOf(t) + 1,
    title: text(t.title, lang),
    category: categoryText(t.category, lang),
    grade_level: t.grade_level,
    difficulty_level: t.difficulty_level,
  };
}

// The nodes of a course in course order, as the course endpoints send them.
function courseNodes(courseId, lang) {
  return topicsOfCourse(Number(courseId)).map((t) => ({
    node_id: t.node_id,
    title: text(t.title, lang),
    category: categoryText(t.category, lang),
    difficulty_level: t.difficulty_level,
  }));
}

function topics(lang) {
  return seed.topics.map((t) => topicRecord(t, lang));
}

function syntheticTopic(id, lang) {
  const k = id - SYNTHETIC_BASE - 1;
  if (k < 0) return null;
  const base = seed.topics[k % seed.topics.length];
  const rec = topicRecord(base, lang);
  return {
    ...rec,
    node_id: id,
    title: `${rec.title} · ${Math.floor(k / seed.topics.length) + 1}`,
    // Spread the copies over grades 1 to 11 so every grade section has content.
    grade_level: 1 + (k % 11),
    based_on: base.node_id,
  };
}

function topicById(id, lang) {
  const n = Number(id);
  const t = topicIndex.get(n);
  if (t) return topicRecord(t, lang);
  return n > SYNTHETIC_BASE ? syntheticTopic(n, lang) : null;
}

// The titles of one seeded topic in every language ({en, ru, ky, ur, fa}), or null.
function topicTitles(id) {
  const t = topicIndex.get(Number(id)) || (Number(id) > SYNTHETIC_BASE && seed.topics[(Number(id) - SYNTHETIC_BASE - 1) % seed.topics.length]);
  return t ? { ...t.title } : null;
}

function syntheticTopics(count, lang) {
  const out = [];
  for (let i = 1; i <= count; i++) out.push(syntheticTopic(SYNTHETIC_BASE + i, lang));
  return out;
}

module.exports = {
  LANGUAGES, SYNTHETIC_BASE, normLang,
  courses, courseById, courseNodes, topics, topicById, topicTitles, topicsOfCourse: (id, lang) =>
    topicsOfCourse(Number(id)).map((t) => topicRecord(t, lang)),
  syntheticTopics,
};
