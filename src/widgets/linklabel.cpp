#include "linklabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QRegularExpression>

namespace bw {

namespace {

// The address of the first link in a label's rich text ("" when it names none).
QString firstLink(const QString &text)
{
    static const QRegularExpression href(QStringLiteral("href\\s*=\\s*\"([^\"]*)\""),
                                         QRegularExpression::CaseInsensitiveOption);
    return href.match(text).captured(1);
}

class LinkKeys final : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent *>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)
            return false;
        auto *label = static_cast<QLabel *>(watched);
        Q_EMIT label->linkActivated(firstLink(label->text()));
        return true;
    }
};

} // namespace

void makeLinkKeyboardAccessible(QLabel *label)
{
    if (!label)
        return;
    // The keyboard flag also lets the focus show on the link itself.
    label->setTextInteractionFlags(label->textInteractionFlags() | Qt::LinksAccessibleByMouse |
                                   Qt::LinksAccessibleByKeyboard);
    label->setFocusPolicy(Qt::StrongFocus);
    label->installEventFilter(new LinkKeys(label));
}

} // namespace bw
