#pragma once

#include "messages.h"

#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace bw::test {

// Path of a fixture file below tests/data.
QString dataPath(const QString &relative);

// The recorder that the test main() installed as the process's message sink: tests read what
// the code under test would have shown, and queue the answers a user would have given.
MessageRecorder &recorder();

// Lets events run (objects whose deletion was asked for go too) until cond holds; false when it
// still does not after timeoutMs.
bool waitFor(const std::function<bool()> &cond, int timeoutMs);

// A home of the test process's own for as long as it lives: HOME and the XDG folders point into a
// fresh temporary folder (the runtime folder with the mode Qt wants), and Qt's standard paths
// are in test mode. Made before the application object; programs started by the tests inherit
// the same folders.
class TestHome final
{
public:
    TestHome();
    bool isValid() const { return m_dir.isValid(); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
};

} // namespace bw::test
