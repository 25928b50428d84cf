/*
 * Out-of-line definitions of both interfaces' virtual destructors.
 */
#include "backgroundcheck.h"
#include "notifier.h"

namespace bw {

BackgroundCheck::~BackgroundCheck() = default;
Notifier::~Notifier() = default;

} // namespace bw
