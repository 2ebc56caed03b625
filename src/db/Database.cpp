#include "db/Database.h"

#include "core/SystemError.h"
#include "core/TextUtils.h"
#include "db/DatabaseError.h"
#include "db/Schema.h"
#include "db/SortKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QUuid>

#include <sqlite3.h>
#include <sys/stat.h>

namespace {
// SQLite hands over byte lengths with the texts, which need not end in NUL; the comparison itself
// is SortKey's over the UTF-8 bytes.
int frCollation(void*, int n1, const void* p1, int n2, const void* p2) {
    return SortKey::compareUtf8(static_cast<const char*>(p1), n1, static_cast<const char*>(p2), n2);
}

// SEARCHKEY(text): the folded key names and titles typed by people are compared on.
void searchKeyFunction(sqlite3_context* context, int, sqlite3_value** values) {
    // NULL stays NULL rather than becoming an empty key.
    if (sqlite3_value_type(values[0]) == SQLITE_NULL) {
        sqlite3_result_null(context);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(values[0]));
    const QByteArray key =
        TextUtils::searchKey(QString::fromUtf8(text, sqlite3_value_bytes(values[0]))).toUtf8();
    // SQLITE_TRANSIENT makes SQLite copy the key, whose buffer dies when this function returns.
    sqlite3_result_text(context, key.constData(), int(key.size()), SQLITE_TRANSIENT);
}

// Qt's SQLite driver exposes its handle as a QVariant of type "sqlite3*". No driver or any other
// type gives nullptr.
sqlite3* handleOf(const QSqlDriver* driver) {
    const QVariant v = driver ? driver->handle() : QVariant();
    if (v.isValid() && qstrcmp(v.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3* const*>(v.constData());
    return nullptr;
}

// A statement that failed through Qt: its code and words, the connection's errno and file.
[[noreturn]] void failQuery(const QSqlQuery& query) {
    const QSqlError error = query.lastError();
    sqlite3* db = handleOf(query.driver());
    bool known = false;
    // Qt's native code is used when it reads as a number, otherwise the connection's extended
    // code; for example "5" gives SQLITE_BUSY's message.
    int code = error.nativeErrorCode().toInt(&known);
    if (!known && db)
        code = sqlite3_extended_errcode(db);
    const char* file = db ? sqlite3_db_filename(db, "main") : nullptr;
    throw DatabaseError(Database::failureText(code, db ? sqlite3_system_errno(db) : 0,
                                              QString::fromUtf8(file ? file : ""), error.text()));
}
} // namespace

QString Database::failureText(int code, int systemCode, const QString& file,
                              const QString& engineText) {
    const QString where = QDir::toNativeSeparators(file);
    // Masking keeps the primary code, so extended codes fall into their family:
    // SQLITE_IOERR_WRITE, 778, & 0xff is 10, SQLITE_IOERR.
    switch (code & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        return QStringLiteral("La bibliothèque est occupée : un autre programme travaille sur la "
                              "base %1. Rien n'a été enregistré ; recommencez dans un instant.")
            .arg(where);
    case SQLITE_FULL:
        return QStringLiteral("Le disque de la base %1 est plein : rien n'a été enregistré. "
                              "Libérez de la place sur ce disque puis recommencez.")
            .arg(where);
    case SQLITE_READONLY:
        return QStringLiteral("La base %1 est en lecture seule : rien n'a été enregistré. "
                              "Vérifiez les droits du fichier et de son dossier, et que le "
                              "disque n'est pas protégé en écriture.")
            .arg(where);
    case SQLITE_IOERR:
        // A full disk reported as an I/O error gets the full-disk message instead.
        if (SystemError::isFullDisk(systemCode))
            return failureText(SQLITE_FULL, 0, file, engineText);
        // The system's text is preferred; when errno is 0, SQLite's text fills the gap.
        return QStringLiteral("Erreur de lecture ou d'écriture du disque sur la base %1 (%2) : "
                              "rien n'a été enregistré. Vérifiez le disque puis recommencez.")
            .arg(where, systemCode ? SystemError::text(systemCode) : engineText);
    case SQLITE_CANTOPEN:
        return QStringLiteral("La base %1 ne peut pas être ouverte (%2) : vérifiez que son "
                              "dossier existe et accepte l'écriture.")
            .arg(where, systemCode ? SystemError::text(systemCode) : engineText);
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return QStringLiteral("La base %1 est abîmée : remettez une copie de sauvegarde à sa "
                              "place.")
            .arg(where);
    default:
        // Any other code shows the engine's text unchanged.
        return engineText;
    }
}

QString Database::failureMessage(sqlite3* handle) {
    if (!handle)
        return QStringLiteral("La base n'est pas ouverte.");
    const char* file = sqlite3_db_filename(handle, "main");
    return failureText(sqlite3_extended_errcode(handle), sqlite3_system_errno(handle),
                       QString::fromUtf8(file ? file : ""),
                       QString::fromUtf8(sqlite3_errmsg(handle)));
}

void Database::fail(sqlite3* handle) {
    throw DatabaseError(failureMessage(handle));
}

// Qt keys connections by name, so a UUID lets several Database objects each keep their own.
Database::Database()
    : m_name(QStringLiteral("pretalis-") + QUuid::createUuid().toString(QUuid::WithoutBraces)) {}

Database::~Database() {
    close();
}

void Database::open(const QString& path) {
    // Reopening first drops any connection already held.
    close();
    // Only a missing file becomes a new library; an existing one must already be one.
    const QFileInfo existing(path);
    const bool existed = existing.exists();
    // A zero-byte file would open as a new, empty SQLite database, so it is refused before SQLite
    // sees it.
    if (existed && existing.isFile() && existing.size() == 0)
        throw DatabaseError(
            QStringLiteral("Le fichier %1 est vide : ce n'est pas une bibliothèque. Remettez une "
                           "copie de sauvegarde à sa place.")
                .arg(path));
    {
        // The inner scope ends this QSqlDatabase copy before any close or removeDatabase, which Qt
        // wants to find no copies left.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        if (!db.open()) {
            const QSqlError error = db.lastError();
            bool known = false;
            const int code = error.nativeErrorCode().toInt(&known);
            // An error code that does not read as a number counts as SQLITE_CANTOPEN.
            throw DatabaseError(failureText(known ? code : SQLITE_CANTOPEN, 0, path, error.text()));
        }
    }
    // A new catalogue holds the school's data: for its owner only, before anything is in it
    // (its journals take its mode).
    if (!existed && !path.startsWith(QLatin1Char(':')) &&
        ::chmod(QFile::encodeName(path).constData(), S_IRUSR | S_IWUSR) != 0) {
        // Closed before throwing, so no half-opened connection stays registered.
        close();
        throw DatabaseError(
            QStringLiteral("Impossible de restreindre les droits de %1 à son propriétaire.")
                .arg(path));
    }
    // m_path is set before the checks; a failure below reaches close(), which clears it again.
    m_path = path;
    try {
        // Looked at before any setting that writes to the file: a file that is not ours is
        // left exactly as it was.
        if (existed && !holdsLibrary())
            throw DatabaseError(
                QStringLiteral("Le fichier %1 n'est pas une bibliothèque Pretalis : aucune de ses "
                               "tables n'est celle d'une bibliothèque. Il n'a pas été modifié.")
                    .arg(path));
        // A user_version above Schema::Version is refused before migrate could change the file.
        if (userVersion() > Schema::Version)
            throw DatabaseError(QStringLiteral(
                "Ce fichier Test1.bib vient d'une version plus récente de Pretalis."));
        exec(QStringLiteral("PRAGMA journal_mode=DELETE"));
        exec(QStringLiteral("PRAGMA synchronous=FULL"));
        exec(QStringLiteral("PRAGMA foreign_keys=OFF"));
        // Whole-catalogue passes sort in memory and keep the tables cached.
        exec(QStringLiteral("PRAGMA temp_store=MEMORY"));
        // A negative cache_size is in KiB: 32768 KiB, or 32 MiB.
        exec(QStringLiteral("PRAGMA cache_size=-32768"));
        // Collations and functions live on the connection, not in the file, so each open installs
        // them again.
        registerCollations();
        Schema::migrate(*this);
        // A file we could read but not write (read-only, locked by another program) is
        // refused now, before any start-up step has changed or copied anything.
        exec(QStringLiteral("BEGIN IMMEDIATE"));
        exec(QStringLiteral("ROLLBACK"));
    } catch (...) {
        close();
        throw;
    }
}

bool Database::holdsLibrary() const {
    // One of the three tables is enough; a file with none is not a catalogue.
    return scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                 "name IN ('Table1', 'Emprunteurs', 'Inventaire')"))
               .toInt() > 0;
}

