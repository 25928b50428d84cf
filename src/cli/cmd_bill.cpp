#include "commands.h"

namespace bw::cli {
int runBill(CliIo &, const QStringList &)
{
    throw CliError(QStringLiteral("not built yet"));
}
} // namespace bw::cli
