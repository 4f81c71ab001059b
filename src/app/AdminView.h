#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QPlainTextEdit;

// The admin view (`Panel7`), beneath the item view: two caution labels above the raw text of
// copy.ini, which the administrator may edit and save back whole.
class AdminView : public QWidget {
    Q_OBJECT
public:
    explicit AdminView(QWidget* parent = nullptr);

    // Shows the file's lines; they are also what its Save merges against should the file change
    // meanwhile (a synced folder).
    void showLines(const QStringList& lines);
    const QStringList& linesAsRead() const { return m_asRead; }
    // The memo's lines exactly as they stand now.
    QStringList lines() const;
    void setEditable(bool editable);

Q_SIGNALS:
    // The mouse entered a caution label.
    void headerEntered();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_cautionHeader = nullptr;
    QLabel* m_cautionTitle = nullptr;
    QLabel* m_cautionText = nullptr;
    QPlainTextEdit* m_memo = nullptr;
    QStringList m_asRead;
};