void Database::close() {
    // Nothing to do when never opened, so the destructor and open() may always call it.
    if (!QSqlDatabase::contains(m_name))
        return;
    {
        // false: the connection is fetched without being opened again.
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_name);
    m_path.clear();
}

bool Database::isOpen() const {
    // contains() comes first, so an object never opened reports false without asking Qt for an
    // unknown name.
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QSqlDatabase Database::connection() const {
    return QSqlDatabase::database(m_name, false);
}

sqlite3* Database::handle() const {
    // nullptr when the connection is not open or not SQLite.
    return handleOf(connection().driver());
}

void Database::registerCollations() {
    sqlite3* db = handle();
    // A missing handle fails the same way as a failed registration.
    if (!db || sqlite3_create_collation_v2(db, "FR", SQLITE_UTF8, nullptr, frCollation, nullptr) !=
                   SQLITE_OK)
        throw DatabaseError(QStringLiteral("Impossible d'installer l'ordre de tri français."));
    // SQLITE_DETERMINISTIC lets SQLite use SEARCHKEY in expression indexes.
    if (sqlite3_create_function_v2(db, "SEARCHKEY", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr,
                                   searchKeyFunction, nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DatabaseError(QStringLiteral("Impossible d'installer la recherche sur les noms."));
}

QSqlQuery Database::prepare(const QString& sql) const {
    QSqlQuery query(connection());
    // Forward-only: Qt keeps no rows for scrolling back.
    query.setForwardOnly(true);
    if (!query.prepare(sql))
        failQuery(query);
    return query;
}

void Database::run(QSqlQuery& query, const QVariantList& values) {
    // Values bind by position, in order, to the statement's placeholders.
    for (int i = 0; i < values.size(); ++i)
        query.bindValue(i, values.at(i));
    if (!query.exec())
        failQuery(query);
}

QSqlQuery Database::exec(const QString& sql, const QVariantList& values) const {
    QSqlQuery query = prepare(sql);
    run(query, values);
    return query;
}

QVariant Database::scalar(const QString& sql, const QVariantList& values) const {
    QSqlQuery query = exec(sql, values);
    // First column of the first row; no row gives an invalid QVariant, which toInt reads as 0.
    return query.next() ? query.value(0) : QVariant();
}

int Database::userVersion() const {
    // A file never stamped reads 0.
    return scalar(QStringLiteral("PRAGMA user_version")).toInt();
}

void Database::setUserVersion(int version) const {
    // PRAGMA takes no bound value; the number is ours, never input.
    exec(QStringLiteral("PRAGMA user_version = %1").arg(version));
}
