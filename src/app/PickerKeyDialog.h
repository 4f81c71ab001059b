#pragma once

#include <QDialog>
#include <QKeySequence>

#include <functional>

class QDialogButtonBox;
class QKeySequenceEdit;
class QLabel;
class QPushButton;

// The quick picker key, recorded by pressing it. A key that cannot be used is never taken: the
// dialog says why, and what form is meant, and the key held before stays.
class PickerKeyDialog : public QDialog {
    Q_OBJECT
public:
    // Takes a key for the picker (an empty one: none); says why it could not, empty when it did.
    using TakeKey = std::function<QString(const QKeySequence& key)>;

    PickerKeyDialog(const QKeySequence& current, TakeKey takeKey, QWidget* parent = nullptr);

    // Why a key cannot open the picker from any program, before the desktop is asked: empty when
    // it can (or for no key at all).
    static QString refusal(const QKeySequence& key);
    // The form meant, as the messages name it.
    static inline const QString Example = QStringLiteral("Ctrl+Alt+V");

    QKeySequenceEdit* recorder() const { return m_recorder; }
    QLabel* message() const { return m_message; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* noKeyButton() const { return m_noKey; }
    QKeySequence key() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void recorded(const QKeySequence& key);
    void take(const QKeySequence& key);
    void say(const QString& text, bool refused);

    TakeKey m_takeKey;
    QKeySequenceEdit* m_recorder = nullptr;
    QLabel* m_message = nullptr;
    QDialogButtonBox* m_buttons = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_noKey = nullptr;
};
