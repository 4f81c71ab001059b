/*
 * Shows a frameless window that searches the stored shortcuts and copies the chosen one. open()
 * reads the items afresh and gives the list model their names and the proxy their search entries
 * in the same order, so a source row is also an index into m_items. Typing narrows the proxy, and
 * the current row decides the preview and what pick() takes. Snippets::copy reports to
 * finishPick(), which emits picked() or dismissed(), or shows the window again with the reason.
 * m_wasActive ties the hiding paths together: it is cleared before each hide(), so that the
 * window's own going is not taken for a click elsewhere.
 */
#include "app/QuickPicker.h"

#include "editor/ItemFilterProxy.h"
#include "editor/ItemListModel.h"
#include "platform/AccessibleRoles.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QScreen>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <exception>

QuickPicker::QuickPicker(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("QuickPicker"));
    setWindowTitle(QStringLiteral("Snipdock Quick Picker"));
    setAccessibleName(QStringLiteral("Quick Picker"));
    AccessibleRoles::announceAs(this, QAccessible::Dialog);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(8, 8, 8, 8);
    layout->setSpacing(6);
    m_query = new QLineEdit(this);
    m_query->setObjectName(QStringLiteral("PickerQuery"));
    m_query->setAccessibleName(QStringLiteral("Search"));
    m_query->setPlaceholderText(QStringLiteral("Type to find a shortcut; Enter copies it"));
    QFont bigger = m_query->font();
    bigger.setPointSizeF(bigger.pointSizeF() * 1.3);
    m_query->setFont(bigger);
    m_rows = new ItemListModel(this);
    m_shown = new ItemFilterProxy(this);
    m_shown->setSourceModel(m_rows);
    m_results = new QListView(this);
    m_results->setModel(m_shown);
    m_results->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_results->setObjectName(QStringLiteral("PickerResults"));
    m_results->setAccessibleName(QStringLiteral("Shortcuts"));
    // The keyboard stays in the query line, so typing goes on while the list is used; the arrow,
    // page and Enter keys reach the list through eventFilter().
    m_results->setFocusPolicy(Qt::NoFocus);
    m_results->setUniformItemSizes(true);
    QFont listFont = m_results->font();
    listFont.setPointSizeF(listFont.pointSizeF() * 1.2);
    m_results->setFont(listFont);
    m_preview = new QLabel(this);
    m_preview->setObjectName(QStringLiteral("PickerPreview"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setForegroundRole(QPalette::PlaceholderText);
    // Two lines of the text, always room for both: the list does not move as the choice moves.
    m_preview->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_preview->setFixedHeight(m_preview->fontMetrics().lineSpacing() * PreviewLines + 2);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("PickerStatus"));
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_query);
    layout->addWidget(m_results, 1);
    layout->addWidget(m_preview);
    layout->addWidget(m_status);
    setFrameLook();
    resize(520, 360);

    connect(m_query, &QLineEdit::textChanged, this, &QuickPicker::filter);
    connect(m_results, &QAbstractItemView::activated, this, &QuickPicker::pick);
    // Has to come after setModel(), which gives the view a new selection model; a connection to an
    // earlier one would go silent.
    connect(m_results->selectionModel(), &QItemSelectionModel::currentChanged, this, &QuickPicker::showPreview);
    m_query->installEventFilter(this);
}

void QuickPicker::setFrameLook() {
    // Without a frame the window still needs an edge against what lies behind it.
    setAutoFillBackground(true);
    // The class selector keeps the border to the picker itself; a bare declaration would pass to
    // the child widgets too.
    setStyleSheet(QStringLiteral("QuickPicker { border: 1px solid palette(mid); }"));
}

