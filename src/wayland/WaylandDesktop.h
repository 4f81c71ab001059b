#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

#include <memory>

// What Snipdock asks of a Wayland compositor beyond what Qt does, over a connection of its own
// served by a thread of its own (so serving the clipboard never waits for the window, nor the
// window for another program reading the clipboard):
// - the clipboard through the data-control protocol (wlroots compositors, KWin), which needs no
//   focus: `--copy` and a pick while the window is hidden;
// - the window list (foreign toplevels) and a virtual keyboard (wlroots), to type Ctrl+V into the
//   window the user was in, and only there.
// Works whether Qt itself runs on Wayland or through XWayland.
class WaylandDesktop {
public:
    // The compositor named by WAYLAND_DISPLAY (or that name), or nothing when none answers.
    static std::unique_ptr<WaylandDesktop> connect(const QByteArray& display = {});
    ~WaylandDesktop();
    WaylandDesktop(const WaylandDesktop&) = delete;
    WaylandDesktop& operator=(const WaylandDesktop&) = delete;

    bool offersClipboard() const;
    bool offersTyping() const;

    // Offers the formats (mime type, bytes) as the clipboard and checks the compositor made it the
    // selection; empty when it did, else why not. The data is served until another program
    // takes the clipboard.
    QString setClipboard(const QList<QPair<QString, QByteArray>>& formats);

    // Makes the virtual keyboard ahead of its first keys: a compositor (and the programs it
    // announces a new keyboard to) may lose keys sent right after it joins the seat.
    void prepareTyping();

    // The window that has the focus now (an id of this connection's own), 0 when none is known.
    quint64 activeWindow();

    enum class Paste { Done, Gone, NotFocused, Unavailable };
    // Types Ctrl+V when the window has the focus, checked just before the keys go out; otherwise
    // types nothing (with askForFocus, asks the compositor to give the window the focus). Gone:
    // the window has closed.
    Paste pasteIfFocused(quint64 window, bool askForFocus);
    // Presses Left that many times when the window has the focus, checked as for the paste.
    Paste pressLeftIfFocused(quint64 window, int times);
    // How many times a reader has taken all of the clipboard offered through data-control (read
    // from any thread): a target that pasted has read it.
    quint64 timesServed() const;

    struct Connection; // the connection and its thread (WaylandDesktop.cpp)

private:
    explicit WaylandDesktop(std::unique_ptr<Connection> connection);
    Paste type(quint64 window, bool askForFocus, int lefts);
    std::unique_ptr<Connection> m_connection;
};
