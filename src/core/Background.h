#pragma once

#include "core/Outcome.h"
#include "core/Progress.h"

#include <chrono>
#include <functional>
#include <future>

// Runs blocking work (a mail, an upload) on a thread of its own while the caller's progress
// keeps the window answering. The work is bounded by its own time-outs: it is waited for even
// when the user cancels, and the cancel is seen by the caller afterwards.
inline Outcome runAside(const std::function<Outcome()>& work, Progress* progress) {
    std::future<Outcome> done = std::async(std::launch::async, work);
    while (done.wait_for(std::chrono::milliseconds(30)) != std::future_status::ready)
        if (progress)
            progress->advance(progress->current());
    return done.get();
}
