/*
 * Turns exceptions from work that is not a command into messages. It also counts live CommandGuard
 * objects in one file-wide depth, so the single listener hears only the first start and the last
 * end.
 */
#include "ui/Guarded.h"

#include "core/Prompter.h"
#include "db/DatabaseError.h"

#include <exception>

namespace {
int g_depth = 0;
const void* g_owner = nullptr;
std::function<void(bool)>& listener() {
    static std::function<void(bool)> l;
    return l;
}
} // namespace

bool runGuarded(Prompter& prompter, const std::function<void()>& work) {
    try {
        work();
        return true;
    } catch (const DatabaseError& e) {
        // DatabaseError is caught before std::exception, so its own message is the one shown.
        prompter.error(e.message());
    } catch (const std::exception& e) {
        prompter.error(QString::fromUtf8(e.what()));
    }
    return false;
}

CommandGuard::CommandGuard() {
    // The post-increment means only the guard raising the depth from 0 to 1 calls the listener;
    // nested guards stay silent.
    if (g_depth++ == 0 && listener())
        listener()(true);
}

CommandGuard::~CommandGuard() {
    if (--g_depth == 0 && listener())
        listener()(false);
}

bool CommandGuard::active() {
    return g_depth > 0;
}

void CommandGuard::setListener(const void* owner, std::function<void(bool busy)> l) {
    g_owner = owner;
    listener() = std::move(l);
}

void CommandGuard::clearListener(const void* owner) {
    // A listener set since then by another owner is left in place.
    if (g_owner != owner)
        return;
    g_owner = nullptr;
    listener() = {};
}
