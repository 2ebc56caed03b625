#pragma once

#include <QString>
#include <functional>

// What one feature's panel offers another. The window finds the panel by its command caption
// (PanelHost::panel) and the caller reaches it through this interface, so neither feature
// includes the other's panels.
// The return desk's command, for the "RETPRET" card scanned on another feature's panel.
inline QString returnDeskCaption() {
    return QStringLiteral("&Retours");
}

class NewBookEntryPoint {
public:
    static QString caption() { return QStringLiteral("&Nouveaux livres"); }
    // The loan desk met `code`, which nobody has catalogued: it is scanned into the new-book
    // entry now, and `back` gets the stored code once the book is saved.
    virtual void catalogueForLoanDesk(const QString& code,
                                      std::function<void(const QString& stored)> back) = 0;

protected:
    ~NewBookEntryPoint() = default;
};
