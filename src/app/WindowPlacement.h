#pragma once

#include "editor/Placement.h"

#include <QFont>
#include <QObject>
#include <QRect>

class ItemView;
class ListsPane;
class QMainWindow;
class QSplitter;

// Where the main window stands and how its panes share it: the stored placement applied (moved
// wholly onto a screen, fitted again once the window manager's frame is known), the record the
// placement writes, the split sizes, Change View, and the place the window had when it went into
// the tray; and the font the font dialog chose, which the placement stores.
class WindowPlacement : public QObject {
public:
    WindowPlacement(QMainWindow& window, QSplitter& columns, ListsPane& lists, ItemView& itemView);

    // Applies a stored placement: first the window's box, then (once the fonts are set) the
    // splits and whether the right pane shows.
    void place(const Placement::Stored& stored);
    void split(const Placement::Stored& stored);
    // What the placement record stores now.
    Placement::Record record(int shortcutCount) const;
    // The font dialog's font: it starts each run as the design's, size 18.
    const QFont& dialogFont() const { return m_dialogFont; }
    void setDialogFont(const QFont& font) { m_dialogFont = font; }

    // The window shows: split sizes that waited for its real geometry are applied.
    void windowShown();

    // Shows or hides the right pane; shown, the left column comes back with the width of the
    // last load.
    void changeView();
    int shortcutColumnWidth() const { return m_shortcutColumnWidth; }

    // Into the tray: where the window was, for the way back.
    void rememberTrayPlace();
    QRect takeTrayPlace();

protected:
    // The window moved or resized: the frame may have become known.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The client area moved, and if need be shrunk, so that the window fits wholly on its screen.
    QRect fitOnScreen(const QRect& client) const;
    void fitOnceFramed();
    void applySplits();
    void layOutLeftColumn();

    QMainWindow& m_window;
    QSplitter& m_columns;
    ListsPane& m_lists;
    ItemView& m_itemView;
    int m_shortcutColumnWidth = 256; // left column width at the last load
    // The placement was fitted before the window manager's frame was known: fit again once it is.
    bool m_fitOnceFramed = false;
    QRect m_fittedAt; // where that fit put the client area; moved since, the window is left alone
    QRect m_trayPlace;
    QFont m_dialogFont;
    struct Splits {
        int leftColumn = 256;
        int textPane = 240;
        int shortcutsBlock = 280;
        bool pending = false;
    } m_splits;
};
