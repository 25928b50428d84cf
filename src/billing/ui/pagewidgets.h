#pragma once

#include <QFrame>
#include <QList>

#include <utility>

class QGridLayout;
class QLabel;

namespace bw {

// Small builders shared by the result window's pages, so that their frames and value labels
// look alike.

// A frame named `name`, with a panel border when bordered.
QFrame *namedFrame(QWidget *parent, const char *name, bool bordered = false);
// A bordered frame with a bold caption in row 0 of its grid (the look of a titled frame).
QFrame *titledFrame(QWidget *parent, const char *name, const QString &title, QGridLayout **grid);
// A selectable label that shows a computed value.
QLabel *valueLabel(QWidget *parent, const char *name);
// Puts each caption with its value label in rows 1, 2, ... of grid (row 0 holds a frame's
// title); returns the row after the last.
int addValueRows(QGridLayout *grid, const QList<std::pair<QLabel *, QLabel *>> &rows);

// A round upper end for a chart's value axis: 1, 2 or 5 times a power of ten, at least value.
double niceAxisCeiling(double value);

} // namespace bw
