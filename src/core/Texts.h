#pragma once

#include <QString>
#include <QStringList>
#include <QVector>

#include "core/TextIds.h"

// The texts of the language file: 56 menu captions, then list A (A0...), list B (B1...) and
// list C (C0...), each list ended by its marker line. A position the file did not fill
// gives an empty text.
class Texts {
public:
    static constexpr int MenuLines = 56;
    static constexpr int ACapacity = 301; // A0-A300
    static constexpr int BCapacity = 100; // B1-B100
    static constexpr int CCapacity = 301; // C0-C300

    // False, and nothing changed, when the file cannot be read.
    bool load(const QString& path);
    void loadLines(const QStringList& lines);
    bool isLoaded() const { return m_loaded; }

    QString a(TextA n) const;
    QString b(TextB n) const;
    QString c(int n) const;
    // Menu caption of line `line` (1-56); empty when the file did not have that line.
    QString menu(int line) const;
    bool hasMenu(int line) const { return line >= 1 && line <= m_menus.size(); }
    // Whether the file supplied C`n` before its end marker (only those replace captions).
    bool suppliesC(int n) const { return n >= 0 && n < m_suppliedC; }

private:
    QStringList m_menus;
    QStringList m_a;
    QStringList m_b; // m_b[0] is B1
    QStringList m_c;
    int m_suppliedC = 0;
    bool m_loaded = false;
};
