#include "portaldocument.h"

namespace bw {

PortalDocument::~PortalDocument() = default;

} // namespace bw
