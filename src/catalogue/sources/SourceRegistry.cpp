/*
 * Wraps the three open catalogues as BookSource classes and lists every source slot in the order
 * the chain asks them. Each class only forwards to the matching OpenCatalogues function, taking
 * its base address from Settings::sourceAddress under the source's own name. makeSource builds a
 * source by name, considering only the slots that have a factory.
 */
#include "catalogue/sources/BookSource.h"
#include "catalogue/sources/OpenCatalogues.h"

#include "core/Settings.h"

namespace {
QString base(const Settings& settings, const char* name) {
    return settings.sourceAddress(QLatin1String(name));
}

class BnfSource : public BookSource {
public:
    QString name() const override { return QStringLiteral("Bnf"); }
    QString switchKey() const override { return QStringLiteral("BnFSRUbool"); }
    QString label() const override { return QStringLiteral("BnF"); }
    QUrl address(const Settings& s, const SourceRequest& r) const override {
        return OpenCatalogues::Bnf::address(base(s, "Bnf"), r);
    }
    SourceResult parse(const QByteArray& answer, const SourceRequest& r) const override {
        return OpenCatalogues::Bnf::parse(answer, r);
    }
    // Its records name no cover: the cover host is asked by code (404 when it has none).
    QUrl coverAddress(const Settings& s, const SourceRequest& r,
                      const SourceResult&) const override {
        // The cover base is read under "Couvertures", not "Bnf". The found result is not used,
        // because the address depends only on the code.
        return OpenCatalogues::Bnf::coverAddress(base(s, "Couvertures"), r);
    }
};

class OpenLibrarySource : public BookSource {
public:
    QString name() const override { return QStringLiteral("OpenLibrary"); }
    QString switchKey() const override { return QStringLiteral("OpenLibrarybool"); }
    QString label() const override { return QStringLiteral("OpenLibrary"); }
    QUrl address(const Settings& s, const SourceRequest& r) const override {
        return OpenCatalogues::OpenLibrary::address(base(s, "OpenLibrary"), r);
    }
    SourceResult parse(const QByteArray& answer, const SourceRequest& r) const override {
        return OpenCatalogues::OpenLibrary::parse(answer, r);
    }
};

class GoogleBooksSource : public BookSource {
public:
    QString name() const override { return QStringLiteral("GoogleBooks"); }
    QString switchKey() const override { return QStringLiteral("GoogleBooksbool"); }
    QString label() const override { return QStringLiteral("GoogleBooks"); }
    QUrl address(const Settings& s, const SourceRequest& r) const override {
        // The Google Books key comes from the settings and is added to the query only when not
        // empty.
        return OpenCatalogues::GoogleBooks::address(base(s, "GoogleBooks"), r, s.googleBooksKey);
    }
    SourceResult parse(const QByteArray& answer, const SourceRequest& r) const override {
        return OpenCatalogues::GoogleBooks::parse(answer, r);
    }
};

// Each call of the returned function builds a new source, and the caller owns it through the
// unique_ptr.
template <class S> std::function<std::unique_ptr<BookSource>()> factory() {
    return [] { return std::make_unique<S>(); };
}
} // namespace

const QList<SourceSlot>& sourceRegistry() {
    // The shops, the local book bank, the price comparison and the shared base come with their
    // page readers; until then their slots are skipped. The open catalogues come last, so that
    // they only answer where the others found nothing.
    static const QList<SourceSlot> registry = {
        {QStringLiteral("Dialogues"), {}},
        {QStringLiteral("BookFinder"), {}},
        {QStringLiteral("Decitre"), {}},
        {QStringLiteral("Amazon"), {}},
        {QStringLiteral("Banque"), {}},
        {QStringLiteral("ChasseLivre"), {}},
        {QStringLiteral("PretalisBase"), {}},
        {QStringLiteral("Bnf"), factory<BnfSource>()},
        {QStringLiteral("OpenLibrary"), factory<OpenLibrarySource>()},
        {QStringLiteral("GoogleBooks"), factory<GoogleBooksSource>()},
    };
    // The list is built once, on the first call, and returned by reference, so every caller sees
    // the same slots in the same order.
    return registry;
}

std::unique_ptr<BookSource> makeSource(const QString& name) {
    for (const SourceSlot& slot : sourceRegistry())
        if (slot.make && slot.name.compare(name, Qt::CaseInsensitive) == 0)
            return slot.make();
    return nullptr;
}
