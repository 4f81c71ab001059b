#pragma once

#include "fillins/FillInExpansion.h"

#include <QDialog>
#include <QList>
#include <QMap>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QWidget;

// Asks for a snippet's inputs and choices before it is copied: one field per label in order of
// first use (a line, several lines for "|multiline", a drop-down for a choice), each starting with
// what was filled in last for this snippet on this machine, and a live preview of the finished
// text. Tab moves between the fields; Enter copies, and Ctrl+Enter too, also in a field of several
// lines, where Enter starts a new line; Escape cancels, and nothing is copied. A snippet without inputs or
// choices needs no window (needed()).
class FillInWindow : public QDialog {
    Q_OBJECT
public:
    // snippetName: whose values are remembered; empty remembers nothing (a text not saved yet).
    FillInWindow(FillIns::Template parsed, FillIns::Context context, const QString& snippetName,
                 QWidget* parent = nullptr);

    static bool needed(const FillIns::Template& parsed) { return !parsed.fields().isEmpty(); }

    // Puts these values (by label, in any case) into their fields, over what was remembered.
    void fill(const QMap<QString, QString>& values);
    // The values as the fields hold them now, by label.
    QMap<QString, QString> values() const;
    // The finished text with those values.
    FillIns::Expansion expansion() const;
    // The accepting button's caption: "Copy", or "Paste" when the text is pasted after picking.
    void setAcceptCaption(const QString& caption);

    void accept() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QWidget* makeField(const FillIns::Field& field, const QString& remembered);
    void setField(qsizetype index, const QString& value);
    void updatePreview();

    FillIns::Template m_template;
    FillIns::Context m_context;
    QString m_snippetName;
    QList<QWidget*> m_fields; // by field of the template
    QPlainTextEdit* m_preview = nullptr;
    QLabel* m_notice = nullptr;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel = nullptr;
};
