#include "texttools/Formatting.h"

#include "platform/Errors.h"

#include <QComboBox>
#include <QFontComboBox>
#include <QPixmap>
#include <QSignalBlocker>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <cmath>

namespace {

// Word's limit; anything larger only makes the layout crawl.
constexpr int MaxPointSize = 1638;

// A whole decimal number with an optional sign; blanks around it are allowed.
int toInteger(const QString& text) {
    bool ok = false;
    // An empty text, a fraction such as "12.5" and a number too large for an int all fail here; "
    // 12 " gives 12.
    const int value = text.trimmed().toInt(&ok, 10);
    if (!ok) {
        throw InvalidIntegerError(text);
    }
    return value;
}

QTextCharFormat formatForReading(const QTextEdit* copyText) {
    const QTextCursor selection = copyText->textCursor();
    if (!selection.hasSelection()) {
        return copyText->currentCharFormat();
    }
    QTextCursor first(copyText->document());
    // A cursor's character format is that of the character before it, so it must stand one past
    // the start: for a selection from 5 to 9, position 6 reads character 5.
    first.setPosition(selection.selectionStart() + 1);
    return first.charFormat();
}

struct NamedColour {
    const char* name;
    QColor colour;
};

} // namespace

int styleSet(const QTextEdit* copyText) {
    const QFont font = formatForReading(copyText).font().resolve(copyText->document()->defaultFont());
    int styles = 0;
    if (font.bold()) {
        styles |= fsBold;
    }
    if (font.italic()) {
        styles |= fsItalic;
    }
    if (font.underline()) {
        styles |= fsUnderline;
    }
    if (font.strikeOut()) {
        styles |= fsStrikeOut;
    }
    return styles;
}

void writeStyleSet(QTextEdit* copyText, int styles) {
    // Each property is set even when its bit is clear, because a merge leaves unset properties as
    // they are and the old style would stay on.
    QTextCharFormat format;
    format.setFontWeight((styles & fsBold) ? QFont::Bold : QFont::Normal);
    format.setFontItalic((styles & fsItalic) != 0);
    format.setFontUnderline((styles & fsUnderline) != 0);
    format.setFontStrikeOut((styles & fsStrikeOut) != 0);
    copyText->mergeCurrentCharFormat(format);
}

void toggleStyle(QTextEdit* copyText, FontStyle bit) {
    // With bold and italic set (3), flipping bold gives 2, so italic survives the rewrite.
    writeStyleSet(copyText, styleSet(copyText) ^ bit);
    copyText->setFocus();
}

void setColour(QTextEdit* copyText, const QColor& colour) {
    if (colour.isValid()) {
        QTextCharFormat format;
        format.setForeground(colour);
        copyText->mergeCurrentCharFormat(format);
        return;
    }
    // Automatic colour: the foreground property is removed, which a merge cannot do, so every
    // piece of the selection gets its own format back without it.
    QTextCursor selection = copyText->textCursor();
    if (!selection.hasSelection()) {
        QTextCharFormat format = copyText->currentCharFormat();
        format.clearForeground();
        copyText->setCurrentCharFormat(format);
        return;
    }
    const int start = selection.selectionStart();
    const int end = selection.selectionEnd();
    // A second cursor does the work, so the user's selection stays as it is; the edit block makes
    // all the pieces one undo step.
    QTextCursor piece(copyText->document());
    piece.beginEditBlock();
    for (QTextBlock block = copyText->document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            // The fragment is cut to the selection: for a selection from 3 to 10, a fragment at 8
            // of length 6 gives 8 to 10.
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to) {
                continue;
            }
            QTextCharFormat format = fragment.charFormat();
            format.clearForeground();
            piece.setPosition(from);
            piece.setPosition(to, QTextCursor::KeepAnchor);
            piece.setCharFormat(format);
        }
    }
    piece.endEditBlock();
}

