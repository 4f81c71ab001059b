#pragma once

#include <QDialog>
#include <QStringList>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// The short form behind an entry of "Insert Fill-in": the options of one kind of fill-in, the
// fill-in it makes as it will stand in the text, an example of what it gives today, and Insert.
// What it makes is read back by the fill-in parser before it is offered, so the form never writes
// what would stay as typed (a label holding "|", "{{" or "}}", say); Insert waits until it reads.
class FillInForm : public QDialog {
    Q_OBJECT
public:
    enum class Kind { Date, Time, Input, Choice, Snippet };

    // shortcutNames: what {{snippet:...}} offers to take in.
    explicit FillInForm(Kind kind, const QStringList& shortcutNames = {}, QWidget* parent = nullptr);

    // The fill-in as the form makes it now; empty while the options make none.
    QString fillIn() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString written() const;
    void update();

    Kind m_kind;
    QSpinBox* m_offset = nullptr;
    QComboBox* m_unit = nullptr;
    QComboBox* m_pattern = nullptr;
    QLineEdit* m_label = nullptr;
    QCheckBox* m_lines = nullptr;
    QPlainTextEdit* m_options = nullptr;
    QComboBox* m_snippet = nullptr;
    QLabel* m_made = nullptr;    // the fill-in as it will stand in the text
    QLabel* m_example = nullptr; // what a date or time gives now, or why nothing is made
    QPushButton* m_insert = nullptr;
};
