#pragma once

#include <QDate>
#include <QList>
#include <QMargins>
#include <QRect>
#include <QString>

class IniFile;

// The [Placement] record of copy.ini and the entries written with it.
namespace Placement {

inline constexpr int kMinimumWidth = 905;
// The stored width and height are the window's outer size: its client area plus these.
inline constexpr int kFrameWidth = 15;
inline constexpr int kFrameHeight = 65;

struct Stored {
    int top = 127;
    int left = 494;
    int width = 905; // never below kMinimumWidth
    int height = 630;
    QString font; // empty: leave the font names as they are
    int fontSize = 18;
    int shortcutView = 289;   // width of the left column
    int shortcutHeight = 240; // height of the text pane
    int reminderView = 280;   // height of the Shortcuts block
    bool memoVisible = true;  // right pane shown; only the exact text "True" counts
};

// Reads the record with its rules: Top, Left, Width, Height strictly (a present value that is no
// integer throws InvalidIntegerError), the others leniently with their defaults.
Stored read(const IniFile& store);

// Everything the placement write stores.
struct Record {
    QString userName;
    QDate date;
    int top = 0;
    int left = 0;
    int width = 0;
    int height = 0;
    int shortcutCount = 0;
    QString fontName;
    int fontSize = 0;
    int fontStyle = 0; // bold 1, italic 2, underline 4, strike-out 8
    int shortcutView = 0;
    int shortcutHeight = 0;
    int reminderView = 0;
    bool memoVisible = true;
};

// Writes the record's fourteen keys in their fixed order: [User], the window's box, [Shortcut]
// Count, then the font and layout, so a new file holds User, Placement and Shortcut in that order.
void write(IniFile& store, const Record& record);
// Whether the file holds the record already, so that writing it would change nothing.
bool holds(const IniFile& store, const Record& record);

// The logged-on user's name, or "Unknown".
QString loggedOnUser();

// Where a window with this client area goes so that it, with its frame, lies wholly on one screen:
// the screen it overlaps most (the first of `screens`, the primary, when it overlaps none). It is
// moved first, and shrunk only where it is larger than the screen, never below `minimum`; what
// still does not fit keeps its top left corner, and so its title bar, on the screen.
QRect fitOnScreen(const QRect& client, const QMargins& frame, const QSize& minimum, const QList<QRect>& screens);

} // namespace Placement
