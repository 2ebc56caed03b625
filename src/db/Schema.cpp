/*
 * Describes the file's tables from the records' field tables, turns values into what each column
 * stores, and creates or upgrades a file. tables() and indexes() are built once, on first use.
 * storable() and fromText() call each other: storable() sends text meant for a non-text column to
 * fromText(), which sends text columns back to storable(). migrate() reads the file's user version
 * and, in one transaction, either creates today's schema for an empty file or runs each numbered
 * step from that version, then records the new version.
 */
#include "db/Schema.h"

#include "db/Borrower.h"
#include "db/Database.h"
#include "db/DatabaseError.h"
#include "db/Equipment.h"
#include "db/Item.h"
#include "db/SchoolRow.h"
#include "db/Table2Row.h"
#include "db/Transaction.h"
#include "db/Values.h"

#include <QDate>
#include <cmath>
#include <iterator>
#include <limits>

// A static local, so the field tables are gathered on the first call only. table() searches this
// vector in this order.
const std::vector<Schema::Table>& Schema::tables() {
    static const std::vector<Table> all = {Item::fields().table(), Borrower::fields().table(),
                                           Equipment::fields().table(), SchoolRow::fields().table(),
                                           Table2Row::fields().table()};
    return all;
}

const std::vector<Schema::Index>& Schema::indexes() {
    // createCurrent issues one CREATE INDEX per entry. The third field is pasted into the SQL as
    // written, so "Type, NumLivre" gives a two-column index.
    static const std::vector<Index> all = {
        {"Table1_Isbn13", "Table1", "Isbn13"},
        {"Table1_NumEmprunteur", "Table1", "NumEmprunteur"},
        {"Table1_EmpNom", "Table1", "EmpNom"},
        {"Table1_Titre", "Table1", "Titre"},
        {"Table1_Type", "Table1", "Type, NumLivre"},
        {"Emprunteurs_EmpNom", "Emprunteurs", "EmpNom, EmpPrenom"},
        {"Emprunteurs_Classe", "Emprunteurs", "Classe"},
        {"identification_NUMERO", "identification", "NUMERO"},
    };
    return all;
}