void QuickPicker::open() {
    // Emptied before the read, so a store that cannot be read leaves an empty list beside the
    // error and not the items of the last opening.
    m_items.clear();
    m_status->hide();
    try {
        m_items = Snippets::shortcuts(ItemStore().read());
    } catch (const std::exception& error) {
        m_status->setText(QString::fromUtf8(error.what()));
        m_status->show();
    }
    QStringList names;
    names.reserve(m_items.size());
    for (const Snippets::Item& item : std::as_const(m_items))
        names.append(item.name);
    m_rows->setNames(names);
    m_shown->setEntries(Snippets::searchEntries(m_items));
    m_query->clear();
    // Called outright because clear() emits textChanged only when there was text to clear; without
    // it a picker reopened with an empty query would have no current row.
    filter();

    // The picker opens on the screen the mouse is on; screenAt() gives null when the pointer lies
    // on none, and the primary screen steps in.
    const QScreen* screen = QGuiApplication::screenAt(QCursor::pos());
    if (screen == nullptr)
        screen = QGuiApplication::primaryScreen();
    if (screen != nullptr) {
        QRect box = geometry();
        box.moveCenter(screen->availableGeometry().center());
        setGeometry(box);
    }
    m_wasActive = false;
    show();
    raise();
    activateWindow();
    m_query->setFocus(Qt::OtherFocusReason);
}

void QuickPicker::filter() {
    m_shown->setQuery(m_query->text());
    // With no match this index is invalid and clears the current row. showPreview() follows by
    // hand since currentChanged stays quiet when the index does not change, as from one query
    // without a match to the next.
    m_results->setCurrentIndex(m_shown->index(0, 0));
    showPreview();
}

// The current proxy row is mapped back to its place in m_items; a row outside the list gives null.
// The pointer holds only until m_items is next changed.
const Snippets::Item* QuickPicker::current() const {
    const int row = m_shown->sourceRow(m_results->currentIndex().row());
    return row >= 0 && row < m_items.size() ? &m_items.at(row) : nullptr;
}

void QuickPicker::showPreview() {
    const Snippets::Item* shown = current();
    if (shown == nullptr) {
        m_previewText = m_items.isEmpty() ? QStringLiteral("No shortcuts yet.") : QStringLiteral("No match.");
        layOutPreview();
        return;
    }
    const Snippets::Item& item = *shown;
    // For a picture the text is shown behind a label. An item that has text but an empty search
    // entry is announced as scrambled, and its raw text stays out of the preview.
    if (item.image)
        m_previewText = QStringLiteral("Picture: %1").arg(item.text);
    else if (Snippets::searchEntry(item).text.isEmpty() && !item.text.isEmpty())
        m_previewText = QStringLiteral("(scrambled text)");
    else
        m_previewText = item.text;
    layOutPreview();
}

// Works from the whole text kept in m_previewText, not from the label's cut lines, so a wider
// window can show more again.
void QuickPicker::layOutPreview() {
    m_preview->setText(previewLines(m_previewText, m_preview->font(), m_preview->contentsRect().width()));
}

QString QuickPicker::previewLines(const QString& text, const QFont& font, int width) {
    // The text's own lines, each with its blanks run together, wrapped at the width; what does not
    // fit on the two lines ends the second in "…".
    QStringList paragraphs;
    for (const QString& line : text.split(QLatin1Char('\n')))
        if (const QString simple = line.simplified(); !simple.isEmpty())
            paragraphs << simple;
    // One layout wraps all paragraphs, with line separators forcing the breaks. For "a", "b c" and
    // "d" the first line is "a"; the second starts at offset 2 and leaves "d" over, so it takes
    // the rest as "b c d", cut only if that is too wide.
    const QString joined = paragraphs.join(QChar::LineSeparator);
    QTextLayout layout(joined, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    const QFontMetrics metrics(font);
    QStringList lines;
    layout.beginLayout();
    for (int shown = 0; shown < PreviewLines; ++shown) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The width must be set before the line's start and length are read, as it decides where
        // the line ends; at least 1, for a label that has no room yet.
        line.setLineWidth(std::max(1, width));
        QString part = joined.mid(line.textStart(), line.textLength());
        part.remove(QChar::LineSeparator);
        // The last line shown takes the rest of the text, cut with "…" where it ends.
        if (shown == PreviewLines - 1 && line.textStart() + line.textLength() < joined.size())
            part = metrics.elidedText(joined.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' ')),
                                      Qt::ElideRight, std::max(1, width));
        lines << part.trimmed();
    }
    layout.endLayout();
    return lines.join(QLatin1Char('\n'));
}

void QuickPicker::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOutPreview();
}

