/*
 * Sets the application's wait override cursor on construction and restores it on destruction.
 */
#include "waitcursor.h"

#include <QApplication>

namespace bw {

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

} // namespace bw
