#pragma once

#include <QElapsedTimer>
#include <QObject>

// A handheld scanner types a code and Return in one burst. After a desk has read the code it
// arms this filter, which swallows the rest of the burst: keys up to and including one
// Return/Enter, or until the keyboard has been quiet for a short while. A trailing Return can
// then never confirm a loan or a return by itself.
class ScanBurstFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int QuietMs = 150;

    // Installs itself on the application; lives as long as `parent`.
    explicit ScanBurstFilter(QObject* parent = nullptr);

    // Swallow the rest of the current burst.
    void discardRestOfScan();
    bool isDiscarding() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_armed = false;
    QElapsedTimer m_lastKey;
};
