#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <functional>

class QAction;
class QWidget;
class Texts;

// Where each entry of list C goes: every panel registers the controls it captions or hints,
// and the language's entries are applied once at start. The expected number of controls per
// entry is fixed here, so a test can check that every control has been registered.
class CaptionTable {
public:
    using Setter = std::function<void(const QString&)>;

    // Controls each C entry applies to (1 unless listed).
    static int expectedCount(int index);

    void add(int index, Setter setter);
    void addCaption(int index, QWidget* control);
    void addCaption(int index, QAction* action);
    void addHint(int index, QWidget* control);
    void addHint(int index, QAction* action);
    int count(int index) const { return int(m_setters.value(index).size()); }
    QList<int> indices() const { return m_setters.keys(); }

    // Sets every registered control whose entry the language supplied.
    void apply(const Texts& texts) const;

private:
    QMap<int, QList<Setter>> m_setters;
};