void QuickPicker::moveBy(int rows) {
    const int count = m_shown->rowCount();
    // An empty list would give clamp an upper bound of -1, below its lower one, which is
    // undefined.
    if (count == 0)
        return;
    // Stops at the ends without wrapping round: from row 3 of 5, a page down asks for row 13 and
    // lands on 4.
    const int row = std::clamp(m_results->currentIndex().row() + rows, 0, count - 1);
    m_results->setCurrentIndex(m_shown->index(row, 0));
}

void QuickPicker::pick() {
    const Snippets::Item* shown = current();
    if (shown == nullptr)
        return;
    // A copy, because the pointer leads into m_items, which open() refills.
    const Snippets::Item item = *shown;
    SnippetCopy::Options options;
    options.lookup = Snippets::lookup(m_items);
    options.acceptCaption = m_pasting ? QStringLiteral("Paste") : QString();
    bool asking = false;
    try {
        // The name is captured by value since the result may arrive after pick() has returned and
        // its local item is gone. A true return means that a fill-in window is still asking.
        asking = Snippets::copy(item, m_copyFont, options, [this, name = item.name](const SnippetCopy::Result& result) {
            finishPick(name, result);
        });
    } catch (const std::exception& error) {
        // The picker stays up and says why: a dialog would hide behind it or steal the focus back.
        m_status->setText(QString::fromUtf8(error.what()));
        m_status->show();
        return;
    }
    if (asking) {
        // The fill-in window takes over; going away deactivates the picker, which is no dismissal.
        m_wasActive = false;
        hide();
    }
}

void QuickPicker::finishPick(const QString& name, const SnippetCopy::Result& result) {
    switch (result.outcome) {
    case SnippetCopy::Result::Outcome::Cancelled:
        Q_EMIT dismissed();
        return;
    case SnippetCopy::Result::Outcome::Failed:
        try {
            // check() throws for a failed result, which yields the message for the status line.
            result.check();
        } catch (const std::exception& error) {
            m_status->setText(QString::fromUtf8(error.what()));
            m_status->show();
        }
        // Back with the reason, as a refusal before the fill-in window is told.
        show();
        raise();
        activateWindow();
        return;
    case SnippetCopy::Result::Outcome::Copied:
        break;
    }
    const QString notice = result.expansion.unknownNotice();
    if (!notice.isEmpty())
        Q_EMIT noticed(notice);
    // Going away deactivates the window: that is no dismissal.
    m_wasActive = false;
    // Hidden before picked() goes out, since a paste that follows needs the focus to have left the
    // picker.
    hide();
    Q_EMIT picked(name, int(result.expansion.caretStepsFromEnd()));
}

void QuickPicker::dismiss() {
    // A picker already hidden, by a pick or behind the fill-in window, must not report a dismissal
    // as well.
    if (!isVisible())
        return;
    m_wasActive = false;
    hide();
    Q_EMIT dismissed();
}

bool QuickPicker::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_query && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Returning true keeps these keys from the line edit; the others fall through and edit the
        // query as usual.
        switch (key->key()) {
        case Qt::Key_Down:
            moveBy(1);
            return true;
        case Qt::Key_Up:
            moveBy(-1);
            return true;
        case Qt::Key_PageDown:
            moveBy(10);
            return true;
        case Qt::Key_PageUp:
            moveBy(-10);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            pick();
            return true;
        case Qt::Key_Escape:
            dismiss();
            return true;
        default:
            break;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void QuickPicker::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange)
        return;
    // Clicking elsewhere puts the picker away, as a menu goes; only once it had the focus, since
    // a desktop may take a moment to hand it over.
    if (isActiveWindow()) {
        m_wasActive = true;
    } else if (m_wasActive) {
        // Only a loss that lasts: a Wayland compositor takes the keyboard away for a moment when
        // another keyboard (a virtual one) joins the seat.
        QTimer::singleShot(250, this, [this] {
            // Both are checked again after the 250 ms: a pick or Escape meanwhile has cleared the
            // flag, and a focus that came back leaves the window active.
            if (m_wasActive && !isActiveWindow())
                dismiss();
        });
    }
}
