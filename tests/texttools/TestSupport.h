#pragma once

#include <QString>
#include <QTextCursor>
#include <QTextEdit>

// Each test class of the area runs from the one main in tst_main.cpp.
int runScramblingTests(int argc, char** argv);
int runClipboardTests(int argc, char** argv);
int runFormattingTests(int argc, char** argv);
int runLinkTests(int argc, char** argv);
int runStoreRoundTripTests(int argc, char** argv);

inline QString units(std::initializer_list<char16_t> codes) {
    QString text;
    for (char16_t c : codes) {
        text += QChar(c);
    }
    return text;
}

inline void selectRange(QTextEdit* editor, int from, int to) {
    QTextCursor cursor = editor->textCursor();
    cursor.setPosition(from);
    cursor.setPosition(to, QTextCursor::KeepAnchor);
    editor->setTextCursor(cursor);
}

// The character format of the character at a position (not the one before it).
inline QTextCharFormat formatAt(QTextEdit* editor, int position) {
    QTextCursor cursor(editor->document());
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}
