/*
 * Fills the language texts from a list of lines. The first 56 are menu captions, then lists A, B
 * and C follow, each ending at its marker line. The getters index these lists, with B and the
 * menus counting from 1, and loadLines clears everything before refilling.
 */
#include "core/Texts.h"

#include "core/TextFile.h"

namespace {
QString at(const QStringList& list, int index) {
    return index >= 0 && index < list.size() ? list.at(index) : QString();
}
} // namespace

bool Texts::load(const QString& path) {
    bool ok = false;
    const QStringList lines = TextFile::readLines(path, &ok);
    if (!ok)
        return false;
    loadLines(lines);
    return true;
}

void Texts::loadLines(const QStringList& lines) {
    m_menus.clear();
    m_a.clear();
    m_b.clear();
    m_c.clear();
    m_suppliedC = 0;
    int i = 0;
    for (; i < lines.size() && i < MenuLines; ++i)
        m_menus << lines.at(i);
    // Each list keeps its marker line; lines past a list's capacity are read and dropped.
    for (; i < lines.size(); ++i) {
        // Past capacity the loop still runs, only to find the marker, so the B list starts at the
        // right line.
        if (m_a.size() < ACapacity)
            m_a << lines.at(i);
        if (lines.at(i).contains(QLatin1String("XXXXXXXXXX"))) {
            ++i;
            break;
        }
    }
    for (; i < lines.size(); ++i) {
        if (m_b.size() < BCapacity)
            m_b << lines.at(i);
        if (lines.at(i).contains(QLatin1String("YYYYYYYYYY"))) {
            ++i;
            break;
        }
    }
    for (; i < lines.size(); ++i) {
        // Unlike the A and B markers, which may sit anywhere in a line, list C ends only at a line
        // that is exactly the marker.
        const bool marker = lines.at(i) == QLatin1String("ZZZZZZZZZZ");
        if (m_c.size() < CCapacity) {
            m_c << lines.at(i);
            // m_suppliedC counts the stored texts up to the last non-marker one, so suppliesC is
            // false for the marker and for positions past CCapacity.
            if (!marker)
                m_suppliedC = int(m_c.size());
        }
        if (marker)
            break;
    }
    m_loaded = true;
}

QString Texts::a(TextA n) const {
    return at(m_a, n);
}

QString Texts::b(TextB n) const {
    return at(m_b, n - 1);
}

QString Texts::c(int n) const {
    return at(m_c, n);
}

QString Texts::menu(int line) const {
    return at(m_menus, line - 1);
}
