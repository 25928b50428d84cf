#pragma once

#include <QObject>
#include <QString>

namespace bw {

// A desktop notification. Clicking one (where the desktop allows it) opens the report.
class Notifier : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~Notifier() override;

    virtual void notify(const QString &summary, const QString &body) = 0;

Q_SIGNALS:
    void clicked();
};

} // namespace bw
