#pragma once

#include "catalogue/sources/BookSource.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

// The open bibliographic catalogues: the address a code is asked at and what its answer holds.
// Pure functions: the caller fetches the page. Any answer that cannot be read (malformed, of an
// unexpected shape, over 10 MB, about another book) is "not found", never an error.
namespace OpenCatalogues {

using ::SourceRequest;
using ::SourceResult;

// Pages larger than this are not read at all.
inline constexpr qsizetype kMaxPageSize = 10 * 1024 * 1024;

// The national library's SRU service, UNIMARC records.
namespace Bnf {
QUrl address(const QString& base, const SourceRequest& r);
QUrl coverAddress(const QString& coversBase, const SourceRequest& r);
// coverUrl stays empty: the record names no cover, coverAddress() gives it.
SourceResult parse(const QByteArray& page, const SourceRequest& r);
} // namespace Bnf

namespace OpenLibrary {
QUrl address(const QString& base, const SourceRequest& r);
SourceResult parse(const QByteArray& page, const SourceRequest& r);
} // namespace OpenLibrary

namespace GoogleBooks {
// The key is sent only when set.
QUrl address(const QString& base, const SourceRequest& r, const QString& key);
SourceResult parse(const QByteArray& page, const SourceRequest& r);
} // namespace GoogleBooks

} // namespace OpenCatalogues
