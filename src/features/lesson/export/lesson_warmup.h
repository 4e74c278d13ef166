#pragma once
// The first lesson as fast as the next, and nothing of the web engine until a lesson is near.
//
// The web engine costs a few hundred MiB once it runs (the module, a render process, its helpers),
// so showing a page starts nothing, not even a page one click from a lesson: most students who sign
// in to read a message never open one. The warm-up starts when the user shows that a lesson is
// next: the pointer rests on a lesson link (a topic card, a course's lesson row, a planner topic
// chip, a bookmark, a catalogue tile), keyboard focus reaches one, a course is open, or a catalogue
// search has results. Then the web-view module loads and a page starts in the background with the
// lesson page's libraries in its caches, and waits for the lesson (see docs/web_pages.md: the
// waiting page). A waiting page nobody takes is let go by the module after a short while, with its
// render process; the next sign of intent starts a waiting page again.
#include <functional>

class QPoint;
class QWidget;

namespace lesson_warmup {

// How long the pointer must rest on a lesson link (stay within a few pixels of one spot) before the
// warm-up starts. A pointer crossing a card on its way elsewhere keeps moving and never rests on
// it, however long the crossing takes; a user aiming at a card slows down and stops on it, then
// clicks some 300 ms after the pointer settled. Every millisecond before the click is time the
// warm-up gets, and the first lesson still starts some 1.5 s of work behind a prepared one: the
// shortest rest that is still a rest.
inline constexpr int kRestMs = 150;
// How long an intent that comes with typing or page changes (a search that has results, a course
// opening, keyboard focus arriving) waits for the keyboard to go quiet: the module loads on the
// interface's thread, and a user still typing would feel the pause.
inline constexpr int kQuietMs = 300;

enum class Reason {
    PointerRest, // the pointer rested on a lesson link
    KeyboardFocus, // keyboard focus reached a lesson link
    CourseOpen, // a course's lesson list is shown
    SearchResults, // a catalogue search found topics
};
const char *reasonName(Reason reason);

// Watches `link` for the user's intent for as long as it lives: the pointer resting on it for
// kRestMs, or keyboard focus reaching it. For a widget that paints many links (a grid of tiles),
// `linkAt` tells which link is under a point (-1 for none; viewport coordinates for a scroll area,
// whose viewport is then watched): the pointer must rest on one and the same link.
void watchIntent(QWidget *link, std::function<int(const QPoint &)> linkAt = {});

// A sign of intent that is not the pointer's: starts the warm-up once the keyboard has been quiet
// for kQuietMs, unless `from` (the page that saw it) is gone or hidden by then.
void intentNow(Reason reason, QWidget *from);

// A lesson is opening: a warm-up still under way gives its page to the lesson at once instead of
// competing with it for a second render process.
void lessonOpens();

// On by default; a diagnostic run of the native-screen bench can turn it off.
void setEnabled(bool on);
bool isEnabled();

// Starts the warm-up now (what a sign of intent does); `done` once a page waits with the libraries
// loaded, or at once when there is nothing to do.
void prepareNow(std::function<void()> done = {});
// Whether the lesson shell has been loaded in this run (later warm-ups only keep a page waiting).
bool hasLoadedShell();

// Tests: what a sign of intent calls instead of prepareNow (empty: prepareNow again).
void setStarterForTesting(std::function<void(Reason)> starter);

} // namespace lesson_warmup
