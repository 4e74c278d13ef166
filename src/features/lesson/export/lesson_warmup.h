#pragma once
// The first lesson as fast as the next. A page one click from a lesson (the topic catalogue, a
// course, the dashboard's topics, the planner's topic chips) arms the warm-up; once the interface
// has been idle for a moment on that page, the web-view module loads and a page starts in the
// background with the lesson page's libraries in its caches, then waits for the lesson (see
// docs/web_pages.md: the waiting page). Pages further away arm nothing and pay nothing. A waiting
// page nobody takes is let go by the module after a few minutes, with its render process.
#include <functional>

class QWidget;

namespace lesson_warmup {

// How long the interface must stay idle on an armed page before the warm-up starts.
inline constexpr int kIdleMs = 700;

// Arms the warm-up for as long as `page` lives and is shown.
void armFrom(QWidget *page);

// On by default; benchmarks of native screens turn it off.
void setEnabled(bool on);
bool isEnabled();

// Starts the warm-up now (what an armed page does once idle); `done` once a page waits with the
// libraries loaded, or at once when there is nothing to do.
void prepareNow(std::function<void()> done = {});
// Whether the lesson shell has been loaded in this run (later warm-ups only keep a page waiting).
bool hasLoadedShell();

} // namespace lesson_warmup
