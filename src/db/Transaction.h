#pragma once

class Database;

// Rolls back unless commit() was reached, so a failure in the middle of a pass changes nothing.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Database& m_db;
    bool m_open = false;
};
