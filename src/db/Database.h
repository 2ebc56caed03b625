#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

struct sqlite3;

// The one connection to Test1.bib. Opening creates the schema or migrates an older file.
// Every statement is prepared and its values bound; failures throw DatabaseError.
class Database {
public:
    Database();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void open(const QString& path);
    void close();
    bool isOpen() const;
    QString path() const { return m_path; }

    QSqlDatabase connection() const;
    sqlite3* handle() const;

    QSqlQuery prepare(const QString& sql) const;
    // Prepares, binds `values` in order and runs; the query is positioned before its first row.
    QSqlQuery exec(const QString& sql, const QVariantList& values = {}) const;
    // Runs a prepared query with new values bound in order.
    static void run(QSqlQuery& query, const QVariantList& values = {});
    // First column of the first row, or an invalid QVariant when there is no row.
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;

    int userVersion() const;
    void setUserVersion(int version) const;

private:
    void registerCollations();

    QString m_name;
    QString m_path;
};
