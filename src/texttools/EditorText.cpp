#include "texttools/EditorText.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>
#include <vector>

namespace {

constexpr char16_t ParagraphBreak = 0x2029;

bool isBreak(char16_t c) {
    return c == u'\n' || c == u'\r' || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1;
}

// What the document makes of newly typed or pasted text, as toPlainText() would give it.
QString fromRaw(const QString& raw) {
    QString text = raw;
    for (QChar& c : text) {
        if (c.unicode() == 0x2029 || c.unicode() == 0x2028 || c.unicode() == 0xFDD0 || c.unicode() == 0xFDD1) {
            c = QChar(u'\n');
        }
    }
    return text;
}

// Follows one document: its exact text and, for every document character, how many
// characters of the exact text stand behind it (2 for a "\r\n" pair, else 1).
class TextKeeper : public QObject {
    Q_OBJECT
public:
    explicit TextKeeper(QTextDocument* document)
        : QObject(document)
        , m_document(document) {
        adoptDocument();
        connect(document, &QTextDocument::contentsChange, this, &TextKeeper::onContentsChange);
    }

    static TextKeeper* of(QTextDocument* document) {
        auto* keeper = document->findChild<TextKeeper*>(QString(), Qt::FindDirectChildrenOnly);
        return keeper ? keeper : new TextKeeper(document);
    }

    // Called right after the document was given `text` as plain text.
    void reset(const QString& text) {
        QString raw;
        std::vector<unsigned char> widths;
        raw.reserve(text.size());
        widths.reserve(static_cast<size_t>(text.size()));
        for (qsizetype i = 0; i < text.size(); ++i) {
            const char16_t c = text[i].unicode();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
                raw += QChar(ParagraphBreak);
                widths.push_back(2);
                ++i;
            } else {
                raw += isBreak(c) ? QChar(ParagraphBreak) : text[i];
                widths.push_back(1);
            }
        }
        if (raw == m_document->toRawText()) {
            m_exact = text;
            m_raw = raw;
            m_widths = std::move(widths);
        } else {
            // The document folded the text some way not foreseen here: trust the document.
            adoptDocument();
        }
    }

    QString exact() {
        sync();
        return m_exact;
    }

    QString exactRange(qsizetype from, qsizetype to) {
        sync();
        from = std::clamp<qsizetype>(from, 0, m_raw.size());
        to = std::clamp<qsizetype>(to, from, m_raw.size());
        const qsizetype start = exactIndex(from);
        return m_exact.mid(start, exactIndex(to) - start);
    }

private:
    void adoptDocument() {
        m_raw = m_document->toRawText();
        m_exact = fromRaw(m_raw);
        m_widths.assign(static_cast<size_t>(m_raw.size()), 1);
    }

    qsizetype exactIndex(qsizetype rawIndex) const {
        qsizetype index = 0;
        for (qsizetype i = 0; i < rawIndex; ++i) {
            index += m_widths[static_cast<size_t>(i)];
        }
        return index;
    }

    void onContentsChange(int position, int charsRemoved, int charsAdded) {
        // Formatting changes (and highlighting) report the same characters removed and added.
        if (charsRemoved == charsAdded && m_document->characterCount() - 1 == m_raw.size()) {
            const qsizetype end = std::min<qsizetype>(position + charsAdded, m_raw.size());
            bool same = true;
            for (qsizetype i = position; i < end && same; ++i) {
                same = m_document->characterAt(static_cast<int>(i)) == m_raw[i];
            }
            if (same) {
                return;
            }
        }
        sync();
    }

    // Splices the one changed region between the remembered and the current document text
    // into the exact text; everything before and after it keeps its exact characters.
    void sync() {
        const QString now = m_document->toRawText();
        if (now == m_raw) {
            return;
        }
        const qsizetype oldSize = m_raw.size();
        const qsizetype newSize = now.size();
        const qsizetype shorter = std::min(oldSize, newSize);
        qsizetype prefix = 0;
        while (prefix < shorter && m_raw[prefix] == now[prefix]) {
            ++prefix;
        }
        qsizetype suffix = 0;
        while (suffix < shorter - prefix && m_raw[oldSize - 1 - suffix] == now[newSize - 1 - suffix]) {
            ++suffix;
        }
        const qsizetype exactFrom = exactIndex(prefix);
        const qsizetype exactTo = exactIndex(oldSize - suffix);
        const QString inserted = fromRaw(now.mid(prefix, newSize - suffix - prefix));
        m_exact.replace(exactFrom, exactTo - exactFrom, inserted);
        const auto first = m_widths.begin() + prefix;
        m_widths.erase(first, m_widths.begin() + (oldSize - suffix));
        m_widths.insert(m_widths.begin() + prefix, static_cast<size_t>(inserted.size()), 1);
        m_raw = now;
    }

    QTextDocument* m_document;
    QString m_exact;
    QString m_raw;
    std::vector<unsigned char> m_widths;
};

} // namespace

namespace EditorText {

void setText(QTextEdit* editor, const QString& text) {
    editor->setPlainText(text);
    TextKeeper::of(editor->document())->reset(text);
}

QString text(const QTextEdit* editor) {
    return TextKeeper::of(editor->document())->exact();
}

QString selectedText(const QTextEdit* editor) {
    const QTextCursor cursor = editor->textCursor();
    if (!cursor.hasSelection()) {
        return {};
    }
    return TextKeeper::of(editor->document())->exactRange(cursor.selectionStart(), cursor.selectionEnd());
}

} // namespace EditorText

#include "EditorText.moc"
