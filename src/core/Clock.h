/*
 * Abstract source of the current time. today() is derived from now(), so an implementation only
 * provides now().
 */
#pragma once

#include <QDate>
#include <QDateTime>

class Clock {
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const = 0;
    QDate today() const { return now().date(); }
};
