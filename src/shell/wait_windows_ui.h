#pragma once

#include <functional>

namespace qv {

// Runs `job` on a thread of its own and turns the event loop until it has
// ended, so that every window keeps painting while the job holds the user
// interface: no key, click or request to close a window is taken meanwhile
// (they wait, or are refused), as while the job ran on this thread. What
// `job` threw is thrown here. `job` uses only connections and files of its
// own and shows nothing; what it reports through its progress function
// (0..100) reaches `shown` here, the latest figure at each turn. Run inline
// when there is no application with windows or this is not its thread.
void runWhilePainting(const std::function<void(const std::function<void(int)>& progress)>& job,
                      const std::function<void(int)>& shown = {});

// One turn of the event loop without user input: windows paint, nothing is
// typed, clicked or closed.
void turnEventLoopWithoutInput();

// Installs the program's view of the data layer's waits (database_wait.h): a
// statement that waits for another workstation's lock shows the please-wait
// window, its figure turning, from a moment into the wait until its end; a
// long job of the data layer runs under the please-wait window while the
// windows keep painting; a job on the program's own connection turns the
// event loop as it goes (KeepPainting).
void installDatabaseWaitWindows();

// Called on the job's thread each time the job reports progress, once the
// figure is on its way to the window (tests hold a job there until the
// window has shown it).
std::function<void(int)>& jobProgressHook();

}  // namespace qv