void setSize(QTextEdit* copyText, const QString& sizeText) {
    const int points = toInteger(sizeText);
    if (points < 1 || points > MaxPointSize) {
        return;
    }
    QTextCharFormat format;
    format.setFontPointSize(points);
    copyText->mergeCurrentCharFormat(format);
}

void setFontName(QTextEdit* copyText, const QString& family) {
    if (!family.isEmpty()) {
        QTextCharFormat format;
        format.setFontFamilies(QStringList{family});
        copyText->mergeCurrentCharFormat(format);
    }
    copyText->setFocus();
}

void fillSizeBox(QComboBox* sizeBox) {
    sizeBox->clear();
    for (int size : {8, 9, 10, 11, 12, 14, 16, 18, 20, 22, 24, 26, 28, 36, 48, 72}) {
        sizeBox->addItem(QString::number(size));
    }
}

void fillColourBox(QComboBox* colourBox) {
    const NamedColour colours[] = {
        {"Default", QColor()},
        {"Window Text", QColor()},
        {"Black", QColor(0, 0, 0)},
        {"Maroon", QColor(128, 0, 0)},
        {"Green", QColor(0, 128, 0)},
        {"Olive", QColor(128, 128, 0)},
        {"Navy", QColor(0, 0, 128)},
        {"Purple", QColor(128, 0, 128)},
        {"Teal", QColor(0, 128, 128)},
        {"Gray", QColor(128, 128, 128)},
        {"Silver", QColor(192, 192, 192)},
        {"Red", QColor(255, 0, 0)},
        {"Lime", QColor(0, 255, 0)},
        {"Yellow", QColor(255, 255, 0)},
        {"Blue", QColor(0, 0, 255)},
        {"Fuchsia", QColor(255, 0, 255)},
        {"Aqua", QColor(0, 255, 255)},
        {"White", QColor(255, 255, 255)},
    };
    // Clearing the box and adding the first entry change its current index, which would otherwise
    // fire the change handlers.
    const QSignalBlocker blocker(colourBox);
    colourBox->clear();
    for (const NamedColour& entry : colours) {
        QPixmap swatch(16, 16);
        swatch.fill(entry.colour.isValid() ? entry.colour : colourBox->palette().color(QPalette::Text));
        colourBox->addItem(QIcon(swatch), QString::fromLatin1(entry.name), entry.colour);
    }
}

QColor chosenColour(const QComboBox* colourBox) {
    // An empty box has no current data, which converts to an invalid colour, the one setColour
    // takes as automatic.
    return colourBox->currentData().value<QColor>();
}

// pointSize() is -1 for a font sized in pixels. Adding 48, half of 96, rounds to the nearest
// point: 13 pixels give (936 + 48) / 96 = 10.
int wholePoints(const QFont& font) {
    if (font.pointSize() > 0)
        return font.pointSize();
    // A font always has one of the two sizes; pixels count at 96 to the inch.
    return (font.pixelSize() * 72 + 48) / 96;
}

void loadFormattingBar(const QTextEdit* copyText, QFontComboBox* fontBox, QComboBox* sizeBox, QComboBox* colourBox) {
    const QFont& base = copyText->font();
    const QSignalBlocker fontBlocker(fontBox);
    const QSignalBlocker sizeBlocker(sizeBox);
    const QSignalBlocker colourBlocker(colourBox);
    fontBox->setCurrentFont(base);
    fontBox->setEditText(base.family());
    // The entry of that size is made current too, so the arrow keys go on from it.
    const QString size = QString::number(wholePoints(base));
    if (const int sizeRow = sizeBox->findText(size); sizeRow >= 0)
        sizeBox->setCurrentIndex(sizeRow);
    sizeBox->setEditText(size);
    // The entry of the editor's text colour, else the first one.
    const int colourRow = colourBox->findData(copyText->palette().color(QPalette::Text));
    colourBox->setCurrentIndex(colourRow >= 0 ? colourRow : 0);
}
