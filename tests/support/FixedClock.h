/*
 * Returns whatever time it was built with or last given to set(), never advancing on its own.
 */
#pragma once

#include "core/Clock.h"

class FixedClock : public Clock {
public:
    explicit FixedClock(const QDateTime& now = QDateTime(QDate(2024, 12, 25), QTime(10, 0)))
        : m_now(now) {}
    QDateTime now() const override { return m_now; }
    void set(const QDateTime& now) { m_now = now; }

private:
    QDateTime m_now;
};
