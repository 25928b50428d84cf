#pragma once

#include "messages.h"

#include <QString>

namespace bw::test {

// Path of a fixture file below tests/data.
QString dataPath(const QString &relative);

// The recorder that the test main() installed as the process's message sink: tests read what
// the code under test would have shown, and queue the answers a user would have given.
MessageRecorder &recorder();

// Makes sure the runtime folder Qt wants exists with the right mode (tests point
// XDG_RUNTIME_DIR at a fresh folder).
void prepareEnvironment();

} // namespace bw::test
