#pragma once

// What the panes of the main window are built from: the design's fonts, rows and labels, the
// splitters, the naming of controls, and binding a signal to a command through the guard.

#include "platform/Guard.h"

#include <QFont>
#include <QObject>
#include <QString>

#include <initializer_list>
#include <utility>

class QLabel;
class QLayout;
class QSplitter;
class QWidget;

namespace PaneParts {

// The design's base family.
inline const QString DesignFamily = QStringLiteral("MS Sans Serif");

QFont pixelFont(const QString& family, int pixels, bool bold);
// A header row: 41 high.
QWidget* headerRow(QWidget* parent);
// A row of a caption and its fields (WrapLayout): 41 high while they fit on one line, higher when
// the fields wrap below the caption.
QWidget* wrappingRow(QWidget* parent);
QLabel* redLabel(QWidget* parent, const QString& text, int pixels, Qt::Alignment alignment);
// A header row holding one centred red label.
QWidget* titleRow(QWidget* parent, const QString& text, QLabel** label);
void zeroMargins(QLayout* layout);
QSplitter* splitter(Qt::Orientation orientation, QWidget* parent);
// Gives the first widget of a splitter the size wanted, the rest to the second; or the second
// the size wanted, the rest to the first.
void setLeadingSize(QSplitter* splitter, int size);
void setTrailingSize(QSplitter* splitter, int size);
// A text field read-only or editable, in the colour of its state.
void setEditable(QWidget* field, bool editable);

// Each pane names its own controls in one table of these: the design's name of each control, by
// which tests, the screenshot tool and screen readers find it. A control made later (still null)
// is named when it is made.
using Names = std::initializer_list<std::pair<QObject*, const char*>>;
void applyNames(Names names);
// What a screen reader announces for controls that have no caption of their own.
using Spoken = std::initializer_list<std::pair<QWidget*, const char*>>;
void applySpokenNames(Spoken names);

// Runs the command whenever the signal comes, through the guard, so no failure reaches the
// event loop.
template <typename Sender, typename Signal, typename Command>
void onSignal(QObject* context, Sender* sender, Signal signal, Command command) {
    QObject::connect(sender, signal, context, [command] { guarded([&] { command(); }); });
}

} // namespace PaneParts
