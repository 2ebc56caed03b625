#pragma once

#include <functional>

class Prompter;

// Runs `work` for a slot that is not a command: a database failure or any other exception
// becomes a message, and the program goes on. False when it failed.
bool runGuarded(Prompter& prompter, const std::function<void()>& work);

// While one lives, commands that would conflict with the running one are disabled (a message
// box or a look-up waits in a nested event loop). Restored on every way out.
class CommandGuard {
public:
    CommandGuard();
    ~CommandGuard();
    CommandGuard(const CommandGuard&) = delete;
    CommandGuard& operator=(const CommandGuard&) = delete;

    static bool active();
    // Called with true when the first guard starts, false when the last one ends. One
    // listener, the window's; `owner` clears only its own.
    static void setListener(const void* owner, std::function<void(bool busy)> listener);
    static void clearListener(const void* owner);
};
