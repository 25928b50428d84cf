/*
 * Builders for the pages' frames and value labels, and the rounding of a chart axis's upper end.
 */
#include "pagewidgets.h"

#include <cmath>

#include <QGridLayout>
#include <QLabel>

namespace bw {

QFrame *namedFrame(QWidget *parent, const char *name, bool bordered)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    if (bordered)
        f->setFrameShape(QFrame::StyledPanel);
    return f;
}

QFrame *titledFrame(QWidget *parent, const char *name, const QString &title, QGridLayout **grid)
{
    auto *f = namedFrame(parent, name, true);
    auto *g = new QGridLayout(f);
    g->setContentsMargins(8, 6, 8, 6);
    g->setVerticalSpacing(3);
    auto *caption = new QLabel(title, f);
    QFont bold = caption->font();
    bold.setBold(true);
    caption->setFont(bold);
    // The caption spans three columns of row 0; the caller gets the grid through `grid` to fill
    // the rows below.
    g->addWidget(caption, 0, 0, 1, 3);
    *grid = g;
    return f;
}

QLabel *valueLabel(QWidget *parent, const char *name)
{
    auto *label = new QLabel(parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(90);
    return label;
}

int addValueRows(QGridLayout *grid, const QList<std::pair<QLabel *, QLabel *>> &rows)
{
    int row = 1;
    for (const auto &[caption, value] : rows) {
        grid->addWidget(caption, row, 0);
        grid->addWidget(value, row, 1);
        ++row;
    }
    return row;
}

double niceAxisCeiling(double value)
{
    // Zero and negative values, where log10 has no answer, give 1.
    if (value <= 0)
        return 1;
    // magnitude is the power of ten at or below value, and the first of 1, 2, 5 and 10 times it
    // that reaches value is returned. With 340, magnitude is 100, 100 and 200 fall short, so the
    // result is 500.
    const double magnitude = std::pow(10.0, std::floor(std::log10(value)));
    for (const double step : {1.0, 2.0, 5.0, 10.0}) {
        if (value <= step * magnitude)
            return step * magnitude;
    }
    return 10 * magnitude;
}

} // namespace bw