// A case-insensitive linear search, in line with the NOCASE columns; null when absent, which
// storable() takes as an unknown column.
const Schema::Column* Schema::Table::column(const QString& wanted) const {
    for (const Column& c : columns)
        if (wanted.compare(QString::fromUtf8(c.name), Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Unlike column(), an unknown name is an error here, not a pass-through, so cut() with a mistyped
// table throws at once.
const Schema::Table& Schema::table(const QString& name) {
    for (const Table& t : tables())
        if (name.compare(QString::fromUtf8(t.name), Qt::CaseInsensitive) == 0)
            return t;
    throw DatabaseError(QStringLiteral("Table inconnue : %1").arg(name));
}

QVariant Schema::storable(const Table& table, const QString& column, const QVariant& value) {
    return storable(table.column(column), value);
}

QVariant Schema::storable(const Column* c, const QVariant& value) {
    if (!c)
        return value;
    // Text for a number, date or yes/no column is parsed rather than converted by QVariant. For
    // example, "12" for an Integer gives 12, while "abc" throws instead of becoming 0.
    if (c->kind != Kind::Text && c->kind != Kind::Memo && value.typeId() == QMetaType::QString)
        return fromText(*c, value.toString());
    switch (c->kind) {
    case Kind::Text:
    case Kind::Memo: {
        // A null value of another type comes back as a default string-typed QVariant, without
        // going through the width cut.
        if (value.isNull() && value.typeId() != QMetaType::QString)
            return QVariant(QMetaType(QMetaType::QString));
        QString text = value.toString();
        if (text.isNull())
            text = QStringLiteral(""); // an empty text is stored as '', as the desks compare it
        // Only Text has a width; Memo is kept whole. For example, a 25-character surname for
        // EmpNom (width 20) is cut to width 20.
        return c->kind == Kind::Text ? Values::cutToWidth(text, c->width) : text;
    }
    case Kind::YesNo:
        // Strings were handled above, so this toBool() only sees numbers, booleans and the like.
        return value.toBool() ? 1 : 0;
    case Kind::Date: {
        // A QDate is taken as is; any other value is read by Values::storedDate().
        const QDate date =
            value.typeId() == QMetaType::QDate ? value.toDate() : Values::storedDate(value);
        return Values::dateForStorage(date);
    }
    case Kind::AutoNumber:
    case Kind::SmallInt:
    case Kind::Integer:
        // Null becomes 0, as the columns' DEFAULT 0 would give.
        return value.isNull() ? QVariant(0) : QVariant(value.toLongLong());
    case Kind::Currency:
        return value.isNull() ? QVariant(0.0) : QVariant(value.toDouble());
    }
    return value;
}

QVariant Schema::fromText(const Column& c, const QString& text) {
    const auto unreadable = [&] {
        return DatabaseError(
            QStringLiteral("%1 : valeur « %2 » illisible").arg(QString::fromUtf8(c.name), text));
    };
    // Passing a string back to storable() goes straight to the Text/Memo branch there, so the two
    // functions never call each other twice.
    if (c.kind == Kind::Text || c.kind == Kind::Memo)
        return storable(&c, QVariant(text));
    // A blank text gives each kind its empty value. The default branch covers YesNo and the
    // whole-number kinds, so a blank yes/no is stored as 0.
    if (text.trimmed().isEmpty()) {
        switch (c.kind) {
        case Kind::Date:
            return Values::dateForStorage(QDate());
        case Kind::Currency:
            return 0.0;
        default:
            return 0;
        }
    }
    switch (c.kind) {
    case Kind::YesNo:
        if (const std::optional<bool> v = Values::readYesNo(text))
            return *v ? 1 : 0;
        break;
    case Kind::Date:
        if (const std::optional<QDate> v = Values::readDate(text))
            return Values::dateForStorage(*v);
        break;
    case Kind::Currency:
        if (const std::optional<double> v = Values::readCurrency(text))
            return *v;
        break;
    case Kind::AutoNumber:
    case Kind::SmallInt:
    case Kind::Integer: {
        // Whole numbers only, within the column's range: 16 bits for a small integer, 32 bits
        // for an integer, as the original file's columns.
        const double limit = c.kind == Kind::SmallInt ? 32767.0
                             : c.kind == Kind::Integer
                                 ? double(std::numeric_limits<qint32>::max())
                                 : 9007199254740992.0; // the doubles' exact integers
        const std::optional<double> v = Values::readNumber(text);
        if (v && *v == std::trunc(*v) && *v >= -limit - 1 && *v <= limit)
            return qint64(*v);
        break;
    }
    case Kind::Text:
    case Kind::Memo:
        break;
    }
    // Reached by the break of any kind whose text could not be read.
    throw unreadable();
}

// Throws DatabaseError for an unknown table. Non-text results come back as their text form.
QString Schema::cut(const QString& table, const QString& column, const QString& value) {
    return storable(Schema::table(table), column, value).toString();
}

// The type strings match those written out in toVersion1; for example, Text with width 20 gives
// VARCHAR(20) COLLATE NOCASE.
QString Schema::createTableSql(const Table& table) {
    QStringList columns;
    for (const Column& c : table.columns) {
        QString type;
        switch (c.kind) {
        case Kind::AutoNumber:
            type = QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
            break;
        case Kind::Text:
            type = QStringLiteral("VARCHAR(%1) COLLATE NOCASE").arg(c.width);
            break;
        case Kind::Memo:
            type = QStringLiteral("TEXT COLLATE NOCASE");
            break;
        case Kind::YesNo:
            type = QStringLiteral("BOOLEAN NOT NULL DEFAULT 0");
            break;
        case Kind::SmallInt:
            type = QStringLiteral("SMALLINT DEFAULT 0");
            break;
        case Kind::Integer:
            type = QStringLiteral("INTEGER DEFAULT 0");
            break;
        case Kind::Currency:
            type = QStringLiteral("CURRENCY DEFAULT 0");
            break;
        case Kind::Date:
            type = QStringLiteral("DATE");
            break;
        }
        // Names are double-quoted so columns such as "N°" are valid SQL.
        columns << QStringLiteral("\"%1\" %2").arg(QString::fromUtf8(c.name), type);
    }
    return QStringLiteral("CREATE TABLE \"%1\" (%2)")
        .arg(QString::fromUtf8(table.name), columns.join(QStringLiteral(", ")));
}

namespace {
// Runs each statement in turn through db.exec(); the transaction comes from migrate().
void runAll(Database& db, std::initializer_list<const char*> statements) {
    for (const char* sql : statements)
        db.exec(QString::fromUtf8(sql));
}

// Journal lines written with the change they record, until they are in Journal.csv
// (JournalQueue): where each should start in the file and its size in bytes.
const char* const kJournalQueue =
    R"(CREATE TABLE "JournalEnAttente" ("Num" INTEGER PRIMARY KEY AUTOINCREMENT, )"
    R"("Ligne" TEXT NOT NULL, "Position" INTEGER NOT NULL, "Taille" INTEGER NOT NULL))";

// A new file: today's tables, from the field tables, and today's indexes.
void createCurrent(Database& db) {
    // There is no IF NOT EXISTS here, since this path runs only on a file with no tables.
    for (const Schema::Table& table : Schema::tables())
        db.exec(Schema::createTableSql(table));
    // The journal table has no field table, so its DDL is written out. It matches the table
    // toVersion2 creates.
    db.exec(QString::fromUtf8(kJournalQueue));
    for (const Schema::Index& index : Schema::indexes())
        db.exec(QStringLiteral("CREATE INDEX \"%1\" ON \"%2\" (%3)")
                    .arg(QString::fromUtf8(index.name), QString::fromUtf8(index.table),
                         QString::fromUtf8(index.columns)));
}

// The steps bring a file from version v to v + 1. Each keeps the SQL of its own time, written
// out: it must still do the same thing once today's tables have moved on. Never edit a step;
// add the next one.

// Version 1: the tables and indexes of the first release.
void toVersion1(Database& db) {
    // IF NOT EXISTS lets this step run on a version-0 file that already has tables, keeping the
    // tables and indexes found there.
    runAll(
        db,
        {R"(CREATE TABLE IF NOT EXISTS "Table1" ("NumLivre" INTEGER PRIMARY KEY AUTOINCREMENT, )"
         R"("Titre" VARCHAR(80) COLLATE NOCASE, "Isbn13" VARCHAR(50) COLLATE NOCASE, )"
         R"("Isbn10" VARCHAR(20) COLLATE NOCASE, "Auteur" VARCHAR(50) COLLATE NOCASE, )"
         R"("Editeur" VARCHAR(50) COLLATE NOCASE, "Type" VARCHAR(50) COLLATE NOCASE, )"
         R"("Genre" VARCHAR(50) COLLATE NOCASE, "Resume" TEXT COLLATE NOCASE, )"
         R"("Pages" VARCHAR(20) COLLATE NOCASE, "Date_parution" VARCHAR(40) COLLATE NOCASE, )"
         R"("Images" VARCHAR(255) COLLATE NOCASE, "CodeBarres" VARCHAR(20) COLLATE NOCASE, )"
         R"("IMP_CodeBarres" BOOLEAN NOT NULL DEFAULT 0, "NbrExemplaire" SMALLINT DEFAULT 0, )"
         R"("MaxExemplaire" BOOLEAN NOT NULL DEFAULT 0, "Empruntable" BOOLEAN NOT NULL DEFAULT 0, )"
         R"("LieuRangement" VARCHAR(50) COLLATE NOCASE, )"
         R"("Photo_rangement" VARCHAR(50) COLLATE NOCASE, )"
         R"("Descripteur" VARCHAR(255) COLLATE NOCASE, "Proprio" VARCHAR(50) COLLATE NOCASE, )"
         R"("Mot_Cle" VARCHAR(50) COLLATE NOCASE, "Lien_pedago" VARCHAR(255) COLLATE NOCASE, )"
         R"("Prix_Client" CURRENCY DEFAULT 0, "Langue" VARCHAR(50) COLLATE NOCASE, )"
         R"("Emprunte" BOOLEAN NOT NULL DEFAULT 0, "EmpNom" VARCHAR(20) COLLATE NOCASE, )"
         R"("EmpPrenom" VARCHAR(20) COLLATE NOCASE, "EmpClasse" VARCHAR(20) COLLATE NOCASE, )"
         R"("NumEmprunteur" INTEGER DEFAULT 0, "DateEmprunt" DATE, "DateRetour" DATE, )"
         R"("NbreFoisEmprunte" VARCHAR(10) COLLATE NOCASE))",
         R"(CREATE TABLE IF NOT EXISTS "Emprunteurs" )"
         R"(("NumEmprunteur" INTEGER PRIMARY KEY AUTOINCREMENT, )"
         R"("EmpNom" VARCHAR(20) COLLATE NOCASE, "EmpPrenom" VARCHAR(20) COLLATE NOCASE, )"
         R"("Classe" VARCHAR(20) COLLATE NOCASE, "NumINE" VARCHAR(15) COLLATE NOCASE, )"
         R"("NumINE_EAN13" VARCHAR(15) COLLATE NOCASE, "NbrEmpruntsTotal" INTEGER DEFAULT 0, )"
         R"("NbrEmpruntsEnCours" INTEGER DEFAULT 0, "NbrEmpruntsMax" INTEGER DEFAULT 0, )"
         R"("NimImage" VARCHAR(50) COLLATE NOCASE, "Etablissement" VARCHAR(50) COLLATE NOCASE, )"
         R"("Mail" VARCHAR(50) COLLATE NOCASE, "Niveau" VARCHAR(10) COLLATE NOCASE, )"
         R"("RNE" VARCHAR(15) COLLATE NOCASE, "NumRNE" VARCHAR(20) COLLATE NOCASE, )"
         R"("Sexe" VARCHAR(50) COLLATE NOCASE))",
         R"(CREATE TABLE IF NOT EXISTS "Inventaire" ("N°" INTEGER PRIMARY KEY AUTOINCREMENT, )"
         R"("Type" VARCHAR(50) COLLATE NOCASE, "Genre" VARCHAR(255) COLLATE NOCASE, )"
         R"("Nom" VARCHAR(255) COLLATE NOCASE, "Nombre" VARCHAR(255) COLLATE NOCASE, )"
         R"("Lieu" VARCHAR(255) COLLATE NOCASE, "FichierPhoto" VARCHAR(255) COLLATE NOCASE, )"
         R"("Empruntable" BOOLEAN NOT NULL DEFAULT 0, "CodeBarre" VARCHAR(255) COLLATE NOCASE, )"
         R"("Remarques" VARCHAR(255) COLLATE NOCASE, "DateEmprunt" DATE, )"
         R"("DateRetourEnvisagee" DATE, "Emprunteur" VARCHAR(255) COLLATE NOCASE, )"
         R"("DateCreation" DATE, "Prix" VARCHAR(255) COLLATE NOCASE, )"
         R"("Proprietaire" VARCHAR(255) COLLATE NOCASE, "Entretien" VARCHAR(255) COLLATE NOCASE, )"
         R"("Descripteurs" VARCHAR(255) COLLATE NOCASE))",
         R"(CREATE TABLE IF NOT EXISTS "identification" ("NUMERO" VARCHAR(255) COLLATE NOCASE, )"
         R"("Nom" VARCHAR(255) COLLATE NOCASE, "Ville" VARCHAR(255) COLLATE NOCASE, )"
         R"("F5" VARCHAR(255) COLLATE NOCASE))",
         R"(CREATE TABLE IF NOT EXISTS "Table2" ("Titre" VARCHAR(80) COLLATE NOCASE, )"
         R"("Auteur" VARCHAR(50) COLLATE NOCASE, "Editeur" VARCHAR(50) COLLATE NOCASE, )"
         R"("NumLivre" INTEGER PRIMARY KEY AUTOINCREMENT, "Type" VARCHAR(50) COLLATE NOCASE, )"
         R"("Genre" VARCHAR(50) COLLATE NOCASE, "MaxExemplaire" BOOLEAN NOT NULL DEFAULT 0, )"
         R"("NbrExemplaire" SMALLINT DEFAULT 0, "Images" VARCHAR(255) COLLATE NOCASE, )"
         R"("Isbn13" VARCHAR(50) COLLATE NOCASE, "Pages" VARCHAR(20) COLLATE NOCASE, )"
         R"("Date_parution" VARCHAR(40) COLLATE NOCASE, "CodeBarres" VARCHAR(20) COLLATE NOCASE, )"
         R"("IMP_CodeBarres" BOOLEAN NOT NULL DEFAULT 0, "EmpNom" VARCHAR(20) COLLATE NOCASE, )"
         R"("EmpPrenom" VARCHAR(20) COLLATE NOCASE, "NumEmprunteur" INTEGER DEFAULT 0, )"
         R"("DateEmprunt" DATE, "DateRetour" DATE, "Empruntable" BOOLEAN NOT NULL DEFAULT 0, )"
         R"("LieuRangement" VARCHAR(50) COLLATE NOCASE, )"
         R"("Photo_rangement" VARCHAR(50) COLLATE NOCASE, "Resume" TEXT COLLATE NOCASE, )"
         R"("Descripteur1" VARCHAR(50) COLLATE NOCASE))",
         "CREATE INDEX IF NOT EXISTS Table1_Isbn13 ON Table1 (Isbn13)",
         "CREATE INDEX IF NOT EXISTS Table1_NumEmprunteur ON Table1 (NumEmprunteur)",
         "CREATE INDEX IF NOT EXISTS Table1_EmpNom ON Table1 (EmpNom)",
         "CREATE INDEX IF NOT EXISTS Table1_Titre ON Table1 (Titre)",
         "CREATE INDEX IF NOT EXISTS Table1_Type ON Table1 (Type, NumLivre)",
         "CREATE INDEX IF NOT EXISTS Emprunteurs_EmpNom ON Emprunteurs (EmpNom, EmpPrenom)",
         "CREATE INDEX IF NOT EXISTS Emprunteurs_Classe ON Emprunteurs (Classe)",
         "CREATE INDEX IF NOT EXISTS identification_NUMERO ON identification (NUMERO)"});
}

// Version 2: journal lines wait in the database until they are appended, so that a change
// stored is never left without its line.
void toVersion2(Database& db) {
    runAll(db, {R"(CREATE TABLE IF NOT EXISTS "JournalEnAttente" )"
                R"(("Num" INTEGER PRIMARY KEY AUTOINCREMENT, "Ligne" TEXT NOT NULL, )"
                R"("Position" INTEGER NOT NULL, "Taille" INTEGER NOT NULL))"});
}

using Step = void (*)(Database&);
// kSteps[v] takes a file from version v to v + 1: index 0 is toVersion1, index 1 is toVersion2.
const Step kSteps[] = {toVersion1, toVersion2};
// Raising Version without adding its step stops the build.
static_assert(std::size(kSteps) == Schema::Version, "one step per version");

bool hasTables(Database& db) {
    // Tells a new, empty file apart from one at version 0 that already holds tables.
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table'"))
               .toInt() > 0;
}
} // namespace

void Schema::migrate(Database& db) {
    const int from = db.userVersion();
    // A newer file is refused before anything is written.
    if (from > Version)
        throw DatabaseError(
            QStringLiteral("Ce fichier Test1.bib vient d'une version plus récente de Pretalis."));
    if (from == Version)
        return;
    // setUserVersion() runs before commit(), so the new version is written in the same transaction
    // as the steps that produced it.
    Transaction transaction(db);
    if (from == 0 && !hasTables(db)) {
        createCurrent(db);
    } else {
        // For example, a file at version 1 runs only kSteps[1], toVersion2.
        for (int v = from; v < Version; ++v)
            kSteps[v](db);
    }
    db.setUserVersion(Version);
    transaction.commit();
}
