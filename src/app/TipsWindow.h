#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class Library;
class QPushButton;
class QTextEdit;

// The tips window: a random tip of the language's tips file, or the stock-take instructions
// while a stock-take runs. Kept for the life of the program.
class TipsWindow : public QDialog {
    Q_OBJECT
public:
    // Draws a whole number from 0 to bound - 1; replaceable so tests are repeatable.
    using Random = std::function<int(int bound)>;

    explicit TipsWindow(Library& library, QWidget* parent = nullptr);
    void setRandom(Random random) { m_random = std::move(random); }

    // Fills the window as it is shown; `stockTake` shows the instructions instead of a tip.
    void prepare(bool stockTake);
    QString text() const;
    QPushButton* nextButton() const { return m_next; }
    QPushButton* closeButton() const { return m_close; }

public slots:
    void nextTip(); // "Suivant"

private:
    QStringList readFile(bool* ok) const;

    Library& m_library;
    Random m_random;
    QTextEdit* m_text;
    QPushButton* m_next;
    QPushButton* m_close;
};
